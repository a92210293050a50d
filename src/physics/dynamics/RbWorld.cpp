/*
 * Runs the simulation world: it keeps the bodies, joints and controllers in linked lists, advances
 * them step by step, and answers overlap and ray queries through the broad phase. A step refreshes
 * the contacts, gathers connected bodies into islands, solves these in batches, moves the
 * fixtures' proxies and then looks for new contacts; the continuous pass, when switched on,
 * follows with a sub-step from each impact. Both passes refill the same island object and use
 * marks on bodies, contacts and joints so that one island takes nothing twice. Destructions and
 * activity changes asked for at a bad moment are queued, and flushPending carries them out once
 * the world is no longer busy.
 */
#include "physics/dynamics/RbWorld.h"

#include <algorithm>

#include "physics/collision/RbDynamicTreeBroadPhase.h"
#include "physics/common/RbColor.h"
#include "physics/common/RbMath.h"
#include "physics/common/RbSettings.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbBodyDef.h"
#include "physics/dynamics/RbContactFilter.h"
#include "physics/dynamics/RbContactListener.h"
#include "physics/dynamics/RbDebugDraw.h"
#include "physics/dynamics/RbDebugGraphics.h"
#include "physics/dynamics/RbDestructionListener.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/dynamics/controllers/RbController.h"
#include "physics/joints/RbGearJoint.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbPulleyJoint.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbEdgeShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/runtime/TextError.h"

namespace kestrum::physics {

// Both switches are shared by all worlds, and the constructor sets them again. Creating a second
// world therefore puts them back to these values for the first one too.
bool RbWorld::m_warmStarting = true;
bool RbWorld::m_continuousPhysics = false;

namespace {
// Clears the lock however the step ends, so that an error thrown by a listener or an assertion
// inside the step does not leave the world refusing every later change.
struct LockGuard {
    // A reference to the world's own flag word, not a copy: the destructor takes out only the lock
    // bit, so a bit set during the step, such as e_newFixture, is still there afterwards.
    int& flags;
    explicit LockGuard(int& f) : flags(f) { flags |= RbWorld::e_locked; }
    ~LockGuard() { flags &= ~RbWorld::e_locked; }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
};

// Stores an item in a vector that keeps its length between uses while the caller counts the live
// entries itself. The index may be at most v.size(): one further and push_back would put the item
// in a lower slot than the caller believes.
template <typename T> void push(std::vector<T*>& v, size_t index, T* item)
{
    if (index < v.size())
        v[index] = item;
    else
        v.push_back(item);
}
} // namespace

RbWorld::RbWorld(const RbVec2& gravity, bool doSleep)
{
    m_warmStarting = true;
    m_continuousPhysics = false;
    m_allowSleep = doSleep;
    m_gravity = gravity;
    m_contactManager.m_world = this;
    // The ground body is an ordinary body made from the default definition. It counts in
    // m_bodyCount, and since createBody links at the head, it stays at the tail of the body list
    // until it is destroyed.
    m_groundBody = createBody(RbBodyDef{});
}

// The order matters: controllers let go of the bodies first, then the joints go while the bodies
// they link still exist, and the bodies go last. The destruction listener hears nothing of this,
// as the sayGoodbye calls belong to destroyBodyNow and destroyJointNow.
RbWorld::~RbWorld()
{
    // Every controller that knows this world lets go of it and of its bodies, listed or not (a
    // removed controller keeps its bodies, which are about to be freed).
    for (RbController* c : m_knownControllers) {
        c->clear();
        c->m_world = nullptr;
        c->m_prev = c->m_next = nullptr;
    }
    m_knownControllers.clear();
    m_controllerList = nullptr;
    // Bodies may still be held by a controller that is not in the known list. The inner loop ends
    // only because removeBody takes the entry out of the body's own list.
    for (RbBody* b = m_bodyList; b != nullptr; b = b->m_next) {
        while (b->m_controllerList != nullptr)
            b->m_controllerList->controller->removeBody(b);
    }
    for (RbJoint* j = m_jointList; j != nullptr;) {
        RbJoint* next = j->m_next;
        RbJoint::destroy(j);
        j = next;
    }
    for (RbBody* b = m_bodyList; b != nullptr;) {
        RbBody* next = b->m_next;
        delete b;
        b = next;
    }
}

void RbWorld::setContactFilter(RbContactFilter* filter)
{
    // A null filter means the shared default one, so a caller can undo its choice without having
    // to know that default. The listener below follows the same rule.
    m_contactManager.m_contactFilter = filter != nullptr ? filter : RbContactFilter::rb_defaultFilter;
}

void RbWorld::setContactListener(RbContactListener* listener)
{
    m_contactManager.m_contactListener = listener != nullptr ? listener : RbContactListener::rb_defaultListener;
}

int RbWorld::getProxyCount() const
{
    return m_contactManager.m_broadPhase->getProxyCount();
}

void RbWorld::validate() const
{
    m_contactManager.m_broadPhase->validate();
}

// --- Step -------------------------------------------------------------------------------------

void RbWorld::step(double dt, int velocityIterations, int positionIterations)
{
    // A step asked for from inside a step (a listener) would rebuild the islands under the running
    // solver: it is ignored.
    if (isLocked())
        return;
    // Left over from a step that an error cut short.
    flushPending();
    RbVec2::freePool();
    // Fixtures added since the last step have no contacts yet. Pairing them before collide lets
    // them touch, and be solved, in this very step.
    if (m_flags & e_newFixture) {
        m_contactManager.findNewContacts();
        m_flags &= ~e_newFixture;
    }
    {
        LockGuard lock(m_flags);

        m_step.velocityIterations = velocityIterations;
        m_step.positionIterations = positionIterations;
        m_step.dt = dt;
        m_step.inv_dt = dt > 0.0 ? 1.0 / dt : 0.0;
        // The ratio rescales the impulses remembered from the previous step to the new duration.
        // After a step of 1/60 s, a step of 1/30 s gives 60 * 1/30 = 2, so the warm start begins
        // with twice the impulse.
        m_step.dtRatio = m_inv_dt0 * dt;
        m_step.warmStarting = m_warmStarting;

        // Contacts are refreshed even when dt is 0. Such a step updates the touching state and
        // calls the solver for nothing.
        m_contactManager.collide();
        if (dt > 0.0)
            solve(m_step);
        if (m_continuousPhysics && dt > 0.0)
            solveTOI(m_step);
        // A step of zero duration leaves the stored inverse alone, so the next real step is still
        // scaled against the last real one and not against 0.
        if (dt > 0.0)
            m_inv_dt0 = m_step.inv_dt;
    }
    // What the listeners asked for during the step, now that no list is being walked.
    flushPending();
}

void RbWorld::clearForces()
{
    for (RbBody* b : m_bodySlots) {
        // Slots can be empty: a destroyed body may leave a gap that stays until solve compacts the
        // array.
        if (b == nullptr)
            continue;
        b->m_force.setZero();
        b->m_torque = 0.0;
    }
}

// --- Bodies and joints ------------------------------------------------------------------------

RbBody* RbWorld::createBody(const RbBodyDef& def)
{
    // During a step the answer is null, so a listener that creates bodies must check the result or
    // wait until the step is over.
    if (isLocked())
        return nullptr;
    auto* b = new RbBody(def, this);
    b->m_prev = nullptr;
    b->m_next = m_bodyList;
    if (m_bodyList != nullptr)
        m_bodyList->m_prev = b;
    m_bodyList = b;
    // The list grows at its head and the slots at their end, so the slots read from the back give
    // the order of the list. solve and synchronizeMovedBodies depend on the two staying in step.
    m_bodySlots.add(b);
    ++m_bodyCount;
    return b;
}

// A request made during a step is dropped, not queued, unlike one for a joint, and the caller has
// to ask again later. A request made while a deferring scope is open is queued once, however often
// it is repeated.
void RbWorld::destroyBody(RbBody* b)
{
    if (isLocked() || b == nullptr || b->m_destroying)
        return;
    if (m_deferDepth > 0) {
        if (std::find(m_pendingBodies.begin(), m_pendingBodies.end(), b) == m_pendingBodies.end())
            m_pendingBodies.push_back(b);
        return;
    }
    {
        // The scope has its own block because it must end before flushPending, which returns at
        // once while the world is busy. Requests that listeners make inside it are queued and then
        // carried out by that call.
        DeferScope scope(*this);
        destroyBodyNow(b);
    }
    flushPending();
}

void RbWorld::destroyBodyNow(RbBody* b)
{
    // Listener calls made from here on find the body going: they may not start its destruction
    // again, nor change its activity or fixtures. Each list is emptied from its head, since a
    // joint or contact further on may go with the one at hand (a gear with its coupled joint, a
    // joint whose both ends are this body).
    b->m_destroying = true;
    // Queue entries that name this body are removed first, or flushPending would later reach
    // through a pointer to freed memory. This also takes the entry at hand off the queue when
    // flushPending is the caller.
    std::erase_if(m_pendingActive, [b](const PendingActive& p) { return p.body == b; });
    std::erase(m_pendingBodies, b);

    while (b->m_jointList != nullptr) {
        RbJoint* j = b->m_jointList->joint;
        if (m_destructionListener != nullptr)
            m_destructionListener->sayGoodbyeJoint(j);
        destroyJointNow(j);
    }

    while (b->m_controllerList != nullptr)
        b->m_controllerList->controller->removeBody(b);

    // Contacts go before the fixtures because each contact refers to the two fixtures it joins.
    while (b->m_contactList != nullptr)
        m_contactManager.destroy(b->m_contactList->contact);

    while (b->m_fixtureList != nullptr) {
        RbFixture* f = b->m_fixtureList;
        // The listener sees the fixture while it is still linked and whole. Only then is it
        // unlinked, its proxy taken out of the broad phase, whose user data points back at the
        // fixture, and the fixture freed.
        if (m_destructionListener != nullptr)
            m_destructionListener->sayGoodbyeFixture(f);
        b->m_fixtureList = f->m_next;
        f->destroyProxy(m_contactManager.broadPhase());
        f->destroy();
        delete f;
    }
    b->m_fixtureCount = 0;

    if (b == m_groundBody) {
        // Pulleys measure their fixed points from the ground body: they keep them where they are.
        for (RbJoint* j = m_jointList; j != nullptr; j = j->m_next)
            if (j->m_type == RbJoint::e_pulleyJoint)
                static_cast<RbPulleyJoint*>(j)->letGoOfGround(b);
        m_groundBody = nullptr;
    }

    if (b->m_prev != nullptr)
        b->m_prev->m_next = b->m_next;
    if (b->m_next != nullptr)
        b->m_next->m_prev = b->m_prev;
    if (b == m_bodyList)
        m_bodyList = b->m_next;
    m_bodySlots.remove(b);
    --m_bodyCount;
    delete b;
}

RbJoint* RbWorld::createJoint(const RbJointDef& def)
{
    if (isLocked() || def.bodyA == nullptr || def.bodyB == nullptr)
        return nullptr;
    // RbJoint::create may yield null, in which case nothing has been linked or counted yet. The
    // joint's own bodies are read only after this call.
    RbJoint* j = RbJoint::create(def);
    if (j == nullptr)
        return nullptr;

    j->m_prev = nullptr;
    j->m_next = m_jointList;
    if (m_jointList != nullptr)
        m_jointList->m_prev = j;
    m_jointList = j;
    ++m_jointCount;

    RbBody* bodyA = j->m_bodyA;
    RbBody* bodyB = j->m_bodyB;
    // Each joint carries two edges, one for the list of each body, and an edge's other names the
    // body at the far end. The island walks go from body to body through these. With the same body
    // at both ends, the second edge is simply linked in front of the first.
    j->m_edgeA.joint = j;
    j->m_edgeA.other = bodyB;
    j->m_edgeA.prev = nullptr;
    j->m_edgeA.next = bodyA->m_jointList;
    if (bodyA->m_jointList != nullptr)
        bodyA->m_jointList->prev = &j->m_edgeA;
    bodyA->m_jointList = &j->m_edgeA;

    j->m_edgeB.joint = j;
    j->m_edgeB.other = bodyA;
    j->m_edgeB.prev = nullptr;
    j->m_edgeB.next = bodyB->m_jointList;
    if (bodyB->m_jointList != nullptr)
        bodyB->m_jointList->prev = &j->m_edgeB;
    bodyB->m_jointList = &j->m_edgeB;

    // The joint's own bodies (a gear joint replaces the definition's), as destroyJoint and
    // shouldCollide use them.
    if (!def.collideConnected) {
        // Contacts that already exist between the two bodies were accepted before the joint was
        // there, so they are marked to be filtered again. One body's list is enough, as a contact
        // between the two appears in both.
        for (RbContactEdge* edge = bodyB->m_contactList; edge != nullptr; edge = edge->next)
            if (edge->other == bodyA)
                edge->contact->flagForFiltering();
    }
    return j;
}

// Compares addresses and never reads through j, so destroyJoint can be given a pointer whose joint
// has already gone, for instance together with its body. The cost grows with the number of joints.
bool RbWorld::hasJoint(const RbJoint* j) const
{
    for (const RbJoint* k = m_jointList; k != nullptr; k = k->m_next)
        if (k == j)
            return true;
    return false;
}

void RbWorld::destroyJoint(RbJoint* j)
{
    if (j == nullptr || !hasJoint(j))
        return;
    // A joint's destruction is put off while the world is busy, in a step as well, because the
    // island and the solver still hold pointers to it. It is queued once only, since a second
    // entry would outlive the joint.
    if (isBusy()) {
        if (std::find(m_pendingJoints.begin(), m_pendingJoints.end(), j) == m_pendingJoints.end())
            m_pendingJoints.push_back(j);
        return;
    }
    {
        DeferScope scope(*this);
        destroyJointNow(j);
    }
    flushPending();
}

// Takes the joint out of the queue, the world's list and both bodies' lists, and then frees it.
// Gears that depend on it go first, by recursion, with a farewell to the listener. For j itself
// the caller decides: destroyBodyNow announces it, destroyJoint does not.
void RbWorld::destroyJointNow(RbJoint* j)
{
    std::erase(m_pendingJoints, j);
    // A gear reads its coupled joints in every step: it cannot outlive them.
    for (RbJoint* g = m_jointList; g != nullptr;) {
        // The next pointer is read before the recursive call, which frees g.
        RbJoint* next = g->m_next;
        if (g->m_type == RbJoint::e_gearJoint && static_cast<RbGearJoint*>(g)->couples(j)) {
            if (m_destructionListener != nullptr)
                m_destructionListener->sayGoodbyeJoint(g);
            destroyJointNow(g);
        }
        g = next;
    }

    // Copied now because it decides on the filtering at the end, when j no longer exists. The two
    // body pointers are copied for the same reason.
    const bool collideConnected = j->m_collideConnected;

    if (j->m_prev != nullptr)
        j->m_prev->m_next = j->m_next;
    if (j->m_next != nullptr)
        j->m_next->m_prev = j->m_prev;
    if (j == m_jointList)
        m_jointList = j->m_next;

    RbBody* bodyA = j->m_bodyA;
    RbBody* bodyB = j->m_bodyB;
    // A sleeping body would go on hanging where the joint held it, so both ends are woken to react
    // to its loss.
    bodyA->setAwake(true);
    bodyB->setAwake(true);

    // The edges are members of the joint itself. They must leave both body lists before the joint
    // is freed, or those lists would lead into freed memory.
    if (j->m_edgeA.prev != nullptr)
        j->m_edgeA.prev->next = j->m_edgeA.next;
    if (j->m_edgeA.next != nullptr)
        j->m_edgeA.next->prev = j->m_edgeA.prev;
    if (&j->m_edgeA == bodyA->m_jointList)
        bodyA->m_jointList = j->m_edgeA.next;
    j->m_edgeA.prev = j->m_edgeA.next = nullptr;

    if (j->m_edgeB.prev != nullptr)
        j->m_edgeB.prev->next = j->m_edgeB.next;
    if (j->m_edgeB.next != nullptr)
        j->m_edgeB.next->prev = j->m_edgeB.prev;
    if (&j->m_edgeB == bodyB->m_jointList)
        bodyB->m_jointList = j->m_edgeB.next;
    j->m_edgeB.prev = j->m_edgeB.next = nullptr;

    RbJoint::destroy(j);
    --m_jointCount;

    if (!collideConnected) {
        for (RbContactEdge* edge = bodyB->m_contactList; edge != nullptr; edge = edge->next)
            if (edge->other == bodyA)
                edge->contact->flagForFiltering();
    }
}

// Tells the caller whether the change has been dealt with. False means the world is idle and the
// caller applies it itself; true means it was queued, or dropped because the body is being
// destroyed. Repeated changes to one body are all kept and applied in order, so the last one
// decides.
bool RbWorld::deferActive(RbBody* body, bool flag)
{
    if (!isBusy())
        return false;
    if (!body->m_destroying)
        m_pendingActive.push_back({body, flag});
    return true;
}

void RbWorld::flushPending()
{
    if (isBusy())
        return;
    // While this scope is open, requests made by listeners join the queues instead of starting a
    // destruction within a destruction. The loop picks them up in a later round and ends only when
    // all three queues are empty.
    DeferScope scope(*this);
    for (;;) {
        if (!m_pendingActive.empty()) {
            // The entry is copied and erased before it is applied, since applyActive can lead to
            // code that adds to the same vector and moves its storage.
            const PendingActive p = m_pendingActive.front();
            m_pendingActive.erase(m_pendingActive.begin());
            p.body->applyActive(p.flag);
        } else if (!m_pendingJoints.empty()) {
            // The entry is not erased here: destroyJointNow removes the joint from the queue
            // itself, as destroyBodyNow does for a body. Without that this loop would meet the
            // same entry for ever.
            destroyJointNow(m_pendingJoints.front());
        } else if (!m_pendingBodies.empty()) {
            destroyBodyNow(m_pendingBodies.front());
        } else {
            break;
        }
    }
}

// --- Controllers ------------------------------------------------------------------------------

RbController* RbWorld::createController(RbController* controller)
{
    // Here a controller of another world is an error, while addController moves it over. Removal
    // alone does not end membership: m_world stays set until forgetController or the world's
    // destructor clears it.
    if (controller->m_world != nullptr && controller->m_world != this)
        throw rt::TextError("Controller can only be a member of one world");
    return addController(controller);
}

RbController* RbWorld::addController(RbController* controller)
{
    // Linking a controller that is already listed would close the list into a ring.
    for (RbController* c = m_controllerList; c != nullptr; c = c->m_next)
        if (c == controller)
            return controller;
    // Listed in another world, it leaves that world's list first: one pair of links serves one list.
    if (controller->m_world != nullptr && controller->m_world != this)
        controller->m_world->forgetController(controller);
    controller->m_next = m_controllerList;
    controller->m_prev = nullptr;
    if (m_controllerList != nullptr)
        m_controllerList->m_prev = controller;
    m_controllerList = controller;
    ++m_controllerCount;
    controller->m_world = this;
    // The known list outlasts removeController, so that the destructor can still reach a
    // controller that was taken off the active list. A controller added again is already in it and
    // is not entered twice.
    if (std::find(m_knownControllers.begin(), m_knownControllers.end(), controller) == m_knownControllers.end())
        m_knownControllers.push_back(controller);
    return controller;
}

void RbWorld::removeController(RbController* controller)
{
    bool listed = false;
    for (RbController* c = m_controllerList; c != nullptr && !listed; c = c->m_next)
        listed = c == controller;
    // The list is searched first because an unlisted controller has null links: unlinking it would
    // change no neighbour but would still lower the count.
    if (!listed)
        return;
    if (controller->m_prev != nullptr)
        controller->m_prev->m_next = controller->m_next;
    if (controller->m_next != nullptr)
        controller->m_next->m_prev = controller->m_prev;
    if (m_controllerList == controller)
        m_controllerList = controller->m_next;
    controller->m_prev = controller->m_next = nullptr;
    --m_controllerCount;
}

// Ends the tie with this world completely, where removeController only unlinks. After this the
// destructor no longer touches the controller.
void RbWorld::forgetController(RbController* controller)
{
    removeController(controller);
    std::erase(m_knownControllers, controller);
    if (controller->m_world == this)
        controller->m_world = nullptr;
}

// Releases the bodies and unlinks the controller but does not free the object, and neither does
// the world's destructor. Its memory remains the caller's concern.
void RbWorld::destroyController(RbController* controller)
{
    controller->clear();
    removeController(controller);
}

// --- Solve and the active area -----------------------------------------------------------------

RbWorld::BoundsSide RbWorld::sideOfBounds(const RbBody* b) const
{
    // Without an active area every body counts as touching it, so no body is put to sleep for its
    // place, and an inactive one is activated by startsIsland.
    if (!m_hasScreenBounds)
        return BoundsSide::touching;
    // The body's box starts at its position plus origin and extends by size. With an area from x =
    // 0 to 800, a box of width 50 at left = 790 is touching, since 840 >= 0 and 800 >= 790; at
    // left = 810 it is outside, since 800 < 810. Edges that just meet count as touching.
    const double left = b->m_xf.position.x + b->origin.x;
    const double top = b->m_xf.position.y + b->origin.y;
    const double right = left + b->size.x;
    const double bottom = top + b->size.y;
    // Each high edge (of the box or the area) against the low edge it faces on the other.
    const double faces[4][2] = {{right, m_aabb.lowerBound.x},
                                {bottom, m_aabb.lowerBound.y},
                                {m_aabb.upperBound.x, left},
                                {m_aabb.upperBound.y, top}};
    // Not simply the opposite of outside: with a NaN coordinate both high < low and high >= low
    // are false. The answer is then neither, and startsIsland changes no activity on account of
    // it.
    bool touching = true;
    for (const auto& [high, low] : faces) {
        if (high < low)
            return BoundsSide::outside;
        touching = touching && high >= low;
    }
    return touching ? BoundsSide::touching : BoundsSide::neither;
}

void RbWorld::solve(const RbTimeStep& step)
{
    // Controllers run before the islands are built, so forces they apply and bodies they wake take
    // part in this step.
    for (RbController* c = m_controllerList; c != nullptr; c = c->m_next)
        c->step(step);

    RbIsland& island = m_island;
    // The capacities are starting sizes and no limit here. A static body is entered once for each
    // island it touches: three separate boxes on one floor make six entries for four bodies, and
    // the arrays then grow.
    island.initialize(m_bodyCount, m_contactCount, m_jointCount, m_contactManager.m_contactListener, &m_contactSolver);

    // Every pass leaves the island flags clear behind it (contacts and joints after their island,
    // bodies in the closing loop), so the walk over every contact is needed only when the last
    // pass was cut short by an error.
    if (!m_islandFlagsClear) {
        for (RbBody* b = m_bodyList; b != nullptr; b = b->m_next)
            b->m_flags &= ~RbBody::e_islandFlag;
        for (RbContact* c = m_contactList; c != nullptr; c = c->m_next)
            c->m_flags &= ~RbContact::e_islandFlag;
        for (RbJoint* j = m_jointList; j != nullptr; j = j->m_next)
            j->m_islandFlag = false;
    }
    // Stays false until the pass has run to its end. If an error leaves the pass half done, the
    // next solve sees this and clears all the marks the slow way.
    m_islandFlagsClear = false;

    // Islands are gathered into batches and each batch is solved at once: the constraints of
    // different islands share no moving body, so the solver can work on several at a time, while
    // every body meets the same impulses in the same order as with one island at a time. The
    // batches are large enough for the solver to find pairs of constraints to solve side by side,
    // and small enough for its records to stay in the nearer caches.
    constexpr int k_batchContacts = 1024;
    island.clear();
    // Compacting may move the entries, so it has to come before the data pointer is taken. Nothing
    // is added during the pass, as createBody refuses while the world is locked.
    m_bodySlots.compact();
    // The seeds in the order of the body list: the body slots from the back.
    RbBody* const* bodySlots = m_bodySlots.data();
    for (ptrdiff_t i = static_cast<ptrdiff_t>(m_bodySlots.size()) - 1; i >= 0; --i) {
        if (i >= 8 && bodySlots[i - 8] != nullptr)
            __builtin_prefetch(bodySlots[i - 8]);
        RbBody* seed = bodySlots[i];
        // Moving bodies keep their mark until synchronizeMovedBodies, so a body already gathered
        // with an earlier seed does not start a second island. The mark is tested before
        // startsIsland because that call can change the body.
        if (seed == nullptr || (seed->m_flags & RbBody::e_islandFlag) || !startsIsland(seed))
            continue;
        gatherIsland(seed);
        // Checked only after a whole island has been gathered, as an island is not split. With
        // 1000 contacts waiting, an island of 300 more makes one batch of 1300. Islands without
        // contacts do not bring the limit nearer and may wait for the final call below.
        if (island.m_contactCount >= k_batchContacts) {
            island.solve(step, m_gravity, m_allowSleep);
            island.clear();
        }
    }
    if (island.getPartCount() > 0) {
        island.solve(step, m_gravity, m_allowSleep);
        island.clear();
    }

    // The stack keeps no body past the pass. The islands filled it from the front, so the slots
    // past the first empty one are empty already.
    for (RbBody*& slot : m_stack) {
        if (slot == nullptr)
            break;
        slot = nullptr;
    }
    synchronizeMovedBodies();
    m_islandFlagsClear = true;
    // Runs after the proxies have moved, so that pairs which have just come together are known
    // when the next step calls collide.
    m_contactManager.findNewContacts();
}

// More than a test: it wakes and activates a body that has come into the active area, and puts to
// sleep and deactivates one that has left it. applyActive is called directly, since the world is
// locked and the ordinary route would queue the change.
bool RbWorld::startsIsland(RbBody* seed)
{
    // The world's own activity changes, made between islands, take effect at once.
    if (!seed->isActive() && !seed->isAlwaysActive() && sideOfBounds(seed) == BoundsSide::touching) {
        seed->applyActive(true);
        seed->setAwake(true);
    }
    if (!seed->isAwake() || !seed->isActive())
        return false;
    // The pause and area tests hold for seeds only. gatherIsland applies neither, so such a body
    // can still be drawn in by a neighbour it touches or is joined to.
    if (seed->isPaused())
        return false;
    if (seed->m_type == RbBody::rb_staticBody)
        return false;
    if (!seed->isAlwaysActive() && sideOfBounds(seed) == BoundsSide::outside) {
        seed->setAwake(false);
        seed->applyActive(false);
        return false;
    }
    return true;
}

// Walks depth first from the seed over touching contacts and joints and appends what it finds to
// the batch as one part. The counts taken at the start mark where this island begins, because
// earlier islands of the batch lie in front of it.
void RbWorld::gatherIsland(RbBody* seed)
{
    RbIsland& island = m_island;
    const int bodyBegin = island.m_bodyCount;
    const int contactBegin = island.m_contactCount;
    const int jointBegin = island.m_jointCount;
    size_t stackSize = 0;
    push(m_stack, stackSize++, seed);
    // Bodies are marked when pushed, not when popped. A body that two neighbours can reach would
    // otherwise be on the stack, and in the island, twice.
    seed->m_flags |= RbBody::e_islandFlag;

    while (stackSize > 0) {
        RbBody* b = m_stack[--stackSize];
        island.addBody(b);
        // A sleeping body reached from an awake one must move with it, so it is woken here.
        if (!b->isAwake())
            b->setAwake(true);
        // A static body belongs to the island but passes nothing on. Otherwise everything resting
        // on the same floor would become a single island and could sleep only together.
        if (b->m_type == RbBody::rb_staticBody)
            continue;

        // One test for the four flags: not yet in an island, no sensor, enabled and touching.
        constexpr int k_walkFlags = RbContact::e_islandFlag | RbContact::e_sensorFlag | RbContact::e_enabledFlag |
                                    RbContact::e_touchingFlag;
        // After masking, only enabled and touching may remain. A sensor, or a contact already
        // taken, leaves an extra bit, and a disabled or separated one lacks a bit, so a single
        // comparison rejects all four cases.
        constexpr int k_walkable = RbContact::e_enabledFlag | RbContact::e_touchingFlag;
        // The links, read from the back, give the contacts in the order of the body's list; each
        // contact and other body lies elsewhere, so all of them are asked for before the first is read.
        const RbContactLink* links = b->m_contactLinks;
        for (int k = b->m_contactLinkCount; k-- > 0;) {
            __builtin_prefetch(&links[k].contact->m_flags);
            RbBody* other = links[k].other;
            __builtin_prefetch(other);
            __builtin_prefetch(&other->m_linkStore[0]);
            __builtin_prefetch(&other->m_linkStore[RbBody::k_linkStoreSize - 1]);
        }
        for (int k = b->m_contactLinkCount; k-- > 0;) {
            RbContact* contact = links[k].contact;
            if ((contact->m_flags & k_walkFlags) != k_walkable)
                continue;
            // The contact is added before the other body's mark is looked at: between two bodies
            // already in the island it closes a loop and still has to be solved.
            island.addContact(contact);
            contact->m_flags |= RbContact::e_islandFlag;
            RbBody* other = links[k].other;
            if (other->m_flags & RbBody::e_islandFlag)
                continue;
            push(m_stack, stackSize++, other);
            other->m_flags |= RbBody::e_islandFlag;
            // The pushed body's links are asked for now (unless they lie within it, asked for
            // above), so that they are at hand when it is popped.
            if (other->m_contactLinks != other->m_linkStore)
                __builtin_prefetch(other->m_contactLinks);
        }

        for (RbJointEdge* jn = b->m_jointList; jn != nullptr; jn = jn->next) {
            if (jn->joint->m_islandFlag)
                continue;
            RbBody* other = jn->other;
            // A joint to an inactive body is left out without a mark, as that body takes no part
            // in the step.
            if (!other->isActive())
                continue;
            island.addJoint(jn->joint);
            jn->joint->m_islandFlag = true;
            if (other->m_flags & RbBody::e_islandFlag)
                continue;
            push(m_stack, stackSize++, other);
            other->m_flags |= RbBody::e_islandFlag;
        }
    }

    // The island is complete: its static bodies may join the next one, and its contacts and
    // joints, which no later walk can reach again, lose their marks now.
    for (int i = bodyBegin; i < island.m_bodyCount; ++i) {
        RbBody* b = island.m_bodies[static_cast<size_t>(i)];
        if (b->m_type == RbBody::rb_staticBody)
            b->m_flags &= ~RbBody::e_islandFlag;
    }
    for (int i = contactBegin; i < island.m_contactCount; ++i)
        island.m_contacts[static_cast<size_t>(i)]->m_flags &= ~RbContact::e_islandFlag;
    for (int i = jointBegin; i < island.m_jointCount; ++i)
        island.m_joints[static_cast<size_t>(i)]->m_islandFlag = false;
    island.endPart();
}

void RbWorld::synchronizeMovedBodies()
{
    // In the order of the body list, as the proxies' moves are buffered in it. A body's fixtures
    // and their shapes and proxies lie apart: they are asked for in stages ahead.
    RbBody* const* bodySlots = m_bodySlots.data();
    for (ptrdiff_t i = static_cast<ptrdiff_t>(m_bodySlots.size()) - 1; i >= 0; --i) {
        // Each stage reads what an earlier one asked for. At i = 20 the body in slot 12 is
        // requested, then the fixture of the body in slot 16, then the shape and proxy of the one
        // in slot 18. Prefetches are only hints, so the result does not depend on these distances.
        if (i >= 8 && bodySlots[i - 8] != nullptr) {
            __builtin_prefetch(bodySlots[i - 8]);
            __builtin_prefetch(&bodySlots[i - 8]->m_sweep);
        }
        if (i >= 4 && bodySlots[i - 4] != nullptr && bodySlots[i - 4]->m_fixtureList != nullptr)
            __builtin_prefetch(bodySlots[i - 4]->m_fixtureList);
        if (i >= 2 && bodySlots[i - 2] != nullptr) {
            if (const RbFixture* f = bodySlots[i - 2]->m_fixtureList; f != nullptr) {
                __builtin_prefetch(f->m_shape.get());
                __builtin_prefetch(f->m_proxy);
            }
        }
        RbBody* b = bodySlots[i];
        if (b == nullptr)
            continue;
        // Cleared before the tests below, so that skipped bodies lose their mark as well. solve
        // relies on this when it declares the flags clear.
        b->m_flags &= ~RbBody::e_islandFlag;
        if (!b->isAwake() || !b->isActive() || b->m_type == RbBody::rb_staticBody)
            continue;
        b->synchronizeFixtures();
    }
}

// --- Continuous pass --------------------------------------------------------------------------

void RbWorld::solveTOI(const RbTimeStep& step)
{
    RbIsland& island = m_island;
    // Here the contact and joint capacities are real limits: gatherImpactIsland stops adding once
    // they are reached.
    island.initialize(m_bodyCount, RbSettings::rb_maxTOIContactsPerIsland, RbSettings::rb_maxTOIJointsPerIsland,
                      m_contactManager.m_contactListener, &m_contactSolver);

    for (RbBody* b = m_bodyList; b != nullptr; b = b->m_next) {
        b->m_flags &= ~RbBody::e_islandFlag;
        // t0 is the fraction of the step a sweep has already used up, so every body starts the
        // pass at 0. The cached impact times below are dropped for the same reason: they belong to
        // the previous step.
        b->m_sweep.t0 = 0.0;
    }
    for (RbContact* c = m_contactList; c != nullptr; c = c->m_next)
        c->m_flags &= ~(RbContact::e_islandFlag | RbContact::e_toiFlag);
    for (RbJoint* j = m_jointList; j != nullptr; j = j->m_next)
        j->m_islandFlag = false;

    for (;;) {
        // Each round handles the earliest remaining impact, moves the bodies around it to the end
        // of the step and searches again, because their new paths can bring other impacts.
        double minTOI = 1.0;
        RbContact* minContact = firstImpact(minTOI);
        if (minContact == nullptr || 1.0 < minTOI)
            break;

        RbBody* bA = minContact->m_fixtureA->m_body;
        RbBody* bB = minContact->m_fixtureB->m_body;
        // Saved because the contact's update may show that there is nothing to solve, and the two
        // bodies must then return to their paths as if they had not been advanced.
        const RbSweep backupA = bA->m_sweep;
        const RbSweep backupB = bB->m_sweep;
        bA->advance(minTOI);
        bB->advance(minTOI);

        minContact->update(m_contactManager.m_contactListener);
        minContact->m_flags &= ~RbContact::e_toiFlag;

        // The listener may have disabled the contact during update. firstImpact passes over
        // sensors and disabled contacts, so the next round does not choose this one again.
        if (minContact->isSensor() || !minContact->isEnabled()) {
            bA->m_sweep = backupA;
            bB->m_sweep = backupB;
            bA->synchronizeTransform();
            bB->synchronizeTransform();
            continue;
        }
        if (!minContact->isTouching())
            continue;

        island.clear();
        // The seed has to be dynamic, because the walk goes on only from dynamic bodies. One of
        // the two is sure to be, as firstImpact computes a time only for a pair with an awake
        // dynamic body.
        gatherImpactIsland(bA->m_type == RbBody::rb_dynamicBody ? bA : bB, minTOI);

        m_subStep.warmStarting = false;
        // The sub-step covers what is left after the impact: with dt = 0.02 and an impact at 0.25
        // it lasts 0.75 * 0.02 = 0.015. The division below does not meet zero, since firstImpact
        // returns a contact only for a time below 1.
        m_subStep.dt = (1.0 - minTOI) * step.dt;
        m_subStep.inv_dt = 1.0 / m_subStep.dt;
        m_subStep.dtRatio = 0.0;
        m_subStep.velocityIterations = step.velocityIterations;
        m_subStep.positionIterations = step.positionIterations;
        island.solveTOI(m_subStep);

        releaseImpactIsland();
        m_contactManager.findNewContacts();
    }
}

// Returns the contact with the earliest impact and its time as a fraction of the whole step, or
// null with minTOI at 1. Times are cached behind e_toiFlag, so a later round recomputes only the
// contacts whose flag was cleared in between.
RbContact* RbWorld::firstImpact(double& minTOI)
{
    RbContact* minContact = nullptr;
    minTOI = 1.0;
    for (RbContact* c = m_contactList; c != nullptr; c = c->m_next) {
        if (c->isSensor() || !c->isEnabled() || !c->isContinuous())
            continue;
        double toi = 1.0;
        if (c->m_flags & RbContact::e_toiFlag) {
            toi = c->m_toi;
        } else {
            RbBody* bA = c->m_fixtureA->m_body;
            RbBody* bB = c->m_fixtureB->m_body;
            const bool movingA = bA->m_type == RbBody::rb_dynamicBody && bA->isAwake();
            const bool movingB = bB->m_type == RbBody::rb_dynamicBody && bB->isAwake();
            if (!movingA && !movingB)
                continue;

            // An earlier sub-step can leave the two sweeps starting at different times. The one
            // that lags is advanced to the later start, since the impact time is computed over one
            // interval common to both.
            double t0 = bA->m_sweep.t0;
            if (bA->m_sweep.t0 < bB->m_sweep.t0) {
                t0 = bB->m_sweep.t0;
                bA->m_sweep.advance(t0);
            } else if (bB->m_sweep.t0 < bA->m_sweep.t0) {
                bB->m_sweep.advance(t0);
            }
            toi = c->computeTOI(bA->m_sweep, bB->m_sweep);
            RbSettings::rbAssert(0.0 <= toi && toi <= 1.0);
            // Turns a fraction of the remaining interval into one of the whole step. From t0 =
            // 0.5, a result of 0.4 becomes 0.6 * 0.5 + 0.4 = 0.7, which is 0.4 of the way from 0.5
            // to 1. Results of exactly 0 or 1 are kept as they are.
            if (toi > 0.0 && toi < 1.0)
                toi = RbMath::min((1.0 - toi) * t0 + toi, 1.0);
            c->m_toi = toi;
            c->m_flags |= RbContact::e_toiFlag;
        }
        // The strict comparison leaves out a time of 1, which is where minTOI starts, and on a tie
        // keeps the contact met first in the list.
        if (RbMath::MIN_VALUE < toi && toi < minTOI) {
            minContact = c;
            minTOI = toi;
        }
    }
    return minContact;
}

// Walks breadth first, so that when the capacity runs out, the contacts nearest the impact have
// been taken. The queue does not wrap round: queueStart only grows, and queueStart + queueSize is
// the number of bodies entered so far, hence the next free slot.
void RbWorld::gatherImpactIsland(RbBody* seed, double minTOI)
{
    RbIsland& island = m_island;
    size_t queueStart = 0, queueSize = 0;
    push(m_queue, queueStart + queueSize++, seed);
    seed->m_flags |= RbBody::e_islandFlag;

    auto enqueue = [&](RbBody* other) {
        if (other->m_flags & RbBody::e_islandFlag)
            return;
        // Every moving body in the island must stand at the moment of impact, because the sub-step
        // moves them all by the same remaining time.
        if (other->m_type != RbBody::rb_staticBody) {
            other->advance(minTOI);
            other->setAwake(true);
        }
        push(m_queue, queueStart + queueSize++, other);
        other->m_flags |= RbBody::e_islandFlag;
    };

    while (queueSize > 0) {
        RbBody* b = m_queue[queueStart++];
        --queueSize;
        island.addBody(b);
        if (!b->isAwake())
            b->setAwake(true);
        // Kinematic bodies also end the walk here, unlike in gatherIsland, which goes on through
        // them.
        if (b->m_type != RbBody::rb_dynamicBody)
            continue;

        const RbContactLink* links = b->m_contactLinks;
        for (int k = b->m_contactLinkCount; k-- > 0;) {
            if (island.m_contactCount == island.m_contactCapacity)
                break;
            RbContact* contact = links[k].contact;
            if (contact->m_flags & RbContact::e_islandFlag)
                continue;
            if (contact->isSensor() || !contact->isEnabled() || !contact->isTouching())
                continue;
            island.addContact(contact);
            contact->m_flags |= RbContact::e_islandFlag;
            enqueue(links[k].other);
        }
        for (RbJointEdge* jEdge = b->m_jointList; jEdge != nullptr; jEdge = jEdge->next) {
            // A full island only ends the adding of joints; bodies still in the queue are entered
            // all the same.
            if (island.m_jointCount == island.m_jointCapacity)
                continue;
            RbJoint* joint = jEdge->joint;
            if (joint->m_islandFlag)
                continue;
            if (!jEdge->other->isActive())
                continue;
            island.addJoint(joint);
            joint->m_islandFlag = true;
            enqueue(jEdge->other);
        }
    }
}

// Clears the marks so that the next round can gather these bodies again, and moves the proxies of
// the dynamic ones to their new place.
void RbWorld::releaseImpactIsland()
{
    RbIsland& island = m_island;
    for (int i = 0; i < island.m_bodyCount; ++i) {
        RbBody* b = island.m_bodies[static_cast<size_t>(i)];
        b->m_flags &= ~RbBody::e_islandFlag;
        if (!b->isAwake() || b->m_type != RbBody::rb_dynamicBody)
            continue;
        b->synchronizeFixtures();
        // The body's path has changed, so the cached time of each of its contacts is out of date,
        // including those with bodies outside the island. firstImpact computes them afresh.
        for (RbContactEdge* cEdge = b->m_contactList; cEdge != nullptr; cEdge = cEdge->next)
            cEdge->contact->m_flags &= ~RbContact::e_toiFlag;
    }
    for (int i = 0; i < island.m_contactCount; ++i)
        island.m_contacts[static_cast<size_t>(i)]->m_flags &= ~(RbContact::e_islandFlag | RbContact::e_toiFlag);
    for (int i = 0; i < island.m_jointCount; ++i)
        island.m_joints[static_cast<size_t>(i)]->m_islandFlag = false;
}

// --- Queries ----------------------------------------------------------------------------------

void RbWorld::queryAABB(const QueryCallback& callback, const RbAABB& aabb)
{
    // Held for the whole walk, because the callback runs while the tree is being traversed. The
    // other queries do the same.
    QueryScope scope(*this);
    const RbDynamicTreeBroadPhase& bp = *m_contactManager.m_broadPhase;
    // Candidates are chosen by their broad-phase boxes alone, so a reported fixture's shape need
    // not overlap the area itself. An empty callback raises the error only once a candidate is
    // found; a query that meets nothing passes without it.
    bp.query(
        [&](RbDynamicTreeNode* proxy) {
            if (!callback)
                throw rt::TextError("Null Function Pointer");
            return callback(static_cast<RbFixture*>(bp.getUserData(proxy)));
        },
        aabb);
}

void RbWorld::queryPoint(const QueryCallback& callback, const RbVec2& p)
{
    QueryScope scope(*this);
    // The tree is searched with boxes, so the point is widened to a small one with sides of twice
    // the slop. The exact point is then tested against each candidate's shape.
    const double slop = RbSettings::rb_linearSlop;
    const RbAABB aabb{{p.x - slop, p.y - slop}, {p.x + slop, p.y + slop}};
    const RbDynamicTreeBroadPhase& bp = *m_contactManager.m_broadPhase;
    bp.query(
        [&](RbDynamicTreeNode* proxy) {
            auto* fixture = static_cast<RbFixture*>(bp.getUserData(proxy));
            // Returning true here means go on with the next candidate; the callback is asked only
            // about fixtures that contain the point.
            if (!fixture->testPoint(p))
                return true;
            if (!callback)
                throw rt::TextError("Null Function Pointer");
            return callback(fixture);
        },
        aabb);
}

void RbWorld::queryShape(const QueryCallback& callback, const RbShape& shape, const RbTransform* transform)
{
    QueryScope scope(*this);
    // A null transform means that the shape's coordinates are already world coordinates.
    RbTransform identity;
    identity.setIdentity();
    const RbTransform& xf = transform != nullptr ? *transform : identity;
    RbAABB aabb;
    shape.computeAABB(aabb, xf);
    const RbDynamicTreeBroadPhase& bp = *m_contactManager.m_broadPhase;
    bp.query(
        [&](RbDynamicTreeNode* proxy) {
            auto* fixture = static_cast<RbFixture*>(bp.getUserData(proxy));
            if (!RbShape::testOverlap(shape, xf, *fixture->m_shape, fixture->m_body->m_xf))
                return true;
            if (!callback)
                throw rt::TextError("Null Function Pointer");
            return callback(fixture);
        },
        aabb);
}

void RbWorld::rayCast(const RayCastCallback& callback, const RbVec2& start, const RbVec2& end)
{
    QueryScope scope(*this);
    const RbDynamicTreeBroadPhase& bp = *m_contactManager.m_broadPhase;
    RbRayCastOutput output;
    const RbRayCastInput input(start, end, 1.0);
    bp.rayCast(
        [&](const RbRayCastInput& in, RbDynamicTreeNode* proxy) {
            auto* fixture = static_cast<RbFixture*>(bp.getUserData(proxy));
            // On a miss the current maximum fraction is handed back, which leaves the length of
            // the ray as it was.
            if (!fixture->rayCast(output, input))
                return in.maxFraction;
            const double fraction = output.fraction;
            // The fraction runs from 0 at start to 1 at end: from (0, 0) to (10, 0), a fraction of
            // 0.25 gives the point (2.5, 0).
            const RbVec2 point{(1.0 - fraction) * start.x + fraction * end.x,
                               (1.0 - fraction) * start.y + fraction * end.y};
            if (!callback)
                throw rt::TextError("Null Function Pointer");
            return callback(fixture, point, output.normal, fraction);
        },
        input);
}

std::vector<RbFixture*> RbWorld::rayCastAll(const RbVec2& start, const RbVec2& end)
{
    std::vector<RbFixture*> result;
    rayCast(
        [&](RbFixture* fixture, const RbVec2&, const RbVec2&, double) {
            result.push_back(fixture);
            // Returning 1 keeps the ray at full length, so a hit does not hide those behind it.
            // The fixtures come in the order in which the tree is walked, not by distance.
            return 1.0;
        },
        start, end);
    return result;
}

RbFixture* RbWorld::rayCastOne(const RbVec2& start, const RbVec2& end)
{
    RbFixture* result = nullptr;
    rayCast(
        [&](RbFixture* fixture, const RbVec2&, const RbVec2&, double fraction) {
            result = fixture;
            return fraction;
        },
        start, end);
    return result;
}

void RbWorld::setBroadPhase(std::unique_ptr<RbDynamicTreeBroadPhase> broadPhase)
{
    if (broadPhase == nullptr)
        return;
    // The old broad phase is held until the function returns, because the loop below still reads
    // each fixture's box from it.
    std::unique_ptr<RbDynamicTreeBroadPhase> old = std::move(m_contactManager.m_broadPhase);
    m_contactManager.m_broadPhase = std::move(broadPhase);
    // The old broad phase goes away with its proxies, so every fixture must move (a fixture left
    // behind would keep a dead handle).
    for (RbBody* b = m_bodyList; b != nullptr; b = b->m_next) {
        for (RbFixture* f = b->m_fixtureList; f != nullptr; f = f->m_next) {
            // A fixture without a proxy was not in the old broad phase and is not entered in the
            // new one either.
            if (f->m_proxy == nullptr)
                continue;
            f->m_proxy = m_contactManager.m_broadPhase->createProxy(old->getFatAABB(f->m_proxy), f);
        }
    }
}

// --- Debug drawing ----------------------------------------------------------------------------

void RbWorld::drawDebugData()
{
    // The other drawing methods use m_debugDraw without a test of their own, so this one must
    // stand in front of them.
    if (m_debugDraw == nullptr)
        return;
    if (m_debugDraw->m_sprite != nullptr)
        m_debugDraw->m_sprite->clear();
    const int flags = m_debugDraw->getFlags();
    RbColor color(0, 0, 0);

    if (flags & RbDebugDraw::e_shapeBit) {
        for (RbBody* b = m_bodyList; b != nullptr; b = b->m_next) {
            for (RbFixture* f = b->m_fixtureList; f != nullptr; f = f->m_next) {
                // The first match decides the colour: an inactive static body is drawn as
                // inactive, and sleep is shown only for dynamic bodies.
                if (!b->isActive())
                    color.set(0.5, 0.5, 0.3);
                else if (b->m_type == RbBody::rb_staticBody)
                    color.set(0.5, 0.9, 0.5);
                else if (b->m_type == RbBody::rb_kinematicBody)
                    color.set(0.5, 0.5, 0.9);
                else if (!b->isAwake())
                    color.set(0.6, 0.6, 0.6);
                else
                    color.set(0.9, 0.7, 0.7);
                drawShape(*f->m_shape, b->m_xf, color);
            }
        }
    }
    if (flags & RbDebugDraw::e_jointBit) {
        for (RbJoint* j = m_jointList; j != nullptr; j = j->m_next)
            drawJoint(*j);
    }
    if (flags & RbDebugDraw::e_controllerBit) {
        for (RbController* c = m_controllerList; c != nullptr; c = c->m_next)
            c->draw(m_debugDraw);
    }
    if (flags & RbDebugDraw::e_pairBit) {
        color.set(0.3, 0.9, 0.9);
        for (RbContact* c = m_contactList; c != nullptr; c = c->m_next)
            m_debugDraw->drawSegment(c->m_fixtureA->getAABB().getCenter(), c->m_fixtureB->getAABB().getCenter(), color);
    }
    if (flags & RbDebugDraw::e_aabbBit) {
        const RbDynamicTreeBroadPhase& bp = *m_contactManager.m_broadPhase;
        for (RbBody* b = m_bodyList; b != nullptr; b = b->m_next) {
            if (!b->isActive())
                continue;
            for (RbFixture* f = b->m_fixtureList; f != nullptr; f = f->m_next) {
                if (f->m_proxy == nullptr)
                    continue;
                const RbAABB& box = bp.getFatAABB(f->m_proxy);
                // The corners go round the box in order; any other sequence would make the outline
                // cross itself.
                const RbVec2 vs[4] = {{box.lowerBound.x, box.lowerBound.y},
                                      {box.upperBound.x, box.lowerBound.y},
                                      {box.upperBound.x, box.upperBound.y},
                                      {box.lowerBound.x, box.upperBound.y}};
                m_debugDraw->drawPolygon(vs, 4, color);
            }
        }
    }
    if (flags & RbDebugDraw::e_centerOfMassBit) {
        // Combines the centre of mass with the body's rotation, since the body's own transform is
        // placed at its position, which can lie elsewhere.
        for (RbBody* b = m_bodyList; b != nullptr; b = b->m_next)
            m_debugDraw->drawTransform(RbTransform(b->m_sweep.c, b->m_xf.R));
    }
}

void RbWorld::drawShape(const RbShape& shape, const RbTransform& xf, const RbColor& color)
{
    switch (shape.getType()) {
    case RbShape::e_circleShape: {
        const auto& circle = static_cast<const RbCircleShape&>(shape);
        // The rotated x axis is passed along so that the turning of a circle can be seen.
        m_debugDraw->drawSolidCircle(xf.multiply(circle.m_p), circle.m_radius, xf.R.col1, color);
        break;
    }
    case RbShape::e_polygonShape: {
        const auto& poly = static_cast<const RbPolygonShape&>(shape);
        // The shape keeps its vertices in the body's coordinates, so world copies are made for
        // drawing and the shape itself stays unchanged.
        std::vector<RbVec2> vertices(static_cast<size_t>(poly.getVertexCount()));
        for (int i = 0; i < poly.getVertexCount(); ++i)
            vertices[static_cast<size_t>(i)] = xf.multiply(poly.m_vertices[static_cast<size_t>(i)]);
        m_debugDraw->drawSolidPolygon(vertices.data(), poly.getVertexCount(), color);
        break;
    }
    case RbShape::e_edgeShape: {
        const auto& edge = static_cast<const RbEdgeShape&>(shape);
        m_debugDraw->drawSegment(xf.multiply(edge.getVertex1()), xf.multiply(edge.getVertex2()), color);
        break;
    }
    default:
        break;
    }
}

void RbWorld::drawJoint(const RbJoint& joint)
{
    static const RbColor s_jointColor(0.5, 0.8, 0.8);
    const RbBody* bodyA = joint.getBodyA();
    const RbBody* bodyB = joint.getBodyB();
    const RbVec2 x1 = bodyA->m_xf.position;
    const RbVec2 x2 = bodyB->m_xf.position;
    const RbVec2 p1 = joint.getAnchorA();
    const RbVec2 p2 = joint.getAnchorB();
    switch (joint.getType()) {
    case RbJoint::e_distanceJoint:
    case RbJoint::e_mouseJoint:
        m_debugDraw->drawSegment(p1, p2, s_jointColor);
        break;
    // A pulley is drawn as its two rope sections, each from a ground anchor to the anchor on its
    // body, and the line between the ground anchors.
    case RbJoint::e_pulleyJoint: {
        const RbVec2 s1 = joint.getGroundAnchorA();
        const RbVec2 s2 = joint.getGroundAnchorB();
        m_debugDraw->drawSegment(s1, p1, s_jointColor);
        m_debugDraw->drawSegment(s2, p2, s_jointColor);
        m_debugDraw->drawSegment(s1, s2, s_jointColor);
        break;
    }
    default:
        // The line from a body's position to its anchor is left out for the ground body, whose
        // position says nothing about where the joint is.
        if (bodyA != m_groundBody)
            m_debugDraw->drawSegment(x1, p1, s_jointColor);
        m_debugDraw->drawSegment(p1, p2, s_jointColor);
        if (bodyB != m_groundBody)
            m_debugDraw->drawSegment(x2, p2, s_jointColor);
        break;
    }
}

} // namespace kestrum::physics
