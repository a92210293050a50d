/*
 * Passes both polygon shapes and their bodies' current transforms to the shared polygon routine,
 * together with m_apartFace, which this class inherits instead of declaring it.
 */
#include "physics/contacts/RbPolygonContact.h"

#include "physics/collision/RbCollision.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/shapes/RbPolygonShape.h"

namespace kestrum::physics {

void RbPolygonContact::evaluate()
{
    RbCollision::collidePolygons(*m_manifold, static_cast<const RbPolygonShape&>(*m_fixtureA->m_shape),
                                 m_fixtureA->m_body->m_xf, static_cast<const RbPolygonShape&>(*m_fixtureB->m_shape),
                                 m_fixtureB->m_body->m_xf, m_apartFace);
}

} // namespace kestrum::physics
