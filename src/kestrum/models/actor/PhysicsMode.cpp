/*
 * Converts between the names of the physics modes and their integer values. Both directions fall
 * back to normal physics instead of failing, so an unknown name such as "normal_physics" becomes 0
 * and mode 7 becomes "NORMAL_PHYSICS".
 */
#include "kestrum/models/actor/PhysicsMode.h"

namespace kestrum::PhysicsMode {

int fromString(std::string_view text)
{
    if (text == "MINIMAL_PHYSICS") {
        return MINIMAL_PHYSICS;
    }
    if (text == "NORMAL_PHYSICS") {
        return NORMAL_PHYSICS;
    }
    if (text == "SIMPLE_PHYSICS") {
        return SIMPLE_PHYSICS;
    }
    return NORMAL_PHYSICS;
}

} // namespace kestrum::PhysicsMode

namespace kestrum::PhysicsMode {

std::string toString(int mode)
{
    switch (mode) {
    case SIMPLE_PHYSICS:
        return "SIMPLE_PHYSICS";
    case MINIMAL_PHYSICS:
        return "MINIMAL_PHYSICS";
    default:
        return "NORMAL_PHYSICS";
    }
}

} // namespace kestrum::PhysicsMode
