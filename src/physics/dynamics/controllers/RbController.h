// A controller acts on the bodies attached to it once per solve. The world borrows controllers
// (whoever makes one keeps it); a controller owns the edges that tie it to its bodies. Either may
// go first: a going world lets go of every controller it ever listed, a going controller leaves
// its world.
#pragma once

#include "physics/dynamics/controllers/RbControllerEdge.h"

namespace kestrum::physics {

class RbDebugDraw;
class RbWorld;
struct RbTimeStep;

class RbController {
public:
    RbController() = default;
    RbController(const RbController&) = delete;
    RbController& operator=(const RbController&) = delete;
    /// Lets go of every attached body and leaves its world's list.
    virtual ~RbController();

    /// Acts on the bodies once per solve; the base does nothing.
    virtual void step(const RbTimeStep& step) {}
    /// Draws the controller for the debug view; the base draws nothing.
    virtual void draw(RbDebugDraw* debugDraw) {}

    /// Attaches a body (twice attached means two edges).
    void addBody(RbBody* body);
    /// Detaches the body's first edge of this controller; nothing when it has none.
    void removeBody(RbBody* body);
    /// Detaches every body.
    void clear();

    [[nodiscard]] RbController* getNext() const { return m_next; }
    [[nodiscard]] RbWorld* getWorld() const { return m_world; }
    [[nodiscard]] RbControllerEdge* getBodyList() const { return m_bodyList; }

    RbController* m_next = nullptr;
    RbController* m_prev = nullptr;
    RbControllerEdge* m_bodyList = nullptr;
    int m_bodyCount = 0;
    RbWorld* m_world = nullptr;
};

} // namespace kestrum::physics
