// The contact of a polygon fixture (A) and a polygon fixture (B). Made and owned by the contact factory.
#pragma once

#include "physics/contacts/RbContact.h"
#include "physics/contacts/RbContactFactory.h"

namespace kestrum::physics {

class RbPolygonContact : public RbContact {
public:
    /// A new contact of this kind (the factory's create function).
    static RbContact* create(RbContactFactory& factory) { return factory.make<RbPolygonContact>(); }
    /// The factory's destroy function: nothing to release, the contact is pooled.
    static void destroy(RbContact* contact) {}

    void evaluate() override;
};

} // namespace kestrum::physics
