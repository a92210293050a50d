// The contact of a polygon fixture (A) and a circle fixture (B). Made and owned by the contact factory.
#pragma once

#include "physics/contacts/RbContact.h"

namespace kestrum::physics {

class RbPolyAndCircleContact : public RbContact {
public:
    /// A new contact of this kind (the factory's create function).
    static RbContact* create() { return new RbPolyAndCircleContact; }
    /// The factory's destroy function: nothing to release, the contact is pooled.
    static void destroy(RbContact* contact) {}

    /// Asserts the polygon-then-circle order the factory guarantees.
    void reset(RbFixture* fixtureA, RbFixture* fixtureB) override;
    void evaluate() override;
};

} // namespace kestrum::physics
