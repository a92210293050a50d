// The engine's contact listener files each touching contact under a fresh key with both actors, or makes the
// actor a member of the region it touches, and undoes exactly that when the contact ends.
#include "bridge/BridgeFixture.h"

#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Region.h"
#include "kestrum/models/actor/Terrain.h"
#include "kestrum/physics/EngineContactListener.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/dynamics/RbFixtureDef.h"

using namespace kestrum;
using tovrin::test::physicsSceneJson;

namespace {

// Runs the engine on an empty scene so that actors and regions get real bodies, but feeds the
// listener contacts made by hand. That gives each test full control over which contacts begin and
// end, and in what order.
struct EngineContactListenerTest : tovrin::test::BridgeFixture {
    void SetUp() override
    {
        BridgeFixture::SetUp();
        writeScene(0, physicsSceneJson(0));
        start();
    }
    void TearDown() override
    {
        // The key counter is static and one test moves it to its maximum, so the value from before
        // the test is put back.
        EngineContactListener::KEY_LOCK = savedKey_;
        BridgeFixture::TearDown();
    }

    /// A contact between two fixtures, as the world would hand it to the listener.
    static std::unique_ptr<physics::RbContact> contact(physics::RbFixture* a, physics::RbFixture* b)
    {
        // The contact belongs to the test and is not in the world's list. It must outlive its
        // entries in the actors' tables, which hold plain pointers to it.
        auto c = std::make_unique<physics::RbContact>();
        c->reset(a, b);
        return c;
    }
    // Walks the body's linked list of fixtures and gives null when the index lies past its end, so
    // a missing second piece shows up as a failed assertion rather than a crash.
    static physics::RbFixture* fixture(Actor* actor, int index = 0)
    {
        physics::RbFixture* f = actor->body->getFixtureList();
        for (int i = 0; i < index && f; ++i) {
            f = f->getNext();
        }
        return f;
    }

    EngineContactListener& listener = EngineContactListener::shared();
    uint32_t savedKey_ = EngineContactListener::KEY_LOCK;
};

} // namespace

TEST_F(EngineContactListenerTest, TwoActorsFileOneContactUnderOneKeyAndForgetItAtTheEnd)
{
    Actor* crate = make(tovrin::test::Crate, 100, 100);
    Actor* block = make(tovrin::test::Block, 100, 120);
    auto c = contact(fixture(crate), fixture(block));
    listener.beginContact(c.get());
    // Both actors must find the contact under the key that the listener wrote into it; at() throws
    // if the entry is missing.
    EXPECT_EQ(crate->contacts.at(c->key), c.get());
    EXPECT_EQ(block->contacts.at(c->key), c.get());
    EXPECT_EQ(crate->contactCount, 1);
    EXPECT_EQ(block->contactCount, 1);
    listener.endContact(c.get());
    EXPECT_TRUE(crate->contacts.empty());
    EXPECT_TRUE(block->contacts.empty());
    EXPECT_EQ(crate->contactCount, 0);
    EXPECT_EQ(block->contactCount, 0);
    // An end that finds nothing changes no count.
    listener.endContact(c.get());
    EXPECT_EQ(crate->contactCount, 0);
}

TEST_F(EngineContactListenerTest, KeysAreFreshForEveryBeginningAndWrapWithoutOverflow)
{
    Actor* crate = make(tovrin::test::Crate, 100, 100);
    Actor* block = make(tovrin::test::Block, 100, 120);
    // The counter starts at its largest value. The first contact gets 0xFFFFFFFF, which reads as
    // -1 in the signed key, the unsigned counter wraps to 0 for the second contact, and 1 is left
    // for the next.
    EngineContactListener::KEY_LOCK = 0xFFFFFFFFu;
    auto first = contact(fixture(crate), fixture(block));
    auto second = contact(fixture(crate), fixture(block));
    listener.beginContact(first.get());
    listener.beginContact(second.get());
    EXPECT_EQ(first->key, -1);
    EXPECT_EQ(second->key, 0);
    EXPECT_EQ(crate->contactCount, 2);
    EXPECT_EQ(EngineContactListener::KEY_LOCK, 1u);
    // The same contact touching again gets another key.
    listener.endContact(first.get());
    listener.beginContact(first.get());
    EXPECT_EQ(first->key, 1);
    // The second contact is still filed under 0 and the first now under 1. Its old entry under -1
    // went with endContact.
    EXPECT_EQ(crate->contacts.size(), 2u);
}

TEST_F(EngineContactListenerTest, AnActorStaysInARegionUntilItsLastPieceLeavesUnlessItIsRecycled)
{
    Region* region = engine->createBoxRegion(100, 100, 40, 40);
    ASSERT_NE(region->body, nullptr);
    // A second piece of the region.
    physics::RbFixtureDef piece;
    piece.shape = fixture(region)->getShape();
    piece.isSensor = true;
    piece.groupID = -1000;
    // Without user data the fixture would count as having no actor and the listener would skip it,
    // so the second piece has to name the region as the first does.
    piece.userData = static_cast<rt::Object*>(region);
    region->body->createFixture(piece);
    ASSERT_NE(fixture(region, 1), nullptr);
    Actor* crate = make(tovrin::test::Crate, 110, 110);
    // The region is the first fixture in one contact and the second in the other, so the listener
    // has to recognise it on either side.
    auto one = contact(fixture(region, 0), fixture(crate));
    auto two = contact(fixture(crate), fixture(region, 1));
    listener.beginContact(one.get());
    listener.beginContact(two.get());
    EXPECT_TRUE(region->containsActor(crate));
    // Contacts with a region go into regionContacts and leave the plain tables empty. The two
    // entries are what keep the crate a member after the first one ends.
    EXPECT_EQ(crate->regionContacts.size(), 2u);
    EXPECT_TRUE(crate->contacts.empty());
    EXPECT_TRUE(region->contacts.empty());

    listener.endContact(one.get());
    EXPECT_TRUE(region->containsActor(crate));
    listener.endContact(two.get());
    EXPECT_FALSE(region->containsActor(crate));
    EXPECT_TRUE(crate->regionContacts.empty());

    // Recycled, the first separation is enough.
    listener.beginContact(one.get());
    listener.beginContact(two.get());
    // The second contact is still open at this point, yet a recycled actor has to leave at once.
    // The flag is cleared again before that contact ends, so the last call takes the ordinary
    // path.
    crate->recycled = true;
    listener.endContact(one.get());
    EXPECT_FALSE(region->containsActor(crate));
    crate->recycled = false;
    listener.endContact(two.get());
}

TEST_F(EngineContactListenerTest, ARegionAndTerrainAreFiledAsAPlainContactAtBothEnds)
{
    Region* region = engine->createBoxRegion(100, 100, 40, 40);
    Terrain* terrain = engine->createBoxTerrainRegion(100, 100, 40, 40, 3);
    ASSERT_NE(terrain->body, nullptr);
    int exits = 0;
    // Counts the exits the region reports, to catch an end that is handled as a departure although
    // the beginning was filed as a plain contact.
    region->whenActorExitsListeners->push_back(rt::Function::make([&exits](rt::Args) {
        ++exits;
        return rt::Dynamic();
    }));
    auto c = contact(fixture(region), fixture(terrain));
    listener.beginContact(c.get());
    EXPECT_EQ(region->contactCount, 1);
    EXPECT_EQ(terrain->contactCount, 1);
    EXPECT_FALSE(region->containsActor(terrain));
    listener.endContact(c.get());
    EXPECT_EQ(region->contactCount, 0) << "nothing stale is left in the tables";
    EXPECT_EQ(terrain->contactCount, 0);
    EXPECT_TRUE(terrain->regionContacts.empty());
    // An exit event that is held back until the engine updates would arrive during this step, so
    // the count is checked after it.
    step();
    EXPECT_EQ(exits, 0) << "terrain that never entered does not leave";

    // Two regions touching: a plain contact with both as well.
    Region* other = engine->createBoxRegion(120, 100, 40, 40);
    auto both = contact(fixture(region), fixture(other));
    listener.beginContact(both.get());
    EXPECT_EQ(region->contactCount, 1);
    EXPECT_EQ(other->contactCount, 1);
    listener.endContact(both.get());
    EXPECT_EQ(other->contactCount, 0);
}

TEST_F(EngineContactListenerTest, AFixtureWithoutAnActorIsSkipped)
{
    Actor* crate = make(tovrin::test::Crate, 100, 100);
    Actor* block = make(tovrin::test::Block, 100, 120);
    // Clearing the user data cuts the fixture off from its actor. The contact is still filed with
    // the crate, and its end has to find that entry with the other side missing.
    fixture(block)->SetUserData(nullptr);
    auto c = contact(fixture(crate), fixture(block));
    listener.beginContact(c.get());
    EXPECT_EQ(crate->contactCount, 1);
    EXPECT_EQ(block->contactCount, 0);
    listener.endContact(c.get());
    EXPECT_EQ(crate->contactCount, 0);
    // The block gets its fixture's user data back before TearDown takes the engine apart.
    fixture(block)->SetUserData(static_cast<rt::Object*>(block));
}
