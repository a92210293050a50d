// Terrain regions: their size from their pieces, their placement, and a resize that keeps them solid ground.
#include "kestrum/models/actor/Terrain.h"
#include "collision/SimpleSceneFixture.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Region.h"
#include "physics/dynamics/RbFixture.h"
#include "physics_world/WorldFixture.h"
#include "platform/runtime/TextError.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestrum {
namespace {

using physics::RbBody;
using physics::RbPolygonShape;
using physics::RbVec2;

// Takes opposite corners in physics units, where setAsOrientedBox wants half sizes and a centre:
// box(0, 1, 1, 2) becomes halves of 0.5 around (0.5, 1.5).
std::shared_ptr<physics::RbShape> box(double x0, double y0, double x1, double y1)
{
    auto shape = std::make_shared<RbPolygonShape>();
    shape->setAsOrientedBox((x1 - x0) / 2, (y1 - y0) / 2, RbVec2{(x0 + x1) / 2, (y0 + y1) / 2});
    return shape;
}

TEST(TerrainTest, TheSizeSpansEveryPieceInWholePixels)
{
    // One physics unit is 10 pixels. The two boxes together reach from 0 to 1.25 across and 0 to 2
    // down, so 12.5 pixels become 13 and the height is 20.
    Terrain pieces(nullptr, 0, 0, {box(0, 0, 1.25, 1), box(0, 1, 1, 2)}, 1);
    EXPECT_FALSE(pieces.isCircle);
    EXPECT_EQ(pieces.getWidth(), 13);
    EXPECT_EQ(pieces.getHeight(), 20);
    EXPECT_EQ(pieces.originalWidth, 13);
    EXPECT_TRUE(pieces.isTerrainRegion);
    EXPECT_TRUE(pieces.alwaysSimulate);
    EXPECT_EQ(pieces.toString(), "Terrain");

    // A circle's size is its diameter: radius 1.5 gives 3 units, or 30 pixels each way.
    Terrain ring(nullptr, 0, 0, {std::make_shared<physics::RbCircleShape>(1.5)}, 1, 0x336699);
    EXPECT_TRUE(ring.isCircle);
    EXPECT_EQ(ring.getWidth(), 30);
    EXPECT_EQ(ring.getHeight(), 30);
    EXPECT_EQ(ring.getFillColor(), 0x336699);

    Terrain none(nullptr, 0, 0, {}, 1);
    EXPECT_EQ(none.getWidth(), 0);
    EXPECT_EQ(none.copy, nullptr);

    // A circle cannot be mixed with polygon pieces; the constructor throws.
    EXPECT_THROW(Terrain(nullptr, 0, 0, {box(0, 0, 1, 1), std::make_shared<physics::RbCircleShape>(1)}, 1),
                 rt::TextError);
}

TEST(TerrainTest, AResizedTerrainStaysSolidGroundOfItsGroup)
{
    physics::test::WorldScene scene;
    // The piece is 4 x 2 units around the body's own position. With the body at (10, 10), the
    // centre is pixel (100, 100) and the top-left corner is (100 - 20, 100 - 10) = (80, 90).
    Terrain ground(nullptr, 0, 0, {box(-2, -1, 2, 1)}, 5);
    // The body the physics world gives a terrain: static, with the terrain's piece.
    ground.body = scene.body(RbBody::rb_staticBody, {10.0, 10.0});
    RbPolygonShape piece = RbPolygonShape::asBox(2, 1);
    physics::RbFixtureDef def;
    def.shape = &piece;
    ground.body->createFixture(def);
    EXPECT_EQ(ground.getX(), 80);
    EXPECT_EQ(ground.getY(), 90);

    // Doubling the width while the left edge stays at 80 moves the centre from pixel 100 to 120,
    // so the body itself has to shift.
    ground.setRegionSize(80, 20);
    EXPECT_EQ(ground.getWidth(), 80);
    EXPECT_EQ(ground.getHeight(), 20);
    EXPECT_EQ(ground.getX(), 80) << "the top-left corner stays";
    EXPECT_EQ(ground.getY(), 90);
    physics::RbFixture* fixture = ground.body->getFixtureList();
    ASSERT_NE(fixture, nullptr);
    // A single fixture shows that the resize replaced the old one instead of adding a second. The
    // checks below make sure the new one carries over what makes it ground: solid, group 5, full
    // friction and the link back to the terrain.
    EXPECT_EQ(fixture->getNext(), nullptr);
    EXPECT_FALSE(fixture->isSensor());
    EXPECT_EQ(fixture->groupID, 5);
    EXPECT_EQ(fixture->getFriction(), 1);
    EXPECT_EQ(fixture->getUserData(), static_cast<rt::Object*>(&ground));

    // Something dropped on it stands on it.
    RbBody* crate = scene.box({12.0, 6.0}, 0.5);
    scene.run(300);
    // The ground's top is at pixel 90, or 9.0 units, and y grows downwards, so a crate of half
    // size 0.5 rests with its centre at 8.5. The tolerance leaves room for the solver's small
    // overlap.
    EXPECT_NEAR(crate->getPosition().y, 9.0 - 0.5, 0.05);

    ground.resetSize();
    EXPECT_EQ(ground.getWidth(), 40);
    EXPECT_EQ(ground.getX(), 80);
    // The location is the top-left corner, the body's position the centre: (100 + 20, 50 + 10)
    // pixels is (12, 6) units. This holds only because resetSize has brought back 40 x 20.
    ground.setLocation(100, 50);
    EXPECT_DOUBLE_EQ(ground.body->getPosition().x, 12);
    EXPECT_DOUBLE_EQ(ground.body->getPosition().y, 6);
}

TEST(TerrainTest, RegionsWithTheWorldSizeThemselvesFromTheirPiecesToo)
{
    // The same pieces as in the terrain test, but a region takes no group argument: it gets the
    // fixed region group, and its ID stays unset.
    Region pieces(nullptr, 0, 0, {box(0, 0, 1.25, 1), box(0, 1, 1, 2)});
    EXPECT_FALSE(pieces.isCircle);
    EXPECT_EQ(pieces.getWidth(), 13);
    EXPECT_EQ(pieces.getHeight(), 20);
    EXPECT_EQ(pieces.cacheWidth, 13);
    EXPECT_EQ(pieces.groupID, GameModel::REGION_ID);
    EXPECT_EQ(pieces.ID, Region::UNSET_ID);
    Region ring(nullptr, 0, 0, {std::make_shared<physics::RbCircleShape>(1.5)});
    EXPECT_TRUE(ring.isCircle);
    EXPECT_EQ(ring.getWidth(), 30);
    EXPECT_THROW(Region(nullptr, 0, 0, {box(0, 0, 1, 1), std::make_shared<physics::RbCircleShape>(1)}), rt::TextError);
}

} // namespace
} // namespace kestrum

namespace tovrin::test {
namespace {

using TerrainWithoutWorld = SimpleScene;

TEST_F(TerrainWithoutWorld, ATerrainRegionMadeWithoutTheWorldIsInertButKept)
{
    // The fixture's config selects simple physics, so the region gets no body, yet it still takes
    // ID 0 and is listed by the engine until removed.
    start();
    kestrum::Terrain* t = engine->createBoxTerrainRegion(10, 20, 40, 30);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->groupID, 1) << "the terrain group by default";
    EXPECT_EQ(t->ID, 0);
    EXPECT_EQ(engine->getTerrainRegion(0), t);
    EXPECT_EQ(engine->nextTerrainRegionID(), 1);
    EXPECT_EQ(t->body, nullptr);
    t->setRegionSize(80, 80); // no body: nothing to resize, nothing to crash
    engine->removeTerrainRegion(0);
    EXPECT_EQ(engine->getTerrainRegion(0), nullptr);
    EXPECT_TRUE(engine->getTerrainRegions().empty());
    // One more step shows that the engine runs on after the region is gone.
    step();
}

} // namespace
} // namespace tovrin::test
