// The node by which a contact hangs in one body's contact list; a contact owns its two edges.
#pragma once

namespace kestrum::physics {

class RbBody;
class RbContact;

struct RbContactEdge {
    RbBody* other = nullptr; ///< the body on the other side of the contact
    RbContact* contact = nullptr;
    RbContactEdge* prev = nullptr;
    RbContactEdge* next = nullptr;
};

} // namespace kestrum::physics
