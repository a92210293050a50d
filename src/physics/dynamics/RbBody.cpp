/*
 * Implements the rigid body, which owns a linked list of fixtures, derives mass, centre and
 * inertia from them, and holds the pose, the sweep, velocities and accumulated forces. The pose
 * places the origin while the sweep tracks the centre of mass, so code that changes one has to
 * update the other. Contacts are recorded twice, in a linked edge list and in a flat link array,
 * and handing them to another body updates both. Where contacts are destroyed, a DeferScope holds
 * back changes from listeners, and flushPending follows once it has closed.
 */
#include "physics/dynamics/RbBody.h"

#include <algorithm>
#include <cmath>

#include "physics/collision/RbDynamicTreeBroadPhase.h"
#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBodyDef.h"
#include "physics/dynamics/RbContactManager.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/dynamics/RbWorld.h"
#include "physics/joints/RbJoint.h"
#include "physics/shapes/RbEdgeShape.h"
#include "physics/shapes/RbShape.h"

namespace kestrum::physics {

RbBody::RbBody(const RbBodyDef& def, RbWorld* world)
{
    if (def.bullet)
        m_flags |= e_bulletFlag;
    if (def.fixedRotation)
        m_flags |= e_fixedRotationFlag;
    if (def.allowSleep)
        m_flags |= e_allowSleepFlag;
    if (def.awake)
        m_flags |= e_awakeFlag;
    if (def.active)
        m_flags |= e_activeFlag;
    if (def.ignoreGravity)
        m_flags |= e_ignoreGravityFlag;

    m_world = world;
    // A number that is not finite would spread through every contact of the body: the
    // definition's defaults stand in for it.
    const double angle = RbMath::isValid(def.angle) ? def.angle : 0.0;
    m_xf.position = def.position.isValid() ? def.position : RbVec2();
    m_xf.R.set(angle);

    // Until fixtures bring mass, the centre of mass is the body's origin. The sweep starts and
    // ends at one pose, which means no motion.
    m_sweep.localCenter.setZero();
    m_sweep.t0 = 1.0;
    m_sweep.a0 = m_sweep.a = angle;
    m_sweep.c = m_xf.multiply(m_sweep.localCenter);
    m_sweep.c0 = m_sweep.c;

    if (def.linearVelocity.isValid())
        m_linearVelocity = def.linearVelocity;
    m_angularVelocity = RbMath::isValid(def.angularVelocity) ? def.angularVelocity : 0.0;
    m_linearDamping = std::isnan(def.linearDamping) ? 0.0 : def.linearDamping;
    m_angularDamping = std::isnan(def.angularDamping) ? 0.0 : def.angularDamping;

    m_type = def.type;
    if (m_type == rb_dynamicBody)
        m_mass = m_invMass = 1.0;

    m_inertiaScale = def.inertiaScale;
    m_userData = def.userData;
    groupID = def.groupID;
}

RbBody::~RbBody()
{
    // next is read before the delete frees f. Unlike DestroyFixture, this ends no contacts and
    // removes no proxies.
    RbFixture* f = m_fixtureList;
    while (f != nullptr) {
        RbFixture* next = f->m_next;
        delete f;
        f = next;
    }
}

bool RbBody::worldLocked() const
{
    return m_world->isLocked();
}

// --- Fixtures ------------------------------------------------------------------------------

RbFixture* RbBody::createFixture(const RbFixtureDef& def)
{
    // Refuses while the world is locked, while the body is being destroyed and for a shape with
    // non-finite numbers; callers have to handle the null.
    if (worldLocked() || m_destroying || (def.shape != nullptr && !def.shape->isFinite()))
        return nullptr;
    auto* fixture = new RbFixture;
    fixture->create(this, m_xf, def);
    if (m_flags & e_activeFlag)
        fixture->createProxy(m_world->m_contactManager.broadPhase(), m_xf);
    fixture->m_next = m_fixtureList;
    m_fixtureList = fixture;
    ++m_fixtureCount;
    fixture->m_body = this;
    // A fixture without density adds no mass, so the current mass data stays, including any given
    // to setMassData.
    if (fixture->m_density > 0.0)
        resetMassData();
    m_world->m_flags |= RbWorld::e_newFixture;
    return fixture;
}

RbFixture* RbBody::createFixture2(const RbShape& shape, double density)
{
    RbFixtureDef def;
    def.shape = &shape;
    def.density = density;
    return createFixture(def);
}

void RbBody::DestroyFixture(RbFixture* fixture)
{
    // Within another destruction's listener calls a contact of this fixture may be the one being
    // ended: the fixture stays.
    if (m_world->isBusy() || m_destroying || fixture == nullptr || fixture->m_body != this)
        return;

    // link points at the pointer that leads to the fixture, so removing the head needs no special
    // case.
    RbFixture** link = &m_fixtureList;
    while (*link != nullptr && *link != fixture)
        link = &(*link)->m_next;
    if (*link == nullptr)
        return;
    *link = fixture->m_next;

    {
        // The end events run with the world busy, so the listeners cannot change these lists;
        // still, the walk starts again from the head after each contact and keeps no edge.
        RbWorld::DeferScope scope(*m_world);
        for (RbContact* c = nullptr;; c = nullptr) {
            for (RbContactEdge* edge = m_contactList; edge != nullptr && c == nullptr; edge = edge->next)
                if (edge->contact->getFixtureA() == fixture || edge->contact->getFixtureB() == fixture)
                    c = edge->contact;
            if (c == nullptr)
                break;
            m_world->m_contactManager.destroy(c);
        }
    }
    if (m_flags & e_activeFlag)
        fixture->destroyProxy(m_world->m_contactManager.broadPhase());
    fixture->destroy();
    fixture->m_body = nullptr;
    fixture->m_next = nullptr;
    delete fixture;
    --m_fixtureCount;
    resetMassData();
    // Comes after the scope has closed and the fixture is gone, so postponed changes meet a
    // consistent body.
    m_world->flushPending();
}

// --- Mass ------------------------------------------------------------------------------------

void RbBody::moveCenterOfMass(const RbVec2& center)
{
    // The linear velocity is that of the centre, so a moved centre gets v + omega x (new - old):
    // with omega = 2 and a shift of (1,0), the y velocity grows by 2. c0 moves too, otherwise the
    // shift would look like motion within the sweep.
    const RbVec2 oldCenter = m_sweep.c;
    m_sweep.localCenter = center;
    m_sweep.c0 = RbMath::mulX(m_xf, center);
    m_sweep.c = m_sweep.c0;
    const RbVec2& c = m_sweep.c;
    m_linearVelocity.x -= m_angularVelocity * (c.y - oldCenter.y);
    m_linearVelocity.y += m_angularVelocity * (c.x - oldCenter.x);
}

void RbBody::resetMassData()
{
    // Rebuilds the mass from the fixtures, so values given to setMassData are lost. Static and
    // kinematic bodies stop at a zero inverse mass and inertia, which stands for infinite mass.
    m_mass = m_invMass = m_I = m_invI = 0.0;
    m_sweep.localCenter.setZero();
    if (m_type == rb_staticBody || m_type == rb_kinematicBody)
        return;

    RbVec2 center;
    for (RbFixture* f = m_fixtureList; f != nullptr; f = f->m_next) {
        if (f->m_density == 0.0)
            continue;
        const RbMassData md = f->getMassData();
        m_mass += md.mass;
        center += md.mass * md.center;
        m_I += md.I;
    }

    // center is a mass-weighted sum until it is divided here. A dynamic body whose fixtures weigh
    // nothing gets unit mass, so the inverse stays finite.
    if (m_mass > 0.0) {
        m_invMass = 1.0 / m_mass;
        center *= m_invMass;
    } else {
        m_mass = 1.0;
        m_invMass = 1.0;
    }

    if (m_I > 0.0 && (m_flags & e_fixedRotationFlag) == 0) {
        // The inertias are summed about the body's origin and moved to the centre of mass by the
        // parallel axis theorem: a sum of 10 with mass 2 and a centre 2 away leaves 10 - 2 * 4 =
        // 2, before scaling.
        m_I = m_inertiaScale * (m_I - m_mass * RbMath::dot(center, center));
        // A small shape far from the body's origin can lose its inertia about the centre to rounding
        // (the two terms are large and nearly equal), and a broken density leaves none to speak of:
        // such a body does not rotate, as in setMassData.
        if (m_I > 0.0) {
            m_invI = 1.0 / m_I;
        } else {
            m_I = 0.0;
            m_invI = 0.0;
        }
    } else {
        m_I = 0.0;
        m_invI = 0.0;
    }
    moveCenterOfMass(center);
}

void RbBody::setMassData(const RbMassData& massData)
{
    RbSettings::rbAssert(!worldLocked());
    if (m_type != rb_dynamicBody || !RbMath::isValid(massData.mass) || !RbMath::isValid(massData.I) ||
        !massData.center.isValid())
        return;

    // Cleared first, so a body with fixed rotation or no usable inertia leaves with a zero inverse
    // inertia. massData.I is taken about the body's origin, and a mass of zero or less becomes 1.
    m_invMass = m_I = m_invI = 0.0;
    m_mass = massData.mass;
    if (m_mass <= 0.0)
        m_mass = 1.0;
    m_invMass = 1.0 / m_mass;

    if (massData.I > 0.0 && (m_flags & e_fixedRotationFlag) == 0) {
        const double I = massData.I - m_mass * RbMath::dot(massData.center, massData.center);
        // A centre far from the origin can leave no inertia about the centre of mass; treat such
        // a body as unable to rotate instead of giving it an infinite or negative inverse inertia.
        if (I > 0.0) {
            m_I = I;
            m_invI = 1.0 / m_I;
        }
    }
    moveCenterOfMass(massData.center);
}

void RbBody::getMassData(RbMassData& massData) const
{
    massData.mass = m_mass;
    massData.I = m_I;
    massData.center = m_sweep.localCenter;
}

RbBodyDef RbBody::getDefinition() const
{
    RbBodyDef def;
    def.type = m_type;
    def.allowSleep = (m_flags & e_allowSleepFlag) != 0;
    def.awake = (m_flags & e_awakeFlag) != 0;
    def.fixedRotation = (m_flags & e_fixedRotationFlag) != 0;
    def.bullet = (m_flags & e_bulletFlag) != 0;
    def.angle = m_sweep.a;
    def.angularVelocity = m_angularVelocity;
    def.linearDamping = m_linearDamping;
    def.angularDamping = m_angularDamping;
    def.linearVelocity = m_linearVelocity;
    // The origin goes in, not the centre of mass, so the body split makes from this stands at the
    // same pose before it has any fixtures.
    def.position = m_xf.position;
    def.userData = m_userData;
    return def;
}

RbBody* RbBody::split(const std::function<bool(RbFixture*)>& callback)
{
    if (m_world->isBusy() || m_destroying)
        return nullptr;
    // Taken before any fixture moves: resetMassData below shifts the centre and alters the
    // velocity, and both halves need the motion of the whole.
    const RbVec2 v = m_linearVelocity;
    const double omega = m_angularVelocity;
    const RbVec2 center = m_sweep.c;

    RbBody* body2 = m_world->createBody(getDefinition());
    if (body2 == nullptr)
        return nullptr;

    RbFixture** link = &m_fixtureList;
    while (*link != nullptr) {
        RbFixture* f = *link;
        // The callback picks the fixtures that leave. link advances only past those that stay,
        // since unlinking already put the successor in its place.
        if (callback(f)) {
            *link = f->m_next;
            --m_fixtureCount;
            f->m_next = body2->m_fixtureList;
            body2->m_fixtureList = f;
            ++body2->m_fixtureCount;
            f->m_body = body2;
        } else {
            link = &f->m_next;
        }
    }
    // Needs the fixtures' m_body changed already, as that is how it tells which contacts go along.
    handContactsTo(body2);
    // The fixtures that stayed and those that left were one body and had no contacts with each
    // other: the broad phase is asked to look at the moved ones again.
    RbDynamicTreeBroadPhase& broadPhase = m_world->m_contactManager.broadPhase();
    for (RbFixture* f = body2->m_fixtureList; f != nullptr; f = f->m_next)
        if (f->m_proxy != nullptr)
            broadPhase.bufferMove(f->m_proxy);
    m_world->m_flags |= RbWorld::e_newFixture;

    resetMassData();
    body2->resetMassData();

    // Both halves move on as their part of the whole did. With v = 0, omega = 1 and new centres at
    // (-1,0) and (1,0) from the old one, they get (0,-1) and (0,1).
    const RbVec2 velA = v + RbMath::crossFV(omega, m_sweep.c - center);
    const RbVec2 velB = v + RbMath::crossFV(omega, body2->m_sweep.c - center);
    setLinearVelocity(velA);
    body2->setLinearVelocity(velB);
    setAngularVelocity(omega);
    body2->setAngularVelocity(omega);

    synchronizeFixtures();
    body2->synchronizeFixtures();
    return body2;
}

void RbBody::merge(RbBody* other)
{
    if (other == nullptr || other == this || other->m_world != m_world || m_world->isBusy() || m_destroying ||
        other->m_destroying)
        return;
    // The shapes' coordinates are not converted, so a fixture keeps its place in the world only if
    // both bodies share a pose, as they do right after split. other ends up empty but is not
    // destroyed.
    while (other->m_fixtureList != nullptr) {
        RbFixture* f = other->m_fixtureList;
        other->m_fixtureList = f->m_next;
        f->m_next = m_fixtureList;
        m_fixtureList = f;
        f->m_body = this;
        ++m_fixtureCount;
    }
    other->m_fixtureCount = 0;
    {
        // Contacts between the two bodies are destroyed inside handContactsTo, and their end
        // events must not change the lists being walked.
        RbWorld::DeferScope scope(*m_world);
        other->handContactsTo(this);
    }
    other->resetMassData();
    resetMassData();
    synchronizeFixtures();
    m_world->flushPending();
}

void RbBody::handContactsTo(RbBody* to)
{
    RbContactManager& manager = m_world->m_contactManager;
    RbContactEdge* edge = m_contactList;
    while (edge != nullptr) {
        // Saved first, because relinking overwrites edge->next with a pointer into the other
        // body's list.
        RbContactEdge* next = edge->next;
        RbContact* c = edge->contact;
        const bool sideA = edge == &c->m_nodeA;
        RbFixture* mine = sideA ? c->m_fixtureA : c->m_fixtureB;
        if (mine->m_body != to) {
            edge = next;
            continue;
        }
        if (edge->prev != nullptr)
            edge->prev->next = edge->next;
        if (edge->next != nullptr)
            edge->next->prev = edge->prev;
        if (m_contactList == edge)
            m_contactList = edge->next;
        edge->prev = nullptr;
        edge->next = to->m_contactList;
        if (to->m_contactList != nullptr)
            to->m_contactList->prev = edge;
        to->m_contactList = edge;
        // The flat link array mirrors the edge list, so the entry moves along; the node and link
        // of the body at the far end are then pointed at the new owner.
        unlinkContact(c);
        to->linkContact(c, edge->other);
        (sideA ? c->m_nodeB : c->m_nodeA).other = to;
        edge->other->relinkContact(c, to);
        // A filter result reached for the old body may not hold for the new one, whose type and
        // joints can differ.
        c->flagForFiltering();
        // Both fixtures are to's now (a merge of two touching bodies): a body has no contacts with
        // itself. The contact lies wholly in to's list by now; its end event runs with the world
        // busy, so next is still this body's.
        if (edge->other == to)
            manager.destroy(c);
        edge = next;
    }
}

double RbBody::connectEdges(RbEdgeShape& s1, RbEdgeShape& s2, double angle1)
{
    const RbVec2 d2 = s2.getDirectionVector();
    const double angle2 = std::atan2(d2.y, d2.x);
    // The half-angle tangent places core rb_toiSlop away from both edges' lines. Directions (1,0)
    // and (0,1) have angles 0 and pi/2, the tangent is 1, and core moves equally along d2 and
    // against s2's normal. Angles that differ by an extra full turn give the same result, since
    // tan repeats every pi.
    const double coreOffset = std::tan((angle2 - angle1) * 0.5);
    const RbVec2 core = s2.getVertex1() + RbSettings::rb_toiSlop * (coreOffset * d2 - s2.getNormalVector());
    RbVec2 cornerDir = s1.getDirectionVector() + d2;
    cornerDir.normalize();
    const bool convex = RbMath::dot(s1.getDirectionVector(), s2.getNormalVector()) > 0.0;
    s1.setNextEdge(&s2, core, cornerDir, convex);
    s2.setPrevEdge(&s1, core, cornerDir, convex);
    // Returned so that a caller joining a chain can pass it as angle1 of the next pair.
    return angle2;
}

// --- Forces and velocities ------------------------------------------------------------------

void RbBody::applyForce(const RbVec2& force, const RbVec2& point)
{
    if (m_type != rb_dynamicBody || !force.isValid() || !point.isValid())
        return;
    if (!isAwake())
        setAwake(true);
    // Forces only add up here and leave the velocities alone. The torque is the arm from the
    // centre of mass crossed with the force: an arm of (2,0) and a force of (0,3) give 6.
    m_force += force;
    m_torque += (point.x - m_sweep.c.x) * force.y - (point.y - m_sweep.c.y) * force.x;
}

void RbBody::applyImpulse(const RbVec2& impulse, const RbVec2& point)
{
    if (m_type != rb_dynamicBody || !impulse.isValid() || !point.isValid())
        return;
    if (!isAwake())
        setAwake(true);
    // Unlike a force, an impulse changes the velocities at once. A body that cannot rotate has
    // m_invI = 0 and takes only the linear part.
    m_linearVelocity += m_invMass * impulse;
    m_angularVelocity += m_invI * ((point.x - m_sweep.c.x) * impulse.y - (point.y - m_sweep.c.y) * impulse.x);
}

void RbBody::applyTorque(double torque)
{
    if (m_type != rb_dynamicBody || !RbMath::isValid(torque))
        return;
    if (!isAwake())
        setAwake(true);
    m_torque += torque;
}

void RbBody::setLinearVelocity(const RbVec2& v)
{
    // Kinematic bodies accept a velocity, static ones do not. A sleeping body is not woken here,
    // unlike in applyImpulse.
    if (m_type == rb_staticBody || !v.isValid())
        return;
    m_linearVelocity = v;
}

void RbBody::setAngularVelocity(double omega)
{
    if (m_type == rb_staticBody || !RbMath::isValid(omega))
        return;
    m_angularVelocity = omega;
}

RbVec2 RbBody::getLinearVelocityFromWorldPoint(const RbVec2& p) const
{
    // The arm runs from the centre of mass, not from the body's origin: with no linear velocity,
    // omega = 2 and an arm of (3,0), the result is (0,6).
    return {m_linearVelocity.x - m_angularVelocity * (p.y - m_sweep.c.y),
            m_linearVelocity.y + m_angularVelocity * (p.x - m_sweep.c.x)};
}

RbVec2 RbBody::getLinearVelocityFromLocalPoint(const RbVec2& p) const
{
    return getLinearVelocityFromWorldPoint(m_xf.multiply(p));
}

RbVec2 RbBody::getLocalPoint(const RbVec2& world) const
{
    return RbMath::mulXT(m_xf, world);
}

RbVec2 RbBody::getLocalVector(const RbVec2& world) const
{
    // Rotation only, since a direction has no position to shift.
    return RbMath::mulTMV(m_xf.R, world);
}

// --- Position -------------------------------------------------------------------------------

void RbBody::setPositionAndAngle(const RbVec2& position, double angle)
{
    if (worldLocked() || !position.isValid() || !RbMath::isValid(angle))
        return;
    m_xf.R.set(angle);
    m_xf.position = position;
    m_sweep.c = m_xf.multiply(m_sweep.localCenter);
    // The sweep's start and end coincide, so the jump is not taken for motion, and the fixtures
    // are synchronized with one pose for both ends.
    m_sweep.c0 = m_sweep.c;
    m_sweep.a0 = m_sweep.a = angle;

    RbDynamicTreeBroadPhase& broadPhase = m_world->m_contactManager.broadPhase();
    for (RbFixture* f = m_fixtureList; f != nullptr; f = f->m_next)
        f->synchronize(broadPhase, m_xf, m_xf);
    m_world->m_contactManager.findNewContacts();
}

void RbBody::setPositionFast(const RbVec2& position)
{
    if (worldLocked() || !position.isValid())
        return;
    // Skips the proxies and the contact search, so the broad phase keeps the old boxes until the
    // fixtures are next synchronized.
    m_xf.position = position;
    m_sweep.c = m_xf.multiply(m_sweep.localCenter);
    m_sweep.c0 = m_sweep.c;
}

// --- State ----------------------------------------------------------------------------------

void RbBody::setType(int type)
{
    if (m_type == type)
        return;
    m_type = type;
    // Follows the assignment, because resetMassData branches on m_type.
    resetMassData();
    if (m_type == rb_staticBody) {
        m_linearVelocity.setZero();
        m_angularVelocity = 0.0;
    }
    m_flags |= e_awakeFlag;
    m_sleepTime = 0.0;
    m_force.setZero();
    m_torque = 0.0;
    // shouldCollide depends on the body type, so existing contacts have to be filtered again.
    for (RbContactEdge* ce = m_contactList; ce != nullptr; ce = ce->next)
        ce->contact->flagForFiltering();
}

void RbBody::setAwake(bool flag)
{
    if (flag) {
        m_flags |= e_awakeFlag;
        m_sleepTime = 0.0;
    } else {
        m_flags &= ~e_awakeFlag;
        m_sleepTime = 0.0;
        // Motion and pending forces are dropped, so the body is at rest when it is next woken.
        m_linearVelocity.setZero();
        m_angularVelocity = 0.0;
        m_force.setZero();
        m_torque = 0.0;
    }
}

void RbBody::setSleepingAllowed(bool flag)
{
    if (flag) {
        m_flags |= e_allowSleepFlag;
    } else {
        m_flags &= ~e_allowSleepFlag;
        // A body already asleep is woken, as it would otherwise stay asleep against the new
        // setting.
        m_flags |= e_awakeFlag;
        m_sleepTime = 0.0;
    }
}

void RbBody::setFixedRotation(bool flag)
{
    setFlag(e_fixedRotationFlag, flag);
    // The inertia depends on the flag, so the flag is set first.
    resetMassData();
}

void RbBody::setActive(bool flag)
{
    // Inside a step or another destruction's listener calls the contacts being walked could go
    // with this body's: the change waits until the world is done.
    if (m_destroying || m_world->deferActive(this, flag))
        return;
    applyActive(flag);
    m_world->flushPending();
}

void RbBody::applyActive(bool flag)
{
    if (flag == isActive() || m_destroying)
        return;
    RbContactManager& manager = m_world->m_contactManager;
    if (flag) {
        m_flags |= e_activeFlag;
        for (RbFixture* f = m_fixtureList; f != nullptr; f = f->m_next)
            f->createProxy(manager.broadPhase(), m_xf);
    } else {
        m_flags &= ~e_activeFlag;
        for (RbFixture* f = m_fixtureList; f != nullptr; f = f->m_next)
            f->destroyProxy(manager.broadPhase());
        RbWorld::DeferScope scope(*m_world);
        // Relies on destroy taking the edge off the head of this list, which is what ends the
        // loop.
        while (m_contactList != nullptr)
            manager.destroy(m_contactList->contact);
    }
}

void RbBody::setFriction(double friction)
{
    // Nothing is stored on the body, so fixtures added later keep their own friction.
    for (RbFixture* f = m_fixtureList; f != nullptr; f = f->m_next)
        f->m_friction = friction;
}

void RbBody::setBounciness(double bounciness)
{
    for (RbFixture* f = m_fixtureList; f != nullptr; f = f->m_next)
        f->m_restitution = bounciness;
}

// --- World helpers --------------------------------------------------------------------------

void RbBody::synchronizeFixtures()
{
    // The pose at the sweep's start. It only bounds the proxies' boxes, so for the usual small turn
    // within a step it is turned from the current rotation by a short series instead of a sine and
    // cosine of the whole angle.
    RbTransform xf1;
    const double turn = m_sweep.a0 - m_sweep.a;
    if (turn == 0.0) {
        xf1.R = m_xf.R;
    } else if (turn > -1e-3 && turn < 1e-3) {
        // At a turn of 1e-3 the first cosine term left out, t^6/720, is about 1.4e-21, far below
        // double precision.
        const double t2 = turn * turn;
        const double c = 1.0 - t2 * (0.5 - t2 * (1.0 / 24.0));
        const double s = turn * (1.0 - t2 * ((1.0 / 6.0) - t2 * (1.0 / 120.0)));
        const RbMat22& R = m_xf.R;
        const double c1x = R.col1.x * c - R.col1.y * s, c1y = R.col1.x * s + R.col1.y * c;
        xf1.R.col1 = {c1x, c1y};
        xf1.R.col2 = {-c1y, c1x};
    } else {
        xf1.R.set(m_sweep.a0);
    }
    const RbVec2& lc = m_sweep.localCenter;
    // The sweep stores the centre of mass, so taking the rotated local centre off c0 gives the
    // origin. m_xf must already hold the end pose.
    xf1.position.x = m_sweep.c0.x - (xf1.R.col1.x * lc.x + xf1.R.col2.x * lc.y);
    xf1.position.y = m_sweep.c0.y - (xf1.R.col1.y * lc.x + xf1.R.col2.y * lc.y);

    RbDynamicTreeBroadPhase& broadPhase = m_world->m_contactManager.broadPhase();
    for (RbFixture* f = m_fixtureList; f != nullptr; f = f->m_next)
        f->synchronize(broadPhase, xf1, m_xf);
}

void RbBody::linkContact(RbContact* contact, RbBody* other)
{
    // A full array is replaced by one twice as large. The copy comes before the assignment to
    // m_linkSpill, because m_contactLinks may point into the block that the assignment frees.
    if (m_contactLinkCount == m_contactLinkCapacity) {
        const int capacity = 2 * m_contactLinkCapacity;
        auto links = std::make_unique<RbContactLink[]>(static_cast<size_t>(capacity));
        std::copy_n(m_contactLinks, m_contactLinkCount, links.get());
        m_linkSpill = std::move(links);
        m_contactLinks = m_linkSpill.get();
        m_contactLinkCapacity = capacity;
    }
    m_contactLinks[static_cast<size_t>(m_contactLinkCount++)] = {contact, other};
}

// Searched from the newest end: a body's contacts are destroyed from its edge list's head, which is
// the array's end, so a body with thousands of contacts (a long ground) loses them without a walk
// over all of them each time.
RbContactLink* RbBody::findContactLink(const RbContact* contact)
{
    for (int i = m_contactLinkCount - 1; i >= 0; --i) {
        if (m_contactLinks[i].contact == contact)
            return &m_contactLinks[i];
    }
    return nullptr;
}

void RbBody::unlinkContact(const RbContact* contact)
{
    RbContactLink* it = findContactLink(contact);
    if (it == nullptr)
        return;
    // Closing the gap keeps the entries in order of arrival, which makes the search from the
    // newest end short; swapping in the last entry would lose that. Removing b from a, b, c leaves
    // a, c.
    std::copy(it + 1, m_contactLinks + m_contactLinkCount, it);
    --m_contactLinkCount;
}

void RbBody::relinkContact(const RbContact* contact, RbBody* other)
{
    if (RbContactLink* link = findContactLink(contact))
        link->other = other;
}

void RbBody::advance(double t)
{
    // Moves the sweep's start to time t, then makes its end equal to that, so the rest of the
    // motion is dropped and the transform follows.
    m_sweep.advance(t);
    m_sweep.c = m_sweep.c0;
    m_sweep.a = m_sweep.a0;
    synchronizeTransform();
}

bool RbBody::shouldCollide(const RbBody* other) const
{
    // At least one of the two must be dynamic. A single joint that forbids collision is enough,
    // even if another between the same bodies allows it.
    if (m_type != rb_dynamicBody && other->m_type != rb_dynamicBody)
        return false;
    for (RbJointEdge* jn = m_jointList; jn != nullptr; jn = jn->next) {
        if (jn->other == other && !jn->joint->m_collideConnected)
            return false;
    }
    return true;
}

} // namespace kestrum::physics
