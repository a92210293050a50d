/*
 * Fills the contact's current manifold from two circles placed by their bodies' transforms.
 */
#include "physics/contacts/RbCircleContact.h"

#include "physics/collision/RbCollision.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/shapes/RbCircleShape.h"

namespace kestrum::physics {

void RbCircleContact::evaluate()
{
    // The casts are unchecked: both fixtures must hold circles, which the factory arranges by
    // choosing the kind from the shape types.
    RbCollision::collideCircles(*m_manifold, static_cast<const RbCircleShape&>(*m_fixtureA->m_shape),
                                m_fixtureA->m_body->m_xf, static_cast<const RbCircleShape&>(*m_fixtureB->m_shape),
                                m_fixtureB->m_body->m_xf);
}

} // namespace kestrum::physics
