// Told about the joints and fixtures a body's destruction is about to remove. The world only
// borrows it; whoever installs one keeps it alive while the world lives.
#pragma once

namespace kestrum::physics {

class RbFixture;
class RbJoint;

class RbDestructionListener {
public:
    virtual ~RbDestructionListener() = default;
    /// The fixture is about to be destroyed with its body.
    virtual void sayGoodbyeFixture(RbFixture* fixture) {}
    /// The joint is about to be destroyed with one of its bodies.
    virtual void sayGoodbyeJoint(RbJoint* joint) {}
};

} // namespace kestrum::physics
