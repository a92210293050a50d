// Keeps the engine's joint table in step with the world: a joint that the world destroys together with one of
// its bodies leaves the table before it is freed. Lifetime: owned by the engine and installed on each scene
// world, which it outlives; it borrows the engine's joint table.
#pragma once

#include "physics/dynamics/RbDestructionListener.h"

#include <map>

namespace kestrum {

namespace physics {
class RbJoint;
}

class EngineDestructionListener : public physics::RbDestructionListener {
public:
    explicit EngineDestructionListener(std::map<int, physics::RbJoint*>& joints) : joints_(joints) {}

    /// Removes every table entry that holds the joint.
    void sayGoodbyeJoint(physics::RbJoint* joint) override;

private:
    std::map<int, physics::RbJoint*>& joints_;
};

} // namespace kestrum
