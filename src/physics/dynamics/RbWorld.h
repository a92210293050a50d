// The rigid-body world of one scene. It owns its bodies (and through them their fixtures), its
// joints and, through its contact manager, every contact; controllers, listeners, the filter and
// the debug drawer are borrowed. Not re-entrant: one world step at a time, on one thread. Changes
// asked for by listener code while the world walks its lists wait until the walk is over.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "physics/collision/RbAABB.h"
#include "physics/common/RbSlotArray.h"
#include "physics/common/RbTransform.h"
#include "physics/contacts/RbContactSolver.h"
#include "physics/dynamics/RbContactManager.h"
#include "physics/dynamics/RbIsland.h"
#include "physics/dynamics/RbTimeStep.h"

namespace kestrum::physics {

class RbBody;
class RbColor;
class RbContact;
class RbContactFilter;
class RbContactListener;
class RbController;
class RbDebugDraw;
class RbDestructionListener;
class RbFixture;
class RbJoint;
class RbShape;
struct RbBodyDef;
struct RbJointDef;

class RbWorld {
public:
    static constexpr int e_newFixture = 1;
    static constexpr int e_locked = 2;

    /// Class-wide: copied into every time step. Every new world sets it back to true.
    static bool m_warmStarting;
    /// Class-wide: whether step runs the continuous pass. Every new world sets it back to false.
    static bool m_continuousPhysics;

    /// A world with gravity (physics units per second squared) whose islands may sleep when
    /// doSleep is true. It holds one static ground body.
    RbWorld(const RbVec2& gravity, bool doSleep);
    RbWorld(const RbWorld&) = delete;
    RbWorld& operator=(const RbWorld&) = delete;
    /// Frees every body, fixture, joint and contact; listeners hear nothing.
    ~RbWorld();

    /// Advances the world by dt seconds. If anything thrown inside the step escapes (a listener's
    /// error, a failed assertion), the world is unlocked before it propagates. Ignored while locked.
    void step(double dt, int velocityIterations, int positionIterations);
    /// Zeroes every body's force and torque.
    void clearForces();

    /// A new body owned by the world; null while the world is locked.
    RbBody* createBody(const RbBodyDef& def);
    /// Destroys the body with its joints, contacts and fixtures; nothing while locked. Asked for by a
    /// listener while another destruction reports to the listeners, it waits until that one is done.
    void destroyBody(RbBody* body);
    /// A new joint owned by the world; null when no joint kind serves the definition's type, when a
    /// body is missing, or while the world is locked (the island solver walks the joint lists).
    RbJoint* createJoint(const RbJointDef& def);
    /// Destroys a joint of this world and wakes its bodies; gear joints that couple it go first
    /// (the destruction listener hears of them). Asked for while the world is busy (a step, or a
    /// destruction reporting to the listeners), the joint stays until the world is done; a joint
    /// that is not in this world's list is left alone.
    void destroyJoint(RbJoint* joint);

    /// Links a controller (borrowed); throws "Controller can only be a member of one world" for a
    /// controller of another world.
    RbController* createController(RbController* controller);
    /// Links a controller without the world test; one already listed stays listed once.
    RbController* addController(RbController* controller);
    /// Unlinks a controller (it keeps its bodies and its world).
    void removeController(RbController* controller);
    /// Detaches the controller's bodies and unlinks it.
    void destroyController(RbController* controller);

    [[nodiscard]] const RbVec2& getGravity() const { return m_gravity; }
    void setGravity(const RbVec2& gravity) { m_gravity = gravity; }
    /// The active area (physics units), rewritten in place by the engine before each step.
    [[nodiscard]] RbAABB& getScreenBounds() { return m_aabb; }
    void setScreenBounds(const RbAABB& aabb)
    {
        m_aabb = aabb;
        m_hasScreenBounds = true;
    }
    /// Until a box is set, every body counts as inside the active area.
    [[nodiscard]] bool hasScreenBounds() const { return m_hasScreenBounds; }
    [[nodiscard]] bool isLocked() const { return (m_flags & e_locked) != 0; }
    /// Locked, or reporting a destruction to the listeners: joint destruction and body activation
    /// asked for now are carried out when the world is done (see deferActive).
    [[nodiscard]] bool isBusy() const { return isLocked() || m_deferDepth > 0; }
    /// For RbBody::setActive: while the world is busy, keeps the request for later and returns true.
    bool deferActive(RbBody* body, bool flag);
    static void setWarmStarting(bool flag) { m_warmStarting = flag; }
    static void setContinuousPhysics(bool flag) { m_continuousPhysics = flag; }
    void setContactFilter(RbContactFilter* filter);
    void setContactListener(RbContactListener* listener);
    void setDestructionListener(RbDestructionListener* listener) { m_destructionListener = listener; }
    void setDebugDraw(RbDebugDraw* debugDraw) { m_debugDraw = debugDraw; }
    RbDebugDraw* getDebugDraw() const { return m_debugDraw; }

    [[nodiscard]] RbBody* getBodyList() const { return m_bodyList; }
    [[nodiscard]] int getBodyCount() const { return m_bodyCount; }
    [[nodiscard]] RbJoint* getJointList() const { return m_jointList; }
    [[nodiscard]] int getJointCount() const { return m_jointCount; }
    [[nodiscard]] RbContact* getContactList() const { return m_contactList; }
    [[nodiscard]] int getContactCount() const { return m_contactCount; }
    [[nodiscard]] RbController* getControllerList() const { return m_controllerList; }
    [[nodiscard]] int getControllerCount() const { return m_controllerCount; }
    [[nodiscard]] RbBody* getGroundBody() const { return m_groundBody; }
    [[nodiscard]] int getProxyCount() const;

    // --- Queries ----------------------------------------------------------------------------
    // While a query's callback runs the world is busy: bodies, joints and activity changes it asks
    // for wait until the query is over (the broad phase is being walked), and fixtures stay.
    using QueryCallback = std::function<bool(RbFixture*)>;
    /// callback(fixture, point, normal, fraction) -> the fraction to clip the cast to; 0 stops.
    using RayCastCallback = std::function<double(RbFixture*, const RbVec2&, const RbVec2&, double)>;
    /// Every fixture whose fat box overlaps aabb, until the callback says false.
    void queryAABB(const QueryCallback& callback, const RbAABB& aabb);
    /// Every fixture containing the point.
    void queryPoint(const QueryCallback& callback, const RbVec2& p);
    /// Every fixture overlapping the shape placed by transform (null: identity).
    void queryShape(const QueryCallback& callback, const RbShape& shape, const RbTransform* transform);
    /// Every fixture the segment start -> end hits, in the broad phase's order.
    void rayCast(const RayCastCallback& callback, const RbVec2& start, const RbVec2& end);
    [[nodiscard]] std::vector<RbFixture*> rayCastAll(const RbVec2& start, const RbVec2& end);
    /// The fixture of the last hit reported (not always the nearest); null when nothing is hit.
    [[nodiscard]] RbFixture* rayCastOne(const RbVec2& start, const RbVec2& end);
    /// Moves every proxy into a new broad phase, which the world then owns.
    void setBroadPhase(std::unique_ptr<RbDynamicTreeBroadPhase> broadPhase);
    /// The broad phase's own check of its structure (the dynamic tree's checks nothing).
    void validate() const;

    // --- Debug drawing ---------------------------------------------------------------------
    /// Draws the world with the debug drawer (nothing without one).
    void drawDebugData();
    void drawShape(const RbShape& shape, const RbTransform& xf, const RbColor& color);
    void drawJoint(const RbJoint& joint);

    // --- The passes of a step --------------------------------------------------------------
    void solve(const RbTimeStep& step);
    void solveTOI(const RbTimeStep& step);

    RbAABB m_aabb;
    int m_flags = 0;
    RbContactManager m_contactManager;
    RbContactSolver m_contactSolver;
    RbIsland m_island;
    RbBody* m_bodyList = nullptr;
    RbJoint* m_jointList = nullptr;
    RbContact* m_contactList = nullptr;
    int m_bodyCount = 0;
    int m_contactCount = 0;
    int m_jointCount = 0;
    RbController* m_controllerList = nullptr;
    int m_controllerCount = 0;
    RbVec2 m_gravity;
    bool m_allowSleep = false;
    RbBody* m_groundBody = nullptr;
    RbDestructionListener* m_destructionListener = nullptr;
    RbDebugDraw* m_debugDraw = nullptr;
    double m_inv_dt0 = 0.0;

private:
    friend class RbBody;
    // The bodies side by side, in the reverse order of the body list (its head last), so that the
    // step's passes over every body read them ahead instead of chasing the list.
    RbSlotArray<RbBody> m_bodySlots;
    friend class RbController;
    // Where a body's box lies against the active area; until an area is set, every box touches it.
    // Borders count as touching. A comparison with a NaN edge holds neither way, so a box with a
    // NaN edge may be neither touching nor outside: then the body keeps its activity.
    enum class BoundsSide { touching, outside, neither };
    BoundsSide sideOfBounds(const RbBody* b) const;
    // The parts of the solve pass. Whether a body not yet in an island starts one: awake, active, unpaused
    // and moving, after the world's activity changes of the active area have been applied to it.
    bool startsIsland(RbBody* seed);
    // Adds the island reached from the seed through touching contacts and joints to the batch, and clears
    // the marks of its static bodies, contacts and joints.
    void gatherIsland(RbBody* seed);
    // Clears every body's island mark and moves the proxies of the bodies that moved.
    void synchronizeMovedBodies();
    // The parts of the continuous pass. The continuous contact that touches first in the step, with its time
    // of impact in minTOI (1 when none does); each contact's time is computed once and kept until its bodies move.
    RbContact* firstImpact(double& minTOI);
    // The island of the first impact, reached breadth first from the seed within the island's capacities; every
    // body it reaches is advanced to the time of impact and woken.
    void gatherImpactIsland(RbBody* seed, double minTOI);
    // After the impact's sub-step: clears the island's marks, moves its dynamic bodies' proxies and lets their
    // contacts compute their times again.
    void releaseImpactIsland();

    // While one of these lives, the world reports a destruction to the listeners: what they ask
    // for in the meantime is kept and carried out by flushPending.
    struct DeferScope {
        explicit DeferScope(RbWorld& w) : world(w) { ++world.m_deferDepth; }
        ~DeferScope() { --world.m_deferDepth; }
        DeferScope(const DeferScope&) = delete;
        DeferScope& operator=(const DeferScope&) = delete;
        RbWorld& world;
    };
    // A query under way: the world is busy until it ends, then carries out what was asked for
    // (unless an error cuts the query short: the next step does it then).
    struct QueryScope {
        explicit QueryScope(RbWorld& w) : world(w) { ++world.m_deferDepth; }
        ~QueryScope()
        {
            --world.m_deferDepth;
            if (std::uncaught_exceptions() == errors)
                world.flushPending();
        }
        QueryScope(const QueryScope&) = delete;
        QueryScope& operator=(const QueryScope&) = delete;
        RbWorld& world;
        const int errors = std::uncaught_exceptions();
    };
    void destroyBodyNow(RbBody* b);
    void destroyJointNow(RbJoint* j);
    // Carries out the changes kept while the world was busy, in the order they were asked for
    // within each kind (activations, then joints, then bodies), until none is left.
    void flushPending();
    bool hasJoint(const RbJoint* j) const;
    // Controllers that were ever linked to this world, listed or not: they are let go of when the
    // world goes, so that none keeps edges to freed bodies or a pointer to a freed world.
    void forgetController(RbController* controller);

    int m_deferDepth = 0;
    struct PendingActive {
        RbBody* body;
        bool flag;
    };
    std::vector<PendingActive> m_pendingActive;
    std::vector<RbJoint*> m_pendingJoints;
    std::vector<RbBody*> m_pendingBodies;
    std::vector<RbController*> m_knownControllers;

    bool m_hasScreenBounds = false;
    bool m_islandFlagsClear = false; // the last solve pass ended normally (see solve)
    RbTimeStep m_step;
    RbTimeStep m_subStep;
    std::vector<RbBody*> m_stack; // depth-first stack of the solve pass
    std::vector<RbBody*> m_queue; // breadth-first queue of the continuous pass
};

} // namespace kestrum::physics
