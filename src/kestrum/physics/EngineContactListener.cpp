#include "kestrum/physics/EngineContactListener.h"

#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"

namespace kestrum {

uint32_t EngineContactListener::KEY_LOCK = 0;

EngineContactListener& EngineContactListener::shared()
{
    static EngineContactListener listener;
    return listener;
}

int32_t EngineContactListener::nextKey()
{
    const auto key = static_cast<int32_t>(KEY_LOCK);
    ++KEY_LOCK;
    return key;
}

void EngineContactListener::beginContact(physics::RbContact* contact)
{
    contact->key = nextKey();
}

void EngineContactListener::endContact(physics::RbContact* contact) {}

void EngineContactListener::preSolve(physics::RbContact* contact, const physics::RbManifold* oldManifold) {}

void EngineContactListener::releaseBody(physics::RbBody* body)
{
    body->setUserData(nullptr);
    for (physics::RbFixture* f = body->getFixtureList(); f != nullptr; f = f->getNext()) {
        f->SetUserData(nullptr);
    }
}

} // namespace kestrum
