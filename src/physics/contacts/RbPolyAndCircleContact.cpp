/*
 * Hands a polygon and a circle, with their bodies' current transforms, to the shared collision
 * routine; the casts in evaluate are unchecked and rely on the fixture types that reset asserts.
 */
#include "physics/contacts/RbPolyAndCircleContact.h"

#include "physics/collision/RbCollision.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"

namespace kestrum::physics {

void RbPolyAndCircleContact::reset(RbFixture* fixtureA, RbFixture* fixtureB)
{
    RbContact::reset(fixtureA, fixtureB);
    // A reset with a null fixture has no types to assert.
    if (fixtureA == nullptr || fixtureB == nullptr)
        return;
    RbSettings::rbAssert(fixtureA->getType() == RbShape::e_polygonShape);
    RbSettings::rbAssert(fixtureB->getType() == RbShape::e_circleShape);
}

void RbPolyAndCircleContact::evaluate()
{
    RbCollision::collidePolygonAndCircle(
        *m_manifold, static_cast<const RbPolygonShape&>(*m_fixtureA->m_shape), m_fixtureA->m_body->m_xf,
        static_cast<const RbCircleShape&>(*m_fixtureB->m_shape), m_fixtureB->m_body->m_xf);
}

} // namespace kestrum::physics
