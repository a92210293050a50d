/*
 * Turns the fixture pairs found by the broad phase into contacts and keeps each contact registered
 * with the world's list, both bodies' edge lists and links, and the slot array. findNewContacts
 * feeds addPair, which enters a contact everywhere; collide later updates it or passes it to
 * destroy, which takes it out everywhere. The constructor leaves m_world null, so it must be set
 * before the first contact is made.
 */
#include "physics/dynamics/RbContactManager.h"

#include "physics/collision/RbDynamicTreeBroadPhase.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbContactFilter.h"
#include "physics/dynamics/RbContactListener.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/dynamics/RbWorld.h"

namespace kestrum::physics {

RbContactManager::RbContactManager()
    : m_broadPhase(std::make_unique<RbDynamicTreeBroadPhase>()), m_contactFilter(RbContactFilter::rb_defaultFilter),
      m_contactListener(RbContactListener::rb_defaultListener)
{
}

RbContactManager::~RbContactManager() = default;

void RbContactManager::addPair(RbFixture* fixtureA, RbFixture* fixtureB)
{
    // A proxy buffered before its fixture went away must never yield a contact.
    if (fixtureA == nullptr || fixtureB == nullptr || fixtureA->m_proxy == nullptr || fixtureB->m_proxy == nullptr)
        return;
    RbBody* bodyA = fixtureA->getBody();
    RbBody* bodyB = fixtureB->getBody();
    if (bodyA == bodyB)
        return;

    // The links hold bodyB's contacts side by side: the search reads them instead of the edges.
    // When each body has just this one fixture, a contact of the two bodies can only be of this
    // pair, and the contact itself need not be read.
    const bool onlyFixtures = fixtureA->m_next == nullptr && bodyA->m_fixtureList == fixtureA &&
                              fixtureB->m_next == nullptr && bodyB->m_fixtureList == fixtureB;
    const RbContactLink* links = bodyB->getContactLinks();
    for (int i = 0, n = bodyB->getContactLinkCount(); i < n; ++i) {
        if (links[i].other != bodyA)
            continue;
        if (onlyFixtures)
            return;
        const RbFixture* fA = links[i].contact->getFixtureA();
        const RbFixture* fB = links[i].contact->getFixtureB();
        if ((fA == fixtureA && fB == fixtureB) || (fA == fixtureB && fB == fixtureA))
            return;
    }

    if (!bodyB->shouldCollide(bodyA))
        return;
    if (!m_contactFilter->shouldCollide(fixtureA, fixtureB))
        return;

    RbContact* c = m_contactFactory.create(fixtureA, fixtureB);
    if (c == nullptr)
        return;

    // From here on the contact's own order of A and B counts. Reading it back keeps m_nodeA on the
    // body of fixture A even if the factory stored the pair the other way round, and destroy
    // relies on that.
    fixtureA = c->getFixtureA();
    fixtureB = c->getFixtureB();
    bodyA = fixtureA->m_body;
    bodyB = fixtureB->m_body;

    // A reference to the world's own pointer, so assigning head below moves the start of the list.
    RbContact*& head = m_world->m_contactList;
    c->m_prev = nullptr;
    c->m_next = head;
    if (head != nullptr)
        head->m_prev = c;
    head = c;

    c->m_nodeA.contact = c;
    c->m_nodeA.other = bodyB;
    c->m_nodeA.prev = nullptr;
    c->m_nodeA.next = bodyA->m_contactList;
    if (bodyA->m_contactList != nullptr)
        bodyA->m_contactList->prev = &c->m_nodeA;
    bodyA->m_contactList = &c->m_nodeA;
    bodyA->linkContact(c, bodyB);

    c->m_nodeB.contact = c;
    c->m_nodeB.other = bodyA;
    c->m_nodeB.prev = nullptr;
    c->m_nodeB.next = bodyB->m_contactList;
    if (bodyB->m_contactList != nullptr)
        bodyB->m_contactList->prev = &c->m_nodeB;
    bodyB->m_contactList = &c->m_nodeB;
    bodyB->linkContact(c, bodyA);

    m_slots.add(c);
    ++m_world->m_contactCount;
}

void RbContactManager::findNewContacts()
{
    // The void pointers are the fixtures that RbFixture::createProxy handed over with their
    // proxies; the casts depend on that.
    m_broadPhase->updatePairs(
        [this](void* a, void* b) { addPair(static_cast<RbFixture*>(a), static_cast<RbFixture*>(b)); });
}

void RbContactManager::destroy(RbContact* c)
{
    // The listener hears of it first, while the contact is still linked and its fixtures and
    // bodies can be read.
    if (c->isTouching())
        m_contactListener->endContact(c);

    RbBody* bodyA = c->getFixtureA()->m_body;
    RbBody* bodyB = c->getFixtureB()->m_body;

    // A contact in the middle joins its two neighbours; one at the head has no predecessor, so the
    // list head moves on instead. The two edge lists below follow the same pattern.
    if (c->m_prev != nullptr)
        c->m_prev->m_next = c->m_next;
    if (c->m_next != nullptr)
        c->m_next->m_prev = c->m_prev;
    if (c == m_world->m_contactList)
        m_world->m_contactList = c->m_next;

    if (c->m_nodeA.prev != nullptr)
        c->m_nodeA.prev->next = c->m_nodeA.next;
    if (c->m_nodeA.next != nullptr)
        c->m_nodeA.next->prev = c->m_nodeA.prev;
    if (&c->m_nodeA == bodyA->m_contactList)
        bodyA->m_contactList = c->m_nodeA.next;

    if (c->m_nodeB.prev != nullptr)
        c->m_nodeB.prev->next = c->m_nodeB.next;
    if (c->m_nodeB.next != nullptr)
        c->m_nodeB.next->prev = c->m_nodeB.prev;
    if (&c->m_nodeB == bodyB->m_contactList)
        bodyB->m_contactList = c->m_nodeB.next;
    bodyA->unlinkContact(c);
    bodyB->unlinkContact(c);
    m_slots.remove(c);

    // Nothing points to the contact any more, so it can go back to the factory; c must not be read
    // after this.
    m_contactFactory.destroy(c);
    --m_world->m_contactCount;
}

void RbContactManager::collide()
{
    // Must come before the data pointer and the starting index are taken, since both describe the
    // compacted array.
    m_slots.compact();
    // From the back, which is the order of the world's list. Each contact leads to its fixtures,
    // and they to the bodies, proxies and shapes: the contacts further on are asked for in stages,
    // each stage reading only what the one before brought in.
    RbContact* const* slots = m_slots.data();
    for (ptrdiff_t i = static_cast<ptrdiff_t>(m_slots.size()) - 1; i >= 0; --i) {
        // At i = 20 this asks for contact 12, for the fixtures of 16 and for what the fixtures of
        // 18 point to. Contact 18 itself was asked for at i = 26 and its fixtures at i = 22. A
        // prefetch is only a hint and does not fault on a null address, so proxies and manifolds
        // go unchecked, but ahead is dereferenced and must not be null.
        if (i >= 8) {
            if (const RbContact* ahead = slots[i - 8]; ahead != nullptr)
                __builtin_prefetch(&ahead->m_flags);
        }
        if (i >= 4) {
            if (const RbContact* ahead = slots[i - 4]; ahead != nullptr) {
                __builtin_prefetch(ahead->m_fixtureA);
                __builtin_prefetch(ahead->m_fixtureB);
            }
        }
        if (i >= 2) {
            if (const RbContact* ahead = slots[i - 2]; ahead != nullptr) {
                __builtin_prefetch(ahead->m_fixtureA->m_body);
                __builtin_prefetch(ahead->m_fixtureB->m_body);
                __builtin_prefetch(ahead->m_fixtureA->m_proxy);
                __builtin_prefetch(ahead->m_fixtureB->m_proxy);
                __builtin_prefetch(ahead->m_fixtureA->m_shape.get());
                __builtin_prefetch(ahead->m_fixtureB->m_shape.get());
                __builtin_prefetch(ahead->m_manifold);
                __builtin_prefetch(ahead->m_oldManifold);
            }
        }
        RbContact* c = slots[i];
        if (c == nullptr)
            continue;
        RbFixture* fixtureA = c->getFixtureA();
        RbFixture* fixtureB = c->getFixtureB();
        RbBody* bodyA = fixtureA->m_body;
        RbBody* bodyB = fixtureB->m_body;

        // While both bodies sleep the contact stays as it is, and a pending filter flag waits
        // until one of them is awake.
        if (!bodyA->isAwake() && !bodyB->isAwake())
            continue;

        if (c->m_flags & RbContact::e_filterFlag) {
            if (!bodyB->shouldCollide(bodyA) || !m_contactFilter->shouldCollide(fixtureA, fixtureB)) {
                destroy(c);
                continue;
            }
            // Cleared only after the pair passed, so the filter is not asked again at every step.
            c->m_flags &= ~RbContact::e_filterFlag;
        }

        // Overlapping broad-phase boxes are enough to keep a contact alive; whether the shapes
        // touch is left to update. A contact can therefore exist without touching, which is why
        // destroy checks before it reports an end.
        if (!m_broadPhase->testOverlap(fixtureA->m_proxy, fixtureB->m_proxy)) {
            destroy(c);
            continue;
        }

        c->update(m_contactListener);
    }
}

} // namespace kestrum::physics
