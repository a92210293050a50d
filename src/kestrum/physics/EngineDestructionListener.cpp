/*
 * Drops a dying joint from the borrowed table, matching by pointer, not by key.
 */
#include "kestrum/physics/EngineDestructionListener.h"

namespace kestrum {

void EngineDestructionListener::sayGoodbyeJoint(physics::RbJoint* joint)
{
    std::erase_if(joints_, [joint](const auto& entry) { return entry.second == joint; });
}

} // namespace kestrum
