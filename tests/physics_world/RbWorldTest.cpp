#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics_world/WorldFixture.h"

namespace kestrum::physics::test {
namespace {

TEST(RbWorldTest, NewWorldHoldsOnlyTheStaticGroundBody)
{
    WorldScene scene;
    EXPECT_EQ(scene.world->getBodyCount(), 1);
    ASSERT_EQ(scene.world->getBodyList(), scene.world->getGroundBody());
    EXPECT_EQ(scene.world->getGroundBody()->getType(), RbBody::rb_staticBody);
}

TEST(RbWorldTest, FreeFallFollowsGravityForOneStep)
{
    WorldScene scene;
    RbBody* b = scene.body(RbBody::rb_dynamicBody, {0.0, 0.0});
    scene.run(1);
    EXPECT_NEAR(b->getLinearVelocity().y, 0.1, 1e-12);
    EXPECT_NEAR(b->getPosition().y, 0.001, 1e-12);

    b->setIgnoreGravity(true);
    b->setLinearVelocity({0.0, 0.0});
    scene.run(1);
    EXPECT_EQ(b->getLinearVelocity().y, 0.0);
}

TEST(RbWorldTest, SpeedIsLimitedToTwoUnitsPerStep)
{
    WorldScene scene(false, {0.0, 0.0});
    RbBody* b = scene.body(RbBody::rb_dynamicBody, {0.0, 0.0});
    b->setLinearVelocity({300.0, 0.0});
    b->setAngularVelocity(-200.0);
    scene.run(1);
    EXPECT_NEAR(b->getLinearVelocity().x, 200.0, 1e-9);
    EXPECT_NEAR(b->getAngularVelocity(), -157.07963267948966, 1e-9);
}

TEST(RbWorldTest, BoxOnGroundComesToRestAndSleeps)
{
    WorldScene scene(true);
    scene.groundBox(10.0);
    RbBody* b = scene.box({0.0, 8.0});
    scene.run(300);
    EXPECT_FALSE(b->isAwake());
    EXPECT_NEAR(b->getPosition().y, 9.5, 0.02); // resting on the top face at y = 10
    EXPECT_EQ(b->getLinearVelocity().lengthSquared(), 0.0);
}

TEST(RbWorldTest, BoxWithoutSleepAllowedStaysAwakeAtRest)
{
    WorldScene scene(true);
    scene.groundBox(10.0);
    RbBody* b = scene.box({0.0, 9.4});
    b->setSleepingAllowed(false);
    scene.run(200);
    EXPECT_TRUE(b->isAwake());
    EXPECT_LT(b->getLinearVelocity().length(), 0.05);
}

TEST(RbWorldTest, OneRestlessBodyKeepsItsWholeIslandAwake)
{
    WorldScene scene(true);
    scene.groundBox(10.0);
    RbBody* bottom = scene.box({0.0, 9.5});
    RbBody* top = scene.box({0.0, 8.5});
    RbBody* apart = scene.box({5.0, 9.5});
    top->setSleepingAllowed(false);
    scene.run(300);
    EXPECT_TRUE(top->isAwake());
    EXPECT_TRUE(bottom->isAwake());
    EXPECT_FALSE(apart->isAwake());
}

TEST(RbWorldTest, StackOfTenBoxesStands)
{
    for (const bool onEdge : {false, true}) {
        SCOPED_TRACE(onEdge ? "edge ground" : "box ground");
        WorldScene scene;
        if (onEdge)
            scene.groundEdge(10.0);
        else
            scene.groundBox(10.0);
        RbBody* boxes[10];
        for (int i = 0; i < 10; ++i)
            boxes[i] = scene.box({0.0, 9.5 - i * 1.0});
        scene.run(500, 0.01, 8, 3);
        for (int i = 0; i < 10; ++i) {
            EXPECT_NEAR(boxes[i]->getPosition().x, 0.0, 0.05) << "box " << i;
            EXPECT_NEAR(boxes[i]->getPosition().y, 9.5 - i * 1.0, 0.15) << "box " << i;
            EXPECT_NEAR(boxes[i]->getAngle(), 0.0, 0.05) << "box " << i;
        }
    }
}

TEST(RbWorldTest, IslandSolvedBesideAnotherMovesExactlyAsAlone)
{
    // A wall of boxes, three rows of three side by side: its waves hold two or three constraints
    // that can be solved side by side, and odd ones solved alone. Beside a second island solved in
    // the same batch, its constraints share groups with the other island's, and every number must
    // still be the one it has alone.
    auto wall = [](WorldScene& scene, double x, int columns, int rows) {
        std::vector<RbBody*> boxes;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                boxes.push_back(scene.box({x + column * 1.0, 9.5 - row * 1.0}));
        return boxes;
    };
    WorldScene alone;
    alone.groundBox(10.0);
    const std::vector<RbBody*> mine = wall(alone, 0.0, 3, 3);
    alone.run(300, 0.01, 8, 3);

    WorldScene together;
    together.groundBox(10.0);
    const std::vector<RbBody*> same = wall(together, 0.0, 3, 3);
    together.run(1, 0.01, 8, 3);
    // Added after the first step, so that the first wall's contacts are made in the same order.
    const std::vector<RbBody*> other = wall(together, 20.0, 2, 4);
    together.run(299, 0.01, 8, 3);

    ASSERT_EQ(mine.size(), same.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mine[i]->getPosition().x, same[i]->getPosition().x);
        EXPECT_EQ(mine[i]->getPosition().y, same[i]->getPosition().y);
        EXPECT_EQ(mine[i]->getAngle(), same[i]->getAngle());
        EXPECT_EQ(mine[i]->getLinearVelocity().x, same[i]->getLinearVelocity().x);
        EXPECT_EQ(mine[i]->getLinearVelocity().y, same[i]->getLinearVelocity().y);
        EXPECT_EQ(mine[i]->getAngularVelocity(), same[i]->getAngularVelocity());
    }
    // The wall stands, and so does the other one.
    EXPECT_NEAR(mine.back()->getPosition().y, 7.5, 0.1);
    EXPECT_NEAR(other.back()->getPosition().y, 6.5, 0.1);
}

TEST(RbWorldTest, OnePointContactSolvedBesideTwoPointOnesMovesExactlyAsAlone)
{
    // A tilted box lands on a corner (a one-point contact) and tumbles onto a face. Alone, its
    // contact is solved by itself; beside a wall of boxes standing face to face (two-point
    // contacts) in the same batch, it shares a group with theirs, and every number must still be
    // the one it has alone.
    auto tumbler = [](WorldScene& scene) {
        RbBody* b = scene.body(RbBody::rb_dynamicBody, {0.0, 9.2}, 0.4);
        scene.attach(b, RbPolygonShape::asBox(0.5, 0.5));
        return b;
    };
    auto wall = [](WorldScene& scene) {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                scene.box({30.0 + column * 1.0, 9.5 - row * 1.0});
    };
    WorldScene alone;
    alone.groundBox(10.0);
    RbBody* mine = tumbler(alone);
    alone.run(200, 0.01, 8, 3);

    WorldScene together;
    together.groundBox(10.0);
    RbBody* same = tumbler(together);
    together.run(1, 0.01, 8, 3);
    wall(together); // after the first step, so that the tumbler's contacts are made in the same order
    together.run(199, 0.01, 8, 3);

    EXPECT_EQ(mine->getPosition().x, same->getPosition().x);
    EXPECT_EQ(mine->getPosition().y, same->getPosition().y);
    EXPECT_EQ(mine->getAngle(), same->getAngle());
    EXPECT_EQ(mine->getLinearVelocity().x, same->getLinearVelocity().x);
    EXPECT_EQ(mine->getLinearVelocity().y, same->getLinearVelocity().y);
    EXPECT_EQ(mine->getAngularVelocity(), same->getAngularVelocity());
    // It has come down on a face.
    EXPECT_NEAR(mine->getPosition().y, 9.5, 0.05);
}

TEST(RbWorldTest, RestitutionMakesABallBounce)
{
    // The highest point after the first bounce, for three bounciness values.
    auto reboundHeight = [](double restitution) {
        WorldScene scene;
        scene.groundBox(10.0);
        RbBody* b = scene.ball({0.0, 5.0}, 0.5, {1.0, 0.3, restitution});
        bool bounced = false;
        double top = 10.0;
        for (int i = 0; i < 300; ++i) {
            scene.run(1);
            if (b->getLinearVelocity().y < -0.5)
                bounced = true;
            if (bounced)
                top = std::min(top, b->getPosition().y);
        }
        return 9.5 - top;
    };
    const double none = reboundHeight(0.0);
    const double half = reboundHeight(0.5);
    const double full = reboundHeight(0.9);
    EXPECT_LT(none, 0.05);
    EXPECT_GT(half, 0.8);
    EXPECT_GT(full, half + 1.0);
    EXPECT_LT(full, 4.5); // never above the drop height
}

TEST(RbWorldTest, FrictionStopsASlidingBox)
{
    auto slide = [](double friction) {
        WorldScene scene;
        scene.groundBox(10.0, 100.0, {1.0, friction, 0.0});
        RbBody* b = scene.box({0.0, 9.5}, 0.5, {1.0, friction, 0.0});
        b->setLinearVelocity({5.0, 0.0});
        scene.run(300);
        return b->getPosition().x;
    };
    const double slippery = slide(0.0);
    const double rough = slide(0.5);
    EXPECT_NEAR(slippery, 15.0, 0.1);      // keeps its speed for 3 s
    EXPECT_NEAR(rough, 25.0 / 10.0, 0.35); // v^2 / (2 mu g)
}

TEST(RbWorldTest, FastBulletDoesNotTunnelThroughAThinWallWithContinuousPhysics)
{
    auto finalX = [](bool continuous) {
        WorldScene scene(false, {0.0, 0.0});
        RbBody* wall = scene.body(RbBody::rb_staticBody, {10.0, 0.0});
        scene.attach(wall, RbPolygonShape::asBox(0.05, 5.0));
        RbBody* bullet = scene.ball({0.0, 0.0}, 0.1);
        bullet->setBullet(true);
        bullet->setLinearVelocity({150.0, 0.0}); // 1.5 units per step, the wall is 0.1 thick
        RbWorld::setContinuousPhysics(continuous);
        scene.run(60);
        return bullet->getPosition().x;
    };
    EXPECT_GT(finalX(false), 10.5); // without the pass it goes straight through
    EXPECT_LT(finalX(true), 9.95);
    RbWorld::setContinuousPhysics(false);
}

TEST(RbWorldTest, NewWorldResetsTheClassWideSwitches)
{
    RbWorld::setContinuousPhysics(true);
    RbWorld::setWarmStarting(false);
    WorldScene scene;
    EXPECT_FALSE(RbWorld::m_continuousPhysics);
    EXPECT_TRUE(RbWorld::m_warmStarting);
}

TEST(RbWorldTest, ZeroLengthStepSolvesNothing)
{
    WorldScene scene;
    RbBody* b = scene.body(RbBody::rb_dynamicBody, {0.0, 0.0});
    scene.world->step(0.0, 3, 3);
    EXPECT_EQ(b->getLinearVelocity().y, 0.0);
    EXPECT_EQ(scene.world->m_inv_dt0, 0.0);
    scene.world->step(0.01, 3, 3);
    EXPECT_DOUBLE_EQ(scene.world->m_inv_dt0, 100.0);
}

} // namespace
} // namespace kestrum::physics::test
