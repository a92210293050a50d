#include "physics/joints/RbJoint.h"

#include "physics/common/RbSettings.h"
#include "physics/dynamics/RbBody.h"
#include "physics/joints/RbDistanceJoint.h"
#include "physics/joints/RbFrictionJoint.h"
#include "physics/joints/RbGearJoint.h"
#include "physics/joints/RbLineJoint.h"
#include "physics/joints/RbMouseJoint.h"
#include "physics/joints/RbPrismaticJoint.h"
#include "physics/joints/RbPulleyJoint.h"
#include "physics/joints/RbRevoluteJoint.h"
#include "physics/joints/RbWeldJoint.h"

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
    // Two distinct bodies: every joint kind reads both from its constructor on.
    RbSettings::rbAssert(def.bodyA != def.bodyB && def.bodyA != nullptr && def.bodyB != nullptr);
}

RbJoint* RbJoint::create(const RbJointDef& def)
{
    switch (def.type) {
    case e_revoluteJoint:
        return make<RbRevoluteJoint, RbRevoluteJointDef>(def);
    case e_prismaticJoint:
        return make<RbPrismaticJoint, RbPrismaticJointDef>(def);
    case e_distanceJoint:
        return make<RbDistanceJoint, RbDistanceJointDef>(def);
    case e_pulleyJoint: {
        // A ratio of 0 or less (or not a number) has no finite maximum length for segment 2.
        const auto* pulley = dynamic_cast<const RbPulleyJointDef*>(&def);
        return pulley != nullptr && pulley->ratio > 0.0 ? new RbPulleyJoint(*pulley) : nullptr;
    }
    case e_mouseJoint:
        return make<RbMouseJoint, RbMouseJointDef>(def);
    case e_gearJoint: {
        const auto* gear = dynamic_cast<const RbGearJointDef*>(&def);
        return gear != nullptr && gear->joint1 != nullptr && gear->joint2 != nullptr ? new RbGearJoint(*gear) : nullptr;
    }
    case e_lineJoint:
        return make<RbLineJoint, RbLineJointDef>(def);
    case e_weldJoint:
        return make<RbWeldJoint, RbWeldJointDef>(def);
    case e_frictionJoint:
        return make<RbFrictionJoint, RbFrictionJointDef>(def);
    default:
        return nullptr;
    }
}

bool RbJoint::isActive() const
{
    return m_bodyA->isActive() && m_bodyB->isActive();
}

RbMat22 RbJoint::pointMassMatrix(double mA, double mB, double iA, double iB, const RbVec2& rA, const RbVec2& rB)
{
    RbMat22 K;
    K.col1.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
    K.col2.x = -iA * rA.x * rA.y - iB * rB.x * rB.y;
    K.col1.y = K.col2.x;
    K.col2.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;
    return K;
}

} // namespace kestrum::physics
