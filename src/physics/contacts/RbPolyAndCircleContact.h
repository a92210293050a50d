// The contact of a polygon fixture (A) and a circle fixture (B). Made and owned by the contact factory.
#pragma once

#include "physics/contacts/RbContact.h"
#include "physics/contacts/RbContactFactory.h"

namespace kestrum::physics {

class RbPolyAndCircleContact : public RbContact {
public:
    /// A new contact of this kind (the factory's create function).
    static RbContact* create(RbContactFactory& factory) { return factory.make<RbPolyAndCircleContact>(); }
    /// The factory's destroy function: nothing to release, the contact is pooled.
    static void destroy(RbContact* contact) {}

    /// Asserts the polygon-then-circle order the factory guarantees.
    void reset(RbFixture* fixtureA, RbFixture* fixtureB) override;
    void evaluate() override;
};

} // namespace kestrum::physics
