// Glues two bodies together at an anchor point and a relative angle. Owned by its world.
#pragma once

#include "physics/common/RbMat33.h"
#include "physics/common/RbVec3.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbWeldJointDef.h"

namespace kestrum::physics {

class RbWeldJoint : public RbJoint {
public:
    explicit RbWeldJoint(const RbWeldJointDef& def);

    RbVec2 getAnchorA() const override;
    RbVec2 getAnchorB() const override;
    RbVec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double inv_dt) const override;
    void initVelocityConstraints(const RbTimeStep& step) override;
    void solveVelocityConstraints(const RbTimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;

    RbVec2 m_localAnchorA;
    RbVec2 m_localAnchorB;
    double m_referenceAngle = 0.0;
    RbVec3 m_impulse; ///< x, y: the point (world axes); z: the angle
    RbMat33 m_mass;

private:
    void fillMass(const RbVec2& rA, const RbVec2& rB);
};

} // namespace kestrum::physics
