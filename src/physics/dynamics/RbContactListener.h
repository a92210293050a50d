// Where a world tells its owner about contacts. Worlds only borrow their listener; the process-wide
// default (rb_defaultListener) lives as long as the program. The engine plugs its own listener in
// by pointing rb_defaultListener at it before it creates worlds, or through setContactListener.
#pragma once

namespace kestrum::physics {

class RbContact;
struct RbManifold;
struct RbContactImpulse;

class RbContactListener {
public:
    virtual ~RbContactListener() = default;
    /// Two fixtures started touching (called inside a step: the world is locked).
    virtual void beginContact(RbContact* contact) {}
    /// Two fixtures stopped touching, or a touching contact is being destroyed.
    virtual void endContact(RbContact* contact) {}
    /// Before the contact is solved in this step; may disable it with setEnabled(false).
    virtual void preSolve(RbContact* contact, const RbManifold* oldManifold) {}
    /// After the island solved the contact, with the impulses of its points.
    virtual void postSolve(RbContact* contact, const RbContactImpulse* impulse) {}

    /// The listener every new contact manager takes; never null.
    static RbContactListener* rb_defaultListener;
    /// True for the built-in listener, which ignores every event: the step skips gathering what
    /// it would be told.
    [[nodiscard]] static bool isSilent(const RbContactListener* listener) { return listener == &s_base; }

private:
    static RbContactListener s_base; // the built-in listener
};

} // namespace kestrum::physics
