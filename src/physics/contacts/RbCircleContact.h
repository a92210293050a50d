// The contact of a circle fixture (A) and a circle fixture (B). Made and owned by the contact factory.
#pragma once

#include "physics/contacts/RbContact.h"
#include "physics/contacts/RbContactFactory.h"

namespace kestrum::physics {

class RbCircleContact : public RbContact {
public:
    /// A new contact of this kind (the factory's create function).
    static RbContact* create(RbContactFactory& factory) { return factory.make<RbCircleContact>(); }
    /// The factory's destroy function: nothing to release, the contact is pooled.
    static void destroy(RbContact* contact) {}

    void evaluate() override;
};

} // namespace kestrum::physics
