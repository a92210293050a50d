// A behaviour attached to an owner (actor type, actor instance or scene): its ID and attribute values.
// Lifetime: shared by the maps that hold it.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <cstdint>

namespace kestrum {

class BehaviorInstance : public rt::Object {
public:
    BehaviorInstance(int32_t behaviorID, rt::MapPtr values) : behaviorID(behaviorID), values(std::move(values)) {}

    int32_t behaviorID;
    rt::MapPtr values; ///< Attribute ID as decimal text to value.
    bool enabled = true;
};

} // namespace kestrum
