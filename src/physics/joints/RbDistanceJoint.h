// Keeps two anchor points at a rest length, rigidly or as a damped spring. Owned by its world.
#pragma once

#include "physics/joints/RbDistanceJointDef.h"
#include "physics/joints/RbJoint.h"

namespace kestrum::physics {

class RbDistanceJoint : public RbJoint {
public:
    explicit RbDistanceJoint(const RbDistanceJointDef& def);

    RbVec2 getAnchorA() const override;
    RbVec2 getAnchorB() const override;
    RbVec2 getReactionForce(double inv_dt) const override;
    void initVelocityConstraints(const RbTimeStep& step) override;
    void solveVelocityConstraints(const RbTimeStep& step) override;
    bool solvePositionConstraints(double baumgarte) override;

    [[nodiscard]] double getLength() const { return m_length; }
    void setLength(double length) { m_length = length; }
    /// Spring frequency in hertz (0: rigid).
    [[nodiscard]] double getFrequency() const { return m_frequencyHz; }
    void setFrequency(double hz) { m_frequencyHz = hz; }
    [[nodiscard]] double getDampingRatio() const { return m_dampingRatio; }
    void setDampingRatio(double ratio) { m_dampingRatio = ratio; }

    RbVec2 m_localAnchor1;
    RbVec2 m_localAnchor2;
    RbVec2 m_u; ///< unit direction from anchor A to anchor B; zero while the anchors (nearly) meet
    double m_frequencyHz = 0.0;
    double m_dampingRatio = 0.0;
    double m_gamma = 0.0;
    double m_bias = 0.0;
    double m_impulse = 0.0;
    double m_mass = 0.0;
    double m_length = 0.0;
};

} // namespace kestrum::physics
