/*
 * Carries a fixture pair from binding to events: reset ties a new or recycled contact to two
 * fixtures, then update rebuilds the manifold, compares touching with the state before and tells
 * the listener. The flags hold that state between updates, and two manifolds trade places so that
 * impulses survive from one update to the next. The other methods work on the pair that reset
 * bound, so its fixtures must not be null.
 */
#include "physics/contacts/RbContact.h"

#include <utility>

#include "physics/collision/RbTOIInput.h"
#include "physics/collision/RbTimeOfImpact.h"
#include "physics/collision/RbWorldManifold.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbContactListener.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/shapes/RbShape.h"

namespace kestrum::physics {

namespace {
RbTOIInput s_input; // one input for every computeTOI: the routine is not re-entrant anyway

// True unless both bodies are dynamic and neither is a bullet: a dynamic body against a
// non-dynamic one gives true, two ordinary dynamic bodies give false.
bool continuousPair(const RbBody* a, const RbBody* b)
{
    return a->m_type != RbBody::rb_dynamicBody || a->isBullet() || b->m_type != RbBody::rb_dynamicBody || b->isBullet();
}
} // namespace

void RbContact::reset(RbFixture* fixtureA, RbFixture* fixtureB)
{
    // Assigned, not merged, so a recycled contact loses its old touching flag and its first
    // touching update reports a begin.
    m_flags = e_enabledFlag;
    if (fixtureA == nullptr || fixtureB == nullptr) {
        m_fixtureA = nullptr;
        m_fixtureB = nullptr;
        return;
    }
    if (fixtureA->isSensor() || fixtureB->isSensor())
        m_flags |= e_sensorFlag;
    if (continuousPair(fixtureA->m_body, fixtureB->m_body))
        m_flags |= e_continuousFlag;

    m_fixtureA = fixtureA;
    m_fixtureB = fixtureB;
    // The first update swaps this emptied manifold into m_oldManifold, so the new pair inherits no
    // impulses from the earlier one.
    m_manifold->m_pointCount = 0;
    m_apartFace = -1;
    m_prev = nullptr;
    m_next = nullptr;
    m_nodeA = RbContactEdge{};
    m_nodeB = RbContactEdge{};
}

void RbContact::update(RbContactListener* listener)
{
    // Last step's points must move aside before evaluate writes, because the impulse matching
    // below reads them.
    std::swap(m_manifold, m_oldManifold);
    m_flags |= e_enabledFlag;

    const bool wasTouching = (m_flags & e_touchingFlag) != 0;
    bool touching = false;
    RbBody* bodyA = m_fixtureA->m_body;
    RbBody* bodyB = m_fixtureB->m_body;
    const bool overlap = m_fixtureA->m_aabb.testOverlap(m_fixtureB->m_aabb);

    if (m_flags & e_sensorFlag) {
        if (overlap)
            touching = RbShape::testOverlap(*m_fixtureA->m_shape, bodyA->m_xf, *m_fixtureB->m_shape, bodyB->m_xf);
        m_manifold->m_pointCount = 0;
    } else {
        if (continuousPair(bodyA, bodyB))
            m_flags |= e_continuousFlag;
        else
            m_flags &= ~e_continuousFlag;

        if (overlap) {
            evaluate();
            touching = m_manifold->m_pointCount > 0;
            // Carry last step's impulses over to the points with the same feature key.
            for (int i = 0; i < m_manifold->m_pointCount; ++i) {
                RbManifoldPoint& mp2 = m_manifold->m_points[i];
                // Zeroed first, so a point whose key has no match in the old manifold starts
                // without impulse.
                mp2.m_normalImpulse = 0.0;
                mp2.m_tangentImpulse = 0.0;
                const int32_t id2 = mp2.m_id.key();
                for (int j = 0; j < m_oldManifold->m_pointCount; ++j) {
                    const RbManifoldPoint& mp1 = m_oldManifold->m_points[j];
                    if (mp1.m_id.key() == id2) {
                        mp2.m_normalImpulse = mp1.m_normalImpulse;
                        mp2.m_tangentImpulse = mp1.m_tangentImpulse;
                        break;
                    }
                }
            }
        } else {
            m_manifold->m_pointCount = 0;
        }
        // Only a change of touching wakes the bodies here; sensor pairs take the other branch and
        // wake nobody.
        if (touching != wasTouching) {
            bodyA->setAwake(true);
            bodyB->setAwake(true);
        }
    }

    // Stored before the listener runs, so isTouching already gives the new state inside its
    // callbacks.
    if (touching)
        m_flags |= e_touchingFlag;
    else
        m_flags &= ~e_touchingFlag;

    if (!wasTouching && touching)
        listener->beginContact(this);
    if (wasTouching && !touching)
        listener->endContact(this);
    // Comes after begin or end, and also runs for a non-sensor pair that is not touching.
    if ((m_flags & e_sensorFlag) == 0 && !RbContactListener::isSilent(listener))
        listener->preSolve(this, m_oldManifold);
}

double RbContact::computeTOI(const RbSweep& sweepA, const RbSweep& sweepB)
{
    s_input.proxyA.set(*m_fixtureA->m_shape);
    s_input.proxyB.set(*m_fixtureB->m_shape);
    s_input.sweepA = sweepA;
    s_input.sweepB = sweepB;
    s_input.tolerance = RbSettings::rb_linearSlop;
    return RbTimeOfImpact::timeOfImpact(s_input);
}

void RbContact::getWorldManifold(RbWorldManifold& worldManifold) const
{
    worldManifold.initialize(*m_manifold, m_fixtureA->m_body->m_xf, m_fixtureA->m_shape->m_radius,
                             m_fixtureB->m_body->m_xf, m_fixtureB->m_shape->m_radius);
}

} // namespace kestrum::physics
