// How actors move and collide: the rigid-body world, pixel-stepped mask collision, or neither.
#pragma once

#include <string>
#include <string_view>

namespace kestrum::PhysicsMode {

constexpr int NORMAL_PHYSICS = 0;
constexpr int SIMPLE_PHYSICS = 1;
constexpr int MINIMAL_PHYSICS = 2;

/// "MINIMAL_PHYSICS" 2, "NORMAL_PHYSICS" 0, "SIMPLE_PHYSICS" 1 (exact, case-sensitive); anything else 0.
int fromString(std::string_view text);
/// 1 "SIMPLE_PHYSICS", 2 "MINIMAL_PHYSICS", anything else "NORMAL_PHYSICS".
std::string toString(int mode);
/// The value itself (no range check).
constexpr int fromInt(int value)
{
    return value;
}

} // namespace kestrum::PhysicsMode
