/*
 * Fills a fixture from its definition and carries later changes on to its proxy and contacts.
 * create comes first, because createProxy, the mass and the queries all need the copied shape; the
 * point and ray tests also read the body's current transform.
 */
#include "physics/dynamics/RbFixture.h"

#include "physics/collision/RbDynamicTreeBroadPhase.h"
#include "physics/common/RbMath.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/shapes/RbShape.h"

namespace kestrum::physics {

RbFixture::RbFixture() = default;
RbFixture::~RbFixture() = default;

void RbFixture::create(RbBody* body, const RbTransform& xf, const RbFixtureDef& def)
{
    m_userData = def.userData;
    m_friction = def.friction;
    m_restitution = def.restitution;
    m_body = body;
    m_next = nullptr;
    m_filter = def.filter.copy();
    m_isSensor = def.isSensor;
    RbSettings::rbAssert(def.shape != nullptr);
    m_shape = def.shape->copy();
    // A density that is not finite gives no mass (an infinite one would make the body's centre NaN).
    m_density = RbMath::isValid(def.density) ? def.density : 0.0;
    groupID = def.groupID;
}

void RbFixture::destroy()
{
    m_shape.reset();
}

int RbFixture::getType() const
{
    return m_shape->getType();
}

void RbFixture::createProxy(RbDynamicTreeBroadPhase& broadPhase, const RbTransform& xf)
{
    m_shape->computeAABB(m_aabb, xf);
    // The proxy keeps a raw pointer to this fixture, so it has to be destroyed before the fixture
    // is freed.
    m_proxy = broadPhase.createProxy(m_aabb, this);
}

void RbFixture::destroyProxy(RbDynamicTreeBroadPhase& broadPhase)
{
    if (m_proxy == nullptr)
        return;
    broadPhase.destroyProxy(m_proxy);
    // Makes a second call do nothing, and tells RbContactManager::addPair to drop pairs still
    // buffered for this fixture.
    m_proxy = nullptr;
}

void RbFixture::setSensor(bool flag)
{
    if (flag == m_isSensor)
        return;
    m_isSensor = flag;
    if (m_body == nullptr)
        return;
    // The body's list also holds the contacts of its other fixtures, hence the test for this one.
    // One sensor is enough to make a sensor contact, so clearing the flag here changes nothing for
    // a contact whose other fixture is still a sensor.
    for (RbContactEdge* edge = m_body->m_contactList; edge != nullptr; edge = edge->next) {
        RbContact* c = edge->contact;
        if (c->getFixtureA() == this || c->getFixtureB() == this)
            c->setSensor(c->getFixtureA()->isSensor() || c->getFixtureB()->isSensor());
    }
}

void RbFixture::setFilterData(const RbFilterData& filter)
{
    m_filter = filter.copy();
    if (m_body == nullptr)
        return;
    for (RbContactEdge* edge = m_body->m_contactList; edge != nullptr; edge = edge->next) {
        RbContact* c = edge->contact;
        // The contact is only marked, which leaves the list intact during the walk;
        // RbContactManager::collide decides later.
        if (c->getFixtureA() == this || c->getFixtureB() == this)
            c->flagForFiltering();
    }
}

RbMassData RbFixture::getMassData() const
{
    RbMassData md;
    m_shape->computeMass(md, m_density);
    return md;
}

bool RbFixture::testPoint(const RbVec2& p) const
{
    return m_shape->testPoint(m_body->m_xf, p);
}

bool RbFixture::rayCast(RbRayCastOutput& output, const RbRayCastInput& input) const
{
    return m_shape->rayCast(output, input, m_body->m_xf);
}

} // namespace kestrum::physics
