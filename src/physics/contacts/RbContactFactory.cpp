/*
 * Turns a pair of fixtures into a contact of the kind registered for their shape types. The
 * constructor fills a symmetric table of registers; create looks one up, takes a pooled contact or
 * has the kind's function build one, and resets it with the primary shape first. destroy pushes
 * the contact onto the same register's pool, so its storage is reused and is freed only with the
 * factory.
 */
#include "physics/contacts/RbContactFactory.h"

#include "physics/contacts/RbContact.h"

#include "physics/contacts/RbCircleContact.h"
#include "physics/contacts/RbEdgeAndCircleContact.h"
#include "physics/contacts/RbPolyAndCircleContact.h"
#include "physics/contacts/RbPolyAndEdgeContact.h"
#include "physics/contacts/RbPolygonContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/shapes/RbShape.h"

namespace kestrum::physics {

RbContactFactory::RbContactFactory()
{
    initializeRegisters();
}

RbContactFactory::~RbContactFactory()
{
    // The contacts were built by placement new inside raw byte blocks, and freeing the blocks,
    // which happens after this loop, runs no contact destructor.
    for (RbContact* c : m_contacts)
        c->~RbContact();
}

void* RbContactFactory::allocate(size_t size, size_t alignment)
{
    // Rounds up to the alignment, which must be a power of two: 100 bytes used at alignment 64
    // give (100 + 63) & ~63 = 128.
    size_t offset = (m_blockUsed + alignment - 1) & ~(alignment - 1);
    if (m_blocks.empty() || offset + size > k_blockSize) {
        m_blocks.push_back(std::make_unique<std::byte[]>(k_blockSize));
        offset = 0;
    }
    m_blockUsed = offset + size;
    return m_blocks.back().get() + offset;
}

void RbContactFactory::initializeRegisters()
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The mirrored cell was filled earlier, so nine cells share six registers and both
            // orders of a pair use one pool.
            if (m_registers[i][j] != nullptr)
                continue;
            m_ownedRegisters.push_back(std::make_unique<RbContactRegister>());
            m_registers[i][j] = m_ownedRegisters.back().get();
            m_registers[j][i] = m_registers[i][j];
        }
    }
    addType(&RbCircleContact::create, &RbCircleContact::destroy, RbShape::e_circleShape, RbShape::e_circleShape);
    addType(&RbPolyAndCircleContact::create, &RbPolyAndCircleContact::destroy, RbShape::e_polygonShape,
            RbShape::e_circleShape);
    addType(&RbPolygonContact::create, &RbPolygonContact::destroy, RbShape::e_polygonShape, RbShape::e_polygonShape);
    addType(&RbEdgeAndCircleContact::create, &RbEdgeAndCircleContact::destroy, RbShape::e_edgeShape,
            RbShape::e_circleShape);
    addType(&RbPolyAndEdgeContact::create, &RbPolyAndEdgeContact::destroy, RbShape::e_polygonShape,
            RbShape::e_edgeShape);
}

void RbContactFactory::addType(RbContactRegister::CreateFcn createFcn, RbContactRegister::DestroyFcn destroyFcn,
                               int type1, int type2)
{
    RbContactRegister& reg = *m_registers[type1][type2];
    reg.createFcn = createFcn;
    reg.destroyFcn = destroyFcn;
    reg.primary = type1;
}

RbContact* RbContactFactory::create(RbFixture* fixtureA, RbFixture* fixtureB)
{
    const int tA = fixtureA->getType();
    const int tB = fixtureB->getType();
    if (tA < 0 || tA > 2 || tB < 0 || tB > 2)
        return nullptr;
    RbContactRegister& reg = *m_registers[tA][tB];

    RbContact* c = nullptr;
    if (reg.pool != nullptr) {
        c = reg.pool;
        // Must come before reset, which clears m_next and would lose the rest of the pool.
        reg.pool = c->m_next;
        --reg.poolCount;
    } else {
        if (reg.createFcn == nullptr)
            return nullptr;
        c = reg.createFcn(*this);
    }
    // A circle passed first with a polygon second is swapped here, because that kind was
    // registered with the polygon as primary.
    if (reg.primary == tA)
        c->reset(fixtureA, fixtureB);
    else
        c->reset(fixtureB, fixtureA);
    return c;
}

void RbContactFactory::destroy(RbContact* contact)
{
    if (contact->m_manifold->m_pointCount > 0) {
        contact->m_fixtureA->m_body->setAwake(true);
        contact->m_fixtureB->m_body->setAwake(true);
    }
    RbContactRegister& reg = *m_registers[contact->m_fixtureA->getType()][contact->m_fixtureB->getType()];
    ++reg.poolCount;
    // m_next now links the pool, so the contact must already be out of the world's list, or a walk
    // of that list would stray into the pool.
    contact->m_next = reg.pool;
    reg.pool = contact;
    if (reg.destroyFcn != nullptr)
        reg.destroyFcn(contact);
}

} // namespace kestrum::physics
