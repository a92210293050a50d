// One entry of a body's compact contact array: the contact and the body on its other side. The
// array holds the same contacts as the body's edge list, newest last, so that the step's walks
// read it side by side instead of following edges from contact to contact.
#pragma once

namespace kestrum::physics {

class RbBody;
class RbContact;

struct RbContactLink {
    RbContact* contact = nullptr;
    RbBody* other = nullptr;
};

} // namespace kestrum::physics
