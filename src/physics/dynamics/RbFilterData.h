// The collision filter bits a fixture carries: a plain value, stored and copied, read by no rule.
#pragma once

#include <cstdint>

namespace kestrum::physics {

struct RbFilterData {
    int32_t categoryBits = 1;
    int32_t maskBits = 0xFFFF;
    int32_t groupIndex = 0;

    /// A record with the same three values.
    [[nodiscard]] RbFilterData copy() const { return *this; }
};

} // namespace kestrum::physics
