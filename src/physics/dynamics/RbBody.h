// One rigid body. Made and freed only by its world (createBody, destroyBody, the world's end); a
// body owns its fixtures. Getters of position, velocity, centre and transform hand out the body's
// own values by reference: copy what you keep.
#pragma once

#include <cmath>
#include <functional>
#include <memory>

#include "physics/common/RbSweep.h"
#include "physics/common/RbTransform.h"
#include "physics/contacts/RbContactLink.h"
#include "physics/shapes/RbMassData.h"

namespace kestrum::physics {

class RbEdgeShape;
class RbFixture;
class RbShape;
class RbWorld;
struct RbBodyDef;
struct RbContactEdge;
struct RbControllerEdge;
struct RbFixtureDef;
struct RbJointEdge;

// Line-aligned, so that what the island walk reads of a body is one cache line.
class alignas(64) RbBody {
public:
    // Flags of m_flags.
    static constexpr int e_islandFlag = 1;
    static constexpr int e_awakeFlag = 2;
    static constexpr int e_allowSleepFlag = 4;
    static constexpr int e_bulletFlag = 8;
    static constexpr int e_fixedRotationFlag = 16;
    static constexpr int e_activeFlag = 32;
    static constexpr int e_ignoreGravityFlag = 128;
    static constexpr int e_alwaysActiveFlag = 256;
    static constexpr int e_pausedFlag = 512;

    // Body types.
    static constexpr int rb_staticBody = 0;
    static constexpr int rb_kinematicBody = 1;
    static constexpr int rb_dynamicBody = 2;

    /// Called by the world only (RbWorld::createBody).
    RbBody(const RbBodyDef& def, RbWorld* world);
    RbBody(const RbBody&) = delete;
    RbBody& operator=(const RbBody&) = delete;
    /// Frees the fixtures; the world has already removed proxies, contacts and joints.
    ~RbBody();

    // --- Fixtures and mass -------------------------------------------------------------------
    /// A new fixture from the definition (its shape is copied); null while the world is locked, the
    /// body is being destroyed, or the shape is not finite (RbShape::isFinite).
    RbFixture* createFixture(const RbFixtureDef& def);
    /// createFixture of a default definition with this shape and density.
    RbFixture* createFixture2(const RbShape& shape, double density = 0.0);
    /// Destroys one of this body's fixtures with its contacts and proxy; nothing while the world is
    /// busy (locked, or reporting another destruction to the listeners).
    void DestroyFixture(RbFixture* fixture);
    [[nodiscard]] RbFixture* getFixtureList() const { return m_fixtureList; }

    /// Recomputes mass, centre of mass and inertia from the fixtures' shapes and densities.
    void resetMassData();
    /// Imposes mass, centre (body frame) and inertia on a dynamic body (nothing when one of them is
    /// not finite). Throws "Assertion Failed" while the world is locked.
    void setMassData(const RbMassData& massData);
    /// Writes mass, centre of mass (body frame) and inertia into massData.
    void getMassData(RbMassData& massData) const;
    [[nodiscard]] double getMass() const { return m_mass; }
    [[nodiscard]] double getInertia() const { return m_I; }

    /// Moves the fixtures for which callback says true into a new body of the same kind, their
    /// contacts with them; returns it. Null while the world is busy.
    RbBody* split(const std::function<bool(RbFixture*)>& callback);
    /// Takes over every fixture of other (a different body of the same world) with its contacts;
    /// other stays in the world without any, and contacts between the two end. Nothing while the
    /// world is busy.
    void merge(RbBody* other);
    /// Links two consecutive edges of a chain; returns s2's angle for the next pair.
    static double connectEdges(RbEdgeShape& s1, RbEdgeShape& s2, double angle1);
    /// A new definition describing this body (for split).
    [[nodiscard]] RbBodyDef getDefinition() const;

    // --- Forces and velocities (world frame) ------------------------------------------------------
    // The setters below ignore numbers that are not finite (NaN, infinities): one such number in a
    // body would spread to every body it touches.
    /// Dynamic bodies only: wakes the body and adds the force at the world point.
    void applyForce(const RbVec2& force, const RbVec2& point);
    /// Dynamic bodies only: wakes the body and changes its velocities by the impulse at the point.
    void applyImpulse(const RbVec2& impulse, const RbVec2& point);
    /// Dynamic bodies only: wakes the body and adds the torque.
    void applyTorque(double torque);
    /// Ignored on static bodies.
    void setLinearVelocity(const RbVec2& v);
    [[nodiscard]] RbVec2& getLinearVelocity() { return m_linearVelocity; }
    void setAngularVelocity(double omega);
    [[nodiscard]] double getAngularVelocity() const { return m_angularVelocity; }
    /// Velocity of a world point attached to the body.
    [[nodiscard]] RbVec2 getLinearVelocityFromWorldPoint(const RbVec2& p) const;
    /// Velocity of a body-frame point.
    [[nodiscard]] RbVec2 getLinearVelocityFromLocalPoint(const RbVec2& p) const;
    /// A NaN damping is ignored (an infinite one stops the body).
    void setLinearDamping(double d)
    {
        if (!std::isnan(d))
            m_linearDamping = d;
    }
    [[nodiscard]] double getLinearDamping() const { return m_linearDamping; }
    void setAngularDamping(double d)
    {
        if (!std::isnan(d))
            m_angularDamping = d;
    }
    [[nodiscard]] double getAngularDamping() const { return m_angularDamping; }

    // --- Position and coordinates ------------------------------------------------------------------
    /// Moves the body and its proxies and searches new pairs; nothing while the world is locked.
    void setPositionAndAngle(const RbVec2& position, double angle);
    void setPosition(const RbVec2& position) { setPositionAndAngle(position, getAngle()); }
    void setAngle(double angle) { setPositionAndAngle(m_xf.position, angle); }
    void setTransform(const RbTransform& xf) { setPositionAndAngle(xf.position, xf.getAngle()); }
    /// Moves the body without touching the broad phase; nothing while the world is locked.
    void setPositionFast(const RbVec2& position);
    /// The body origin (not the centre of mass).
    [[nodiscard]] RbVec2& getPosition() { return m_xf.position; }
    [[nodiscard]] double getAngle() const { return m_sweep.a; }
    [[nodiscard]] RbTransform& getTransform() { return m_xf; }
    [[nodiscard]] RbVec2& getWorldCenter() { return m_sweep.c; }
    [[nodiscard]] RbVec2& getLocalCenter() { return m_sweep.localCenter; }
    [[nodiscard]] RbVec2 getWorldPoint(const RbVec2& local) const { return m_xf.multiply(local); }
    [[nodiscard]] RbVec2 getWorldVector(const RbVec2& local) const { return m_xf.R.multiplyV(local); }
    [[nodiscard]] RbVec2 getLocalPoint(const RbVec2& world) const;
    [[nodiscard]] RbVec2 getLocalVector(const RbVec2& world) const;

    // --- State ------------------------------------------------------------------------------------
    /// Changes the type, recomputes the mass, wakes the body and re-filters its contacts.
    void setType(int type);
    [[nodiscard]] int getType() const { return m_type; }
    /// false also zeroes velocities, force and torque.
    void setAwake(bool flag);
    [[nodiscard]] bool isAwake() const { return (m_flags & e_awakeFlag) != 0; }
    /// false also wakes the body (velocities kept).
    void setSleepingAllowed(bool flag);
    [[nodiscard]] bool isSleepingAllowed() const { return (m_flags & e_allowSleepFlag) != 0; }
    void setBullet(bool flag) { setFlag(e_bulletFlag, flag); }
    [[nodiscard]] bool isBullet() const { return (m_flags & e_bulletFlag) != 0; }
    /// Sets the flag and recomputes the mass.
    void setFixedRotation(bool flag);
    [[nodiscard]] bool isFixedRotation() const { return (m_flags & e_fixedRotationFlag) != 0; }
    /// true gives the fixtures proxies; false removes proxies and contacts (with end events). Asked
    /// for while the world is busy (a step, a destruction reporting to the listeners), it takes
    /// effect when the world is done; isActive tells the old state until then.
    void setActive(bool flag);
    /// setActive at once: for the world, between its walks.
    void applyActive(bool flag);
    [[nodiscard]] bool isActive() const { return (m_flags & e_activeFlag) != 0; }
    void setAlwaysActive(bool flag) { setFlag(e_alwaysActiveFlag, flag); }
    [[nodiscard]] bool isAlwaysActive() const { return (m_flags & e_alwaysActiveFlag) != 0; }
    void setPaused(bool flag) { setFlag(e_pausedFlag, flag); }
    [[nodiscard]] bool isPaused() const { return (m_flags & e_pausedFlag) != 0; }
    void setIgnoreGravity(bool flag) { setFlag(e_ignoreGravityFlag, flag); }
    [[nodiscard]] bool isIgnoringGravity() const { return (m_flags & e_ignoreGravityFlag) != 0; }
    /// Sets the friction of every fixture.
    void setFriction(double friction);
    /// Sets the restitution of every fixture.
    void setBounciness(double bounciness);

    // --- Links -----------------------------------------------------------------------------------
    [[nodiscard]] RbBody* getNext() const { return m_next; }
    [[nodiscard]] RbWorld* getWorld() const { return m_world; }
    [[nodiscard]] void* getUserData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }
    [[nodiscard]] RbJointEdge* getJointList() const { return m_jointList; }
    [[nodiscard]] RbContactEdge* getContactList() const { return m_contactList; }
    /// The contacts of getContactList side by side, in the opposite order (the list's head last).
    [[nodiscard]] const RbContactLink* getContactLinks() const { return m_contactLinks; }
    [[nodiscard]] int getContactLinkCount() const { return m_contactLinkCount; }
    [[nodiscard]] RbControllerEdge* getControllerList() const { return m_controllerList; }

    // --- For the world, the island and the continuous pass ---------------------------------------
    /// Moves every proxy over the whole step's motion (from the sweep's start to now).
    void synchronizeFixtures();
    /// The transform follows the sweep.
    void synchronizeTransform()
    {
        m_xf.R.set(m_sweep.a);
        const RbVec2& lc = m_sweep.localCenter;
        m_xf.position.x = m_sweep.c.x - (m_xf.R.col1.x * lc.x + m_xf.R.col2.x * lc.y);
        m_xf.position.y = m_sweep.c.y - (m_xf.R.col1.y * lc.x + m_xf.R.col2.y * lc.y);
    }
    /// Moves the body to the fraction t of the step (its sweep's start and end both go there).
    void advance(double t);
    /// False when neither body is dynamic or a joint without collideConnected joins them.
    [[nodiscard]] bool shouldCollide(const RbBody* other) const;
    /// The contact manager keeps the contact links beside the edge list: a contact whose edge went
    /// to the list's head goes last, and one unlinked leaves the others in their order.
    void linkContact(RbContact* contact, RbBody* other);
    void unlinkContact(const RbContact* contact);
    /// The contact's other side is now other.
    void relinkContact(const RbContact* contact, RbBody* other);
    [[nodiscard]] RbContactLink* findContactLink(const RbContact* contact);

    // What the island walk reads comes first, within one cache line, and the first contact links
    // in the next two; then what the solver reads and writes of every body in every step, side by
    // side in the next three or four.
    int m_flags = 0;
    int m_type = rb_staticBody;
    int m_islandIndex = 0;
    int m_contactLinkCount = 0;
    RbContactEdge* m_contactList = nullptr;
    RbJointEdge* m_jointList = nullptr;
    RbBody* m_prev = nullptr;
    RbBody* m_next = nullptr;
    RbFixture* m_fixtureList = nullptr;
    RbContactLink* m_contactLinks = m_linkStore; ///< m_linkStore, or m_linkSpill once that is full
    // A body's first few links lie within the body, in the two lines after the first: the island
    // walk can ask for them with the body itself, without reading the body first.
    static constexpr int k_linkStoreSize = 8;
    RbContactLink m_linkStore[k_linkStoreSize];
    RbTransform m_xf;
    RbSweep m_sweep;
    RbVec2 m_linearVelocity;
    double m_angularVelocity = 0.0;
    double m_mass = 0.0;
    double m_invMass = 0.0;
    double m_invI = 0.0;
    RbVec2 m_force;
    double m_torque = 0.0;
    double m_linearDamping = 0.0;
    double m_angularDamping = 0.0;
    double m_sleepTime = 0.0;
    double m_I = 0.0;
    double m_inertiaScale = 1.0;
    RbWorld* m_world = nullptr;
    int m_fixtureCount = 0;
    int m_contactLinkCapacity = k_linkStoreSize;
    std::unique_ptr<RbContactLink[]> m_linkSpill;
    int m_slot = -1; ///< in the world's body array
    RbControllerEdge* m_controllerList = nullptr;
    int m_controllerCount = 0;
    void* m_userData = nullptr;
    int groupID = 3;
    RbVec2 origin;             ///< offset from the position to the owner's top-left corner (active-area test)
    RbVec2 size;               ///< the owner's box width and height
    bool m_destroying = false; ///< set by the world while it takes the body apart

private:
    void setFlag(int bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    // Moves the centre of mass to center (body frame), keeping the body origin's velocity.
    void moveCenterOfMass(const RbVec2& center);
    bool worldLocked() const;
    // Moves the contact edges of fixtures that now belong to to into to's list; destroys the contacts
    // that would join to with itself.
    void handContactsTo(RbBody* to);
};

} // namespace kestrum::physics
