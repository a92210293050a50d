// The engine's contact filter decides by the fixtures' groups (or their bodies') and the game's collision map.
#include "kestrum/physics/EngineContactFilter.h"
#include "kestrum/models/GameModel.h"
#include "physics/contacts/RbContact.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbBodyDef.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/dynamics/RbWorld.h"
#include "physics/shapes/RbPolygonShape.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::physics;

namespace {

// Puts a small known collision map in place of the game's and makes fixtures in a world of its
// own, so no engine or game files are needed.
class EngineContactFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The map is static and shared with other tests, so TearDown has to put the old one back.
        saved_ = GameModel::collisionMap;
        // Groups 0 to 4: 0 meets 3, 3 meets 3, 0 meets 1; nothing else.
        GameModel::collisionMap.assign(5, std::vector<bool>(5, false));
        // Both cells of a pair are set, which keeps the map symmetric; for (3, 3) they are the
        // same cell.
        for (auto [a, b] : {std::pair{0, 3}, {3, 3}, {0, 1}}) {
            GameModel::collisionMap[a][b] = GameModel::collisionMap[b][a] = true;
        }
    }
    void TearDown() override { GameModel::collisionMap = saved_; }

    /// A fixture of group `fixtureGroup` on a new body of group `bodyGroup`.
    RbFixture* fixture(int fixtureGroup, int bodyGroup = 3)
    {
        // The position is left at its default, so all bodies lie on top of each other at the
        // origin. FilteredPairsNeverTouchInTheWorld depends on that overlap.
        RbBodyDef bd;
        bd.type = RbBody::rb_dynamicBody;
        bd.groupID = bodyGroup;
        RbBody* body = world_.createBody(bd);
        RbPolygonShape box;
        box.setAsBox(1, 1);
        RbFixtureDef fd;
        fd.shape = &box;
        fd.groupID = fixtureGroup;
        return body->createFixture(fd);
    }

    RbWorld world_{RbVec2(0, 0), false};
    std::vector<std::vector<bool>> saved_;
};

} // namespace

TEST_F(EngineContactFilterTest, FollowsTheFixedGroupsAndTheCollisionMapInEitherOrder)
{
    struct Case {
        int groupA, groupB;
        bool collide;
    };
    // The fixed groups are decided before the map: -2 meets 4 although row 4 of the map is all
    // false, and -1 refuses even -2. Group 5 is the first index past the five rows, so it and 99
    // must give false without the map being read, as must negative groups without a rule.
    const Case cases[] = {
        {0, 3, true},   {3, 3, true},    {0, 1, true},   {0, 4, false},   {4, 4, false}, // the map
        {-2, -2, true}, {-2, 1, false},  {-2, 0, true},  {-2, 4, true},                  // regions
        {-2, 3, true},  {-1, -2, false}, {-1, 3, false}, {-1, -1, false},                // -1 first
        {5, 0, false},  {99, 99, false}, {-7, 0, false}, {-3, -3, false},                // not in the map
    };
    EngineContactFilter& filter = EngineContactFilter::shared();
    for (const Case& c : cases) {
        RbFixture* a = fixture(c.groupA);
        RbFixture* b = fixture(c.groupB);
        EXPECT_EQ(filter.shouldCollide(a, b), c.collide) << c.groupA << " with " << c.groupB;
        EXPECT_EQ(filter.shouldCollide(b, a), c.collide) << c.groupB << " with " << c.groupA;
    }
}

TEST_F(EngineContactFilterTest, AFixtureOfGroupMinus1000IsFilteredAsItsBody)
{
    EngineContactFilter& filter = EngineContactFilter::shared();
    // With -1000 the body's group takes part instead: 3 meets 0 in the map and 4 does not. The
    // fixed rules apply to the body's group too, so -1 refuses a region and group 1 does not meet
    // -2.
    EXPECT_TRUE(filter.shouldCollide(fixture(-1000, 3), fixture(0)));
    EXPECT_FALSE(filter.shouldCollide(fixture(-1000, 4), fixture(0)));
    EXPECT_FALSE(filter.shouldCollide(fixture(-1000, -1), fixture(-2)));
    EXPECT_FALSE(filter.shouldCollide(fixture(-1000, 1), fixture(-1000, -2)));
}

TEST_F(EngineContactFilterTest, WithoutAGameOnlyTheFixedGroupsCollide)
{
    // An empty map puts every group from 0 up outside it, so 3 with 3 fails here although it
    // passes with the map of SetUp. The rule for -2 needs no map.
    GameModel::collisionMap.clear();
    EngineContactFilter& filter = EngineContactFilter::shared();
    EXPECT_FALSE(filter.shouldCollide(fixture(3), fixture(3)));
    EXPECT_TRUE(filter.shouldCollide(fixture(-2), fixture(3)));
}

TEST_F(EngineContactFilterTest, ARayWithoutUserDataHitsEverything)
{
    EngineContactFilter& filter = EngineContactFilter::shared();
    // Null user data lets the ray hit even group -1, which collides with nothing. Otherwise the
    // user data is taken as a fixture and the two are filtered as a pair.
    EXPECT_TRUE(filter.rayCollide(nullptr, fixture(-1)));
    EXPECT_FALSE(filter.rayCollide(fixture(-1), fixture(3)));
    EXPECT_TRUE(filter.rayCollide(fixture(0), fixture(3)));
}

TEST_F(EngineContactFilterTest, FilteredPairsNeverTouchInTheWorld)
{
    world_.setContactFilter(&EngineContactFilter::shared());
    RbFixture* player = fixture(0);
    RbFixture* ball = fixture(4);
    RbFixture* other = fixture(3);
    // One step is enough for the world to find the overlapping boxes and ask the filter about
    // them. Of the pairs 0-4, 3-4 and 0-3, the map allows just the last.
    world_.step(0.01, 3, 3);
    int touching = 0;
    for (RbContact* c = world_.getContactList(); c != nullptr; c = c->getNext()) {
        const bool ballPair = c->getFixtureA() == ball || c->getFixtureB() == ball;
        EXPECT_FALSE(ballPair);
        touching += c->isTouching() ? 1 : 0;
    }
    // The three boxes overlap at the origin: only the player and group 3 may touch.
    EXPECT_EQ(touching, 1);
    (void)player;
    (void)other;
}
