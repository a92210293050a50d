#include "physics/joints/RbJoint.h"

#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/joints/RbDistanceJoint.h"
#include "physics/joints/RbLineJoint.h"
#include "physics/joints/RbPrismaticJoint.h"
#include "physics/joints/RbRevoluteJoint.h"

namespace kestrum::physics {

namespace {

// A definition whose class does not match its type code makes no joint rather than a joint
// read from the wrong record.
template <class Joint, class Def> RbJoint* make(const RbJointDef& def)
{
    const auto* typed = dynamic_cast<const Def*>(&def);
    return typed != nullptr ? new Joint(*typed) : nullptr;
}

} // namespace

RbJoint::RbJoint(const RbJointDef& def)
    : m_type(def.type), m_bodyA(def.bodyA), m_bodyB(def.bodyB), m_collideConnected(def.collideConnected),
      m_userData(def.userData)
{
    RbSettings::rbAssert(def.bodyA != def.bodyB);
}

RbJoint* RbJoint::create(const RbJointDef& def)
{
    switch (def.type) {
    case e_distanceJoint:
        return make<RbDistanceJoint, RbDistanceJointDef>(def);
    case e_revoluteJoint:
        return make<RbRevoluteJoint, RbRevoluteJointDef>(def);
    case e_prismaticJoint:
        return make<RbPrismaticJoint, RbPrismaticJointDef>(def);
    case e_lineJoint:
        return make<RbLineJoint, RbLineJointDef>(def);
    default:
        return nullptr;
    }
}

bool RbJoint::isActive() const
{
    return m_bodyA->isActive() && m_bodyB->isActive();
}

} // namespace kestrum::physics
