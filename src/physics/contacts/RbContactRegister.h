// How the factory makes contacts for one unordered pair of shape types, and the pool of destroyed
// contacts of that kind. Owned by the factory.
#pragma once

namespace kestrum::physics {

class RbContact;
class RbContactFactory;

struct RbContactRegister {
    using CreateFcn = RbContact* (*)(RbContactFactory&);
    using DestroyFcn = void (*)(RbContact*);

    CreateFcn createFcn = nullptr; ///< null: the pair of types has no contact kind
    DestroyFcn destroyFcn = nullptr;
    int primary = 0;           ///< the shape type that must be fixture A (reset order)
    RbContact* pool = nullptr; ///< destroyed contacts, linked through m_next
    int poolCount = 0;
};

} // namespace kestrum::physics
