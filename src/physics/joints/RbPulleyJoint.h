// Hangs two bodies from two fixed points by one rope that only pulls: length1 + ratio * length2
// stays at most a constant, and each segment has its own maximum. Owned by its world; it measures
// its fixed points from the world's ground body, and keeps them in world coordinates once that goes.
#pragma once

#include "physics/joints/RbJoint.h"
#include "physics/joints/RbPulleyJointDef.h"

namespace kestrum::physics {

class RbPulleyJoint : public RbJoint {
public:
    /// Shortest length the maximum-length rules leave to a segment.
    static constexpr double rb_minPulleyLength = 2.0;

    explicit RbPulleyJoint(const RbPulleyJointDef& def);

    RbVec2 getAnchorA() const override;
    RbVec2 getAnchorB() const override;
    /// The rope's pull along segment 2.
    RbVec2 getReactionForce(double inv_dt) const override;
    void initVelocityConstraints(const RbTimeStep& step) override;
    void solveVelocityConstraints(const RbTimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;
    RbVec2 getGroundAnchorA() const override;
    RbVec2 getGroundAnchorB() const override;

    /// Current lengths of the two segments.
    [[nodiscard]] double getLength1() const;
    [[nodiscard]] double getLength2() const;
    [[nodiscard]] double getRatio() const { return m_ratio; }

    RbBody* m_ground = nullptr;
    RbVec2 m_groundAnchor1; ///< relative to the ground body's position
    RbVec2 m_groundAnchor2;
    RbVec2 m_localAnchor1;
    RbVec2 m_localAnchor2;
    RbVec2 m_u1;
    RbVec2 m_u2;
    double m_constant = 0.0;
    double m_ratio = 1.0;
    double m_maxLength1 = 0.0;
    double m_maxLength2 = 0.0;
    double m_pulleyMass = 0.0;
    double m_limitMass1 = 0.0;
    double m_limitMass2 = 0.0;
    double m_impulse = 0.0;
    double m_limitImpulse1 = 0.0;
    double m_limitImpulse2 = 0.0;
    int m_state = e_inactiveLimit;
    int m_limitState1 = e_inactiveLimit;
    int m_limitState2 = e_inactiveLimit;

    /// The ground body is going: the fixed points stay where they are, in world coordinates.
    void letGoOfGround(const RbBody* ground);

private:
    [[nodiscard]] RbVec2 groundPosition() const;
};

} // namespace kestrum::physics
