// The descriptor of one field of a record type: name, type and byte offset inside the record.
// Lifetime: owned by its record type. Views of compiled types read at the compiled offsets until
// ZrbReader::reconfigureComposition moves a field (stored type information); from then on they read
// `address` at every access, so the move applies to every view of that type.
#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>
#include <string>

namespace kestrum {

class ZrbType;

class ZrbField : public rt::Object {
public:
    ZrbField(std::string name, const ZrbType* type, int32_t address, std::string elementName = {})
        : name(std::move(name)), type(type), address(address), elementName(std::move(elementName))
    {
    }
    ~ZrbField() override = default;

    const std::string& getName() const { return name; }
    /// The field's type (a basic type or an inline record type); null until resolved.
    const ZrbType* getType() const { return type; }
    /// Byte offset of the field inside its record.
    int32_t getAddress() const { return address; }

    std::string name;
    const ZrbType* type;
    int32_t address;
    /// For a list field: the name of its element type ("integer", "dynamic", "ZrbPoint"); used by the writer.
    std::string elementName;
};

} // namespace kestrum
