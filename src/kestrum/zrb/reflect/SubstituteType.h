// A record type built from a file's stored type table: the stored size and field offsets, with parent
// and field types resolved by name (mapTypes). It has no instantiator, so no view can be made for it.
// Lifetime: owned by the reader whose type table holds it.
#pragma once

#include "kestrum/zrb/ComposedType.h"
#include "kestrum/zrb/reflect/SubstituteField.h"

#include <string_view>
#include <unordered_map>

namespace kestrum {

class SubstituteType : public ComposedType {
public:
    using TypeMap = std::unordered_map<std::string, const ZrbType*>;

    /// A record type named `name` with the stored `size`, whose parent is known by `parentName`.
    SubstituteType(std::string name, std::string parentName, std::vector<std::unique_ptr<SubstituteField>> fields,
                   int32_t size);

    /// Resolves the parent (when `map` names a record type) and every field's type by name; sizes and
    /// offsets are left as stored.
    void mapTypes(const TypeMap& map);

    const std::string& getParentName() const { return parentName_; }

private:
    std::string parentName_;
};

} // namespace kestrum
