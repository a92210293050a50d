// A numbered set of types: a type's position is the typecode the data files store. Positions 0-8 are the
// basic types and the three header record types in every set; a subclass appends its record types.
// Lifetime: filled by its constructor (through init) and unchanged afterwards; it owns none of its types.
#pragma once

#include "kestrum/zrb/ZrbType.h"
#include "platform/runtime/Object.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrum {

class ZrbTypedefSet : public rt::Object {
public:
    /// A set of the nine basic types, with fingerprint 0.
    ZrbTypedefSet() { init(); }
    ZrbTypedefSet(const ZrbTypedefSet&) = delete;
    ZrbTypedefSet& operator=(const ZrbTypedefSet&) = delete;
    ~ZrbTypedefSet() override = default;

    /// boolean, integer, float, string, list, dynamic, ZrbHeader, ZrbTypeInfo, ZrbFieldInfo.
    static const std::vector<const ZrbType*>& basicTypes();

    /// Every type, indexed by typecode (the same list on every call).
    const std::vector<const ZrbType*>& getTypes() const { return types_; }
    /// The typecode of `type`, or 0 for a type outside the set.
    int32_t getTypecode(const ZrbType& type) const;
    /// The type of `typecode`, or null outside the set.
    const ZrbType* getType(int32_t typecode) const;
    /// The type named `name`, or null.
    const ZrbType* findType(std::string_view name) const;
    /// The fingerprint every data file read with this set must carry; the base set's is 0.
    virtual int32_t getHash() const { return 0; }

protected:
    /// (Re)builds the set: the basic types, then addTypes, then the typecodes. A subclass calls it from its
    /// own constructor, since C++ does not dispatch to an override while the base is being constructed.
    void init();
    /// Appends the set's own record types to `types_`; the base adds none.
    virtual void addTypes() {}

    std::vector<const ZrbType*> types_;

private:
    std::unordered_map<const ZrbType*, int32_t> typecodes_;
    std::unordered_map<std::string_view, const ZrbType*> byName_;
};

} // namespace kestrum
