// A field as a file's stored type table describes it: the field type is known only by name until the
// owning SubstituteType is mapped. Lifetime: owned by its SubstituteType.
#pragma once

#include "kestrum/zrb/ZrbField.h"

namespace kestrum {

class SubstituteField : public ZrbField {
public:
    SubstituteField(std::string name, std::string typeName, int32_t address)
        : ZrbField(std::move(name), nullptr, address), typeName(std::move(typeName))
    {
    }

    /// "ZrbField [name=" + name + ", typeName=" + typeName + ", address=" + address + "]".
    std::string toString() const override
    {
        return "ZrbField [name=" + name + ", typeName=" + typeName + ", address=" + std::to_string(address) + "]";
    }

    std::string typeName;
};

} // namespace kestrum
