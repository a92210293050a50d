// Base of the joints between two bodies. A world owns the joints it creates (createJoint) and
// frees them in destroyJoint, destroyBody or its own destruction.
#pragma once

#include "physics/common/RbMat22.h"
#include "physics/common/RbVec2.h"
#include "physics/joints/RbJointDef.h"
#include "physics/joints/RbJointEdge.h"

namespace kestrum::physics {

struct RbTimeStep;

class RbJoint {
public:
    static constexpr int e_unknownJoint = 0;
    static constexpr int e_revoluteJoint = 1;
    static constexpr int e_prismaticJoint = 2;
    static constexpr int e_distanceJoint = 3;
    static constexpr int e_pulleyJoint = 4;
    static constexpr int e_mouseJoint = 5;
    static constexpr int e_gearJoint = 6;
    static constexpr int e_lineJoint = 7;
    static constexpr int e_weldJoint = 8;
    static constexpr int e_frictionJoint = 9;

    static constexpr int e_inactiveLimit = 0;
    static constexpr int e_atLowerLimit = 1;
    static constexpr int e_atUpperLimit = 2;
    static constexpr int e_equalLimits = 3;

    /// Copies the common fields; throws "Assertion Failed" when bodyA and bodyB are the same or either is missing.
    explicit RbJoint(const RbJointDef& def);
    RbJoint(const RbJoint&) = delete;
    RbJoint& operator=(const RbJoint&) = delete;
    virtual ~RbJoint() = default;

    /// A new joint of the definition's type, owned by the caller; null for a type with no joint, a
    /// definition whose class does not match its type, a pulley ratio not above 0 or a gear without
    /// both joints. Throws "Assertion Failed" or "Invalid Cast" for a definition that cannot be built.
    static RbJoint* create(const RbJointDef& def);
    /// Frees a joint made by create.
    static void destroy(RbJoint* joint) { delete joint; }

    /// Anchor points in world coordinates.
    virtual RbVec2 getAnchorA() const = 0;
    virtual RbVec2 getAnchorB() const = 0;
    virtual RbVec2 getReactionForce(double inv_dt) const { return {}; }
    virtual double getReactionTorque(double inv_dt) const { return 0.0; }
    virtual void initVelocityConstraints(const RbTimeStep& step) = 0;
    virtual void solveVelocityConstraints(const RbTimeStep& step) = 0;
    virtual void finalizeVelocityConstraints() {}
    /// One position iteration; true when the joint's error is within its tolerance.
    virtual bool solvePositionConstraints(double baumgarte) = 0;
    /// Fixed pulley points (pulley joints only; debug drawing).
    virtual RbVec2 getGroundAnchorA() const { return {}; }
    virtual RbVec2 getGroundAnchorB() const { return {}; }

    [[nodiscard]] int getType() const { return m_type; }
    [[nodiscard]] RbBody* getBodyA() const { return m_bodyA; }
    [[nodiscard]] RbBody* getBodyB() const { return m_bodyB; }
    /// The next joint of the world's list; read it before destroying this joint, which frees it.
    [[nodiscard]] RbJoint* getNext() const { return m_next; }
    [[nodiscard]] void* getUserData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }
    /// True when both bodies are active.
    [[nodiscard]] bool isActive() const;

    int m_type = e_unknownJoint;
    RbJoint* m_prev = nullptr; ///< the world's joint list
    RbJoint* m_next = nullptr;
    RbJointEdge m_edgeA;
    RbJointEdge m_edgeB;
    RbBody* m_bodyA = nullptr;
    RbBody* m_bodyB = nullptr;
    bool m_islandFlag = false;
    bool m_collideConnected = false;
    void* m_userData = nullptr;
    int ID = 0; ///< the joint's key in the engine's joint table

protected:
    /// The 2x2 mass matrix of a point held by both bodies: inverse masses mA, mB and inverse inertias iA, iB,
    /// with rA, rB the point's arms from the bodies' centres of mass in world axes.
    static RbMat22 pointMassMatrix(double mA, double mB, double iA, double iB, const RbVec2& rA, const RbVec2& rB);
};

} // namespace kestrum::physics
