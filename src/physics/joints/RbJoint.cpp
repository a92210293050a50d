#include "physics/joints/RbJoint.h"

namespace kestrum::physics {

// The joint kinds register here as they are built; until then no type makes a joint.
RbJoint* RbJoint::create(const RbJointDef& def)
{
    return nullptr;
}

} // namespace kestrum::physics
