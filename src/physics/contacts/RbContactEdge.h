// The node by which a contact hangs in one body's contact list; a contact owns its two edges.
#pragma once

namespace kestrum::physics {

class RbBody;
class RbContact;

struct RbContactEdge {
    // The walks read contact, next and other; they come first.
    RbContact* contact = nullptr;
    RbContactEdge* next = nullptr;
    RbBody* other = nullptr; ///< the body on the other side of the contact
    RbContactEdge* prev = nullptr;
};

} // namespace kestrum::physics
