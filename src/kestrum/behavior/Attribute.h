// One typed attribute value of a behaviour: the value as the data stores it, and its real value worked out by
// the attribute's type name (a resource, a scene, a list ...). Lifetime: owned by its behaviour's attribute map
// (one object per owner, never shared with the definition); `parent`, the owner, is only referred to.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <cstdint>
#include <string>

namespace kestrum {

class Attribute : public rt::Object {
public:
    /// An attribute with no value (reflective creation without arguments).
    Attribute() = default;
    /// Stores the arguments; `realValue` starts null. `parent` is the owner an "actor" attribute holding
    /// "thisactor" stands for (null for definitions).
    Attribute(int32_t ID, std::string fieldName, std::string fullName, rt::Dynamic value, std::string type,
              rt::Object* parent, bool hidden);

    /// The value converted by `type`: a resource of the right kind, a scene, a list or map, an actor ID or the
    /// owner; null for unknown type names. A result that is not null is kept and returned from then on.
    rt::Dynamic getRealValue();

    int32_t ID = 0;
    std::string fieldName; ///< The name the behaviour declares; the script maps it to its field's name.
    std::string fullName;
    std::string type;
    std::string defaultValue; ///< Reflected only; nothing sets it.
    rt::Dynamic value;        ///< As stored; the type name says how to turn it into its real value.
    rt::Dynamic realValue;
    rt::ObjectHandle parent;
    bool hidden = false; ///< A hidden attribute is never written into a script.

private:
    rt::Dynamic convert() const;
};

} // namespace kestrum
