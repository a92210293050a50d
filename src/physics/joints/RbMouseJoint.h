// Drags a point of body B softly towards a world target, within a force cap; body A only closes
// the world's bookkeeping. No position correction. Owned by its world.
#pragma once

#include "physics/common/RbMat22.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbMouseJointDef.h"

namespace kestrum::physics {

class RbMouseJoint : public RbJoint {
public:
    explicit RbMouseJoint(const RbMouseJointDef& def);

    /// The target point.
    RbVec2 getAnchorA() const override;
    /// The grabbed point of body B.
    RbVec2 getAnchorB() const override;
    RbVec2 getReactionForce(double inv_dt) const override;
    void initVelocityConstraints(const RbTimeStep& step) override;
    void solveVelocityConstraints(const RbTimeStep& step) override;
    /// Nothing to correct: always true.
    bool solvePositionConstraints(double baumgarte) override;

    [[nodiscard]] const RbVec2& getTarget() const { return m_target; }
    /// Moves the target (world coordinates) and wakes body B.
    void setTarget(const RbVec2& target);
    [[nodiscard]] double getMaxForce() const { return m_maxForce; }
    void setMaxForce(double force) { m_maxForce = force; }
    [[nodiscard]] double getFrequency() const { return m_frequencyHz; }
    void setFrequency(double hz) { m_frequencyHz = hz; }
    [[nodiscard]] double getDampingRatio() const { return m_dampingRatio; }
    void setDampingRatio(double ratio) { m_dampingRatio = ratio; }

    RbVec2 m_localAnchor;
    RbVec2 m_target;
    RbVec2 m_impulse;
    RbMat22 m_mass;
    RbVec2 m_C; ///< grabbed point minus target at the start of the step
    double m_maxForce = 0.0;
    double m_frequencyHz = 0.0;
    double m_dampingRatio = 0.0;
    double m_beta = 0.0;
    double m_gamma = 0.0;
};

} // namespace kestrum::physics
