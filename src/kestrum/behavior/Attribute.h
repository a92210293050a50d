// A typed attribute value of a behaviour, held as the data stores it until the behaviour is initialised.
// Lifetime: owned by its behaviour's attribute map.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <cstdint>
#include <string>

namespace kestrum {

class Attribute : public rt::Object {
public:
    Attribute(int32_t ID, std::string fieldName, std::string fullName, rt::Dynamic value, std::string type,
              rt::Object* parent, bool hidden)
        : ID(ID), fieldName(std::move(fieldName)), fullName(std::move(fullName)), value(std::move(value)),
          type(std::move(type)), parent(parent), hidden(hidden)
    {
    }

    int32_t ID;
    std::string fieldName;
    std::string fullName;
    rt::Dynamic value; ///< As stored; the type name says how to turn it into its real value.
    std::string type;
    rt::Object* parent;
    bool hidden;
};

} // namespace kestrum
