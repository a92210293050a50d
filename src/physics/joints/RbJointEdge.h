// The node by which a joint hangs in one body's joint list; a joint owns its two edges.
#pragma once

namespace kestrum::physics {

class RbBody;
class RbJoint;

struct RbJointEdge {
    RbBody* other = nullptr; ///< the body at the other end
    RbJoint* joint = nullptr;
    RbJointEdge* prev = nullptr;
    RbJointEdge* next = nullptr;
};

} // namespace kestrum::physics
