// Couples two revolute or prismatic joints so that coordinate1 + ratio * coordinate2 stays
// constant; it acts on the two joints' bodies B. Owned by its world; the coupled joints are
// borrowed, and the world destroys the gear before either of them.
#pragma once

#include "physics/joints/RbGearJointDef.h"
#include "physics/joints/RbJacobian.h"
#include "physics/joints/RbJoint.h"

namespace kestrum::physics {

class RbPrismaticJoint;
class RbRevoluteJoint;

class RbGearJoint : public RbJoint {
public:
    /// Throws "Invalid Cast" when a coupled joint is neither revolute nor prismatic (or is missing).
    explicit RbGearJoint(const RbGearJointDef& def);

    RbVec2 getAnchorA() const override;
    RbVec2 getAnchorB() const override;
    RbVec2 getReactionForce(double inv_dt) const override;
    double getReactionTorque(double inv_dt) const override;
    void initVelocityConstraints(const RbTimeStep& step) override;
    void solveVelocityConstraints(const RbTimeStep& step) override;
    /// Corrects the whole drift in one go; always true.
    bool solvePositionConstraints(double baumgarte) override;

    [[nodiscard]] double getRatio() const { return m_ratio; }
    /// Whether joint is one of the two coupled joints (the world destroys the gear with it).
    [[nodiscard]] bool couples(const RbJoint* joint) const
    {
        return joint != nullptr && (joint == m_joint1 || joint == m_joint2);
    }
    /// Changes the ratio; the constant stays as it was built.
    void setRatio(double ratio) { m_ratio = ratio; }

    RbJoint* m_joint1 = nullptr; ///< the coupled joints, as the definition gave them
    RbJoint* m_joint2 = nullptr;
    RbBody* m_ground1 = nullptr;
    RbBody* m_ground2 = nullptr;
    RbRevoluteJoint* m_revolute1 = nullptr;
    RbPrismaticJoint* m_prismatic1 = nullptr;
    RbRevoluteJoint* m_revolute2 = nullptr;
    RbPrismaticJoint* m_prismatic2 = nullptr;
    RbVec2 m_groundAnchor1;
    RbVec2 m_groundAnchor2;
    RbVec2 m_localAnchor1;
    RbVec2 m_localAnchor2;
    RbJacobian m_J;
    double m_constant = 0.0;
    double m_ratio = 1.0;
    double m_mass = 0.0;
    double m_impulse = 0.0;

private:
    [[nodiscard]] double coordinate1() const;
    [[nodiscard]] double coordinate2() const;
};

} // namespace kestrum::physics
