// One collision shape attached to a body, with its material and filter. Made and freed only by its
// body; the fixture owns a copy of its shape and, while its body is active, one broad-phase proxy.
#pragma once

#include <memory>

#include "physics/collision/RbAABB.h"
#include "physics/collision/RbDynamicTreeBroadPhase.h"
#include "physics/dynamics/RbFilterData.h"
#include "physics/shapes/RbMassData.h"
#include "physics/shapes/RbShape.h"

namespace kestrum::physics {

class RbBody;
struct RbFixtureDef;
struct RbRayCastInput;
struct RbRayCastOutput;
struct RbTransform;

class RbFixture {
public:
    RbFixture();
    RbFixture(const RbFixture&) = delete;
    RbFixture& operator=(const RbFixture&) = delete;
    ~RbFixture();

    /// Fills the fixture from the definition (the shape is copied); called by the body.
    void create(RbBody* body, const RbTransform& xf, const RbFixtureDef& def);
    /// Drops the shape; the proxy must already be gone.
    void destroy();
    /// Enters the shape's box under xf into the broad phase.
    void createProxy(RbDynamicTreeBroadPhase& broadPhase, const RbTransform& xf);
    /// Removes the proxy; nothing without one.
    void destroyProxy(RbDynamicTreeBroadPhase& broadPhase);
    /// Moves the proxy over the motion from xf1 to xf2; nothing without a proxy. Inline: every
    /// moving body's fixtures are moved every step.
    void synchronize(RbDynamicTreeBroadPhase& broadPhase, const RbTransform& xf1, const RbTransform& xf2)
    {
        if (m_proxy == nullptr)
            return;
        m_shape->computeSweptAABB(m_aabb, xf1, xf2);
        broadPhase.moveProxy(m_proxy, m_aabb, xf2.position - xf1.position);
    }

    /// The shape's type (RbShape::e_circleShape ...).
    [[nodiscard]] int getType() const;
    [[nodiscard]] RbShape* getShape() const { return m_shape.get(); }
    [[nodiscard]] RbBody* getBody() const { return m_body; }
    [[nodiscard]] RbFixture* getNext() const { return m_next; }
    /// The box last sent to the broad phase.
    [[nodiscard]] const RbAABB& getAABB() const { return m_aabb; }
    [[nodiscard]] void* getUserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }
    [[nodiscard]] bool isSensor() const { return m_isSensor; }
    /// Changes the sensor flag and the sensor state of this fixture's contacts.
    void setSensor(bool flag);
    [[nodiscard]] RbFilterData getFilterData() const { return m_filter; }
    /// Stores a copy and flags this fixture's contacts for filtering at the next step.
    void setFilterData(const RbFilterData& filter);
    [[nodiscard]] double getDensity() const { return m_density; }
    /// Takes effect at the body's next resetMassData.
    void setDensity(double density) { m_density = density; }
    [[nodiscard]] double getFriction() const { return m_friction; }
    void setFriction(double friction) { m_friction = friction; }
    [[nodiscard]] double getRestitution() const { return m_restitution; }
    void setRestitution(double restitution) { m_restitution = restitution; }
    /// The shape's mass data at the fixture's density.
    [[nodiscard]] RbMassData getMassData() const;
    /// True when the world point lies inside the shape on its body.
    [[nodiscard]] bool testPoint(const RbVec2& p) const;
    /// Casts the ray at the shape on its body.
    bool rayCast(RbRayCastOutput& output, const RbRayCastInput& input) const;

    RbAABB m_aabb;
    double m_density = 0.0;
    RbFixture* m_next = nullptr;
    RbBody* m_body = nullptr;
    std::unique_ptr<RbShape> m_shape;
    double m_friction = 0.0;
    double m_restitution = 0.0;
    RbDynamicTreeNode* m_proxy = nullptr;
    RbFilterData m_filter;
    bool m_isSensor = false;
    void* m_userData = nullptr;
    int groupID = 3;
};

} // namespace kestrum::physics
