// Makes the right contact kind for a pair of fixtures and recycles destroyed contacts per kind.
// The factory owns every contact it ever made: in a world's list or in a pool, until it dies.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "physics/contacts/RbContactRegister.h"

namespace kestrum::physics {

class RbContact;
class RbFixture;

class RbContactFactory {
public:
    RbContactFactory();
    RbContactFactory(const RbContactFactory&) = delete;
    RbContactFactory& operator=(const RbContactFactory&) = delete;
    ~RbContactFactory();

    /// Registers a kind for a pair of shape types (either order); type1 becomes fixture A.
    void addType(RbContactRegister::CreateFcn createFcn, RbContactRegister::DestroyFcn destroyFcn, int type1,
                 int type2);
    /// A contact reset for the pair, from the kind's pool or new; null when the types have no kind.
    RbContact* create(RbFixture* fixtureA, RbFixture* fixtureB);
    /// Wakes the bodies of a contact with points and puts it in its kind's pool.
    void destroy(RbContact* contact);

    /// A new contact of kind T in the factory's storage (the kinds' create functions use it).
    template <class T> RbContact* make()
    {
        T* contact = new (allocate(sizeof(T), alignof(T) > 64 ? alignof(T) : 64)) T;
        m_contacts.push_back(contact);
        return contact;
    }

    /// The register of two shape types.
    [[nodiscard]] RbContactRegister& getRegister(int type1, int type2) { return *m_registers[type1][type2]; }

private:
    void initializeRegisters();

    RbContactRegister* m_registers[3][3] = {};
    std::vector<std::unique_ptr<RbContactRegister>> m_ownedRegisters;
    // Contacts live in large blocks, side by side in the order they were made, so that the passes
    // over the contact lists stay within few cache lines; they are destroyed with the factory.
    void* allocate(size_t size, size_t alignment);
    static constexpr size_t k_blockSize = 64 * 1024;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    size_t m_blockUsed = k_blockSize;
    std::vector<RbContact*> m_contacts; // every contact made, for its destruction
};

} // namespace kestrum::physics
