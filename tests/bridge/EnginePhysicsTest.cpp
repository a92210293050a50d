// The scene's world: made at scene load with the scene's gravity and the active area on the screen, stepped
// in every engine step, and gone with the scene.
#include "bridge/BridgeFixture.h"

#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbBodyDef.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/dynamics/RbWorld.h"
#include "physics/shapes/RbPolygonShape.h"

using namespace kestrum;
using tovrin::test::physicsSceneJson;

namespace {

struct EnginePhysicsTest : tovrin::test::BridgeFixture {
    /// A dynamic 2 x 2 body at (x, y) physics units, with its box as the active-area extent.
    physics::RbBody* box(double x, double y)
    {
        physics::RbBodyDef def;
        def.type = physics::RbBody::rb_dynamicBody;
        def.position = physics::RbVec2(x, y);
        def.allowSleep = false;
        physics::RbBody* body = engine->world->createBody(def);
        physics::RbPolygonShape shape;
        shape.setAsBox(1, 1);
        physics::RbFixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        body->createFixture(fd);
        body->origin = physics::RbVec2(-1, -1);
        body->size = physics::RbVec2(2, 2);
        return body;
    }
};

} // namespace

TEST_F(EnginePhysicsTest, SceneLoadMakesAWorldWithTheScenesGravityAndTheScreenAsActiveArea)
{
    writeScene(0, physicsSceneJson(0, R"("gravityX": 3, "gravityY": 20, )"));
    start();
    ASSERT_NE(engine->world, nullptr);
    EXPECT_DOUBLE_EQ(engine->world->getGravity().x, 3);
    EXPECT_DOUBLE_EQ(engine->world->getGravity().y, 20);
    EXPECT_DOUBLE_EQ(engine->gravityX, 3);
    EXPECT_DOUBLE_EQ(engine->gravityY, 20);
    EXPECT_FALSE(engine->world->m_allowSleep);
    EXPECT_TRUE(physics::RbWorld::m_warmStarting);
    EXPECT_FALSE(physics::RbWorld::m_continuousPhysics);
    const physics::RbAABB& bounds = engine->world->getScreenBounds();
    EXPECT_DOUBLE_EQ(bounds.lowerBound.x, 0);
    EXPECT_DOUBLE_EQ(bounds.lowerBound.y, 0);
    EXPECT_DOUBLE_EQ(bounds.upperBound.x, 64);
    EXPECT_DOUBLE_EQ(bounds.upperBound.y, 48);

    engine->enableGlobalSleeping();
    EXPECT_TRUE(engine->world->m_allowSleep);
    engine->disableGlobalSleeping();
    EXPECT_FALSE(engine->world->m_allowSleep);
}

TEST_F(EnginePhysicsTest, EachStepMovesTheActiveAreaToTheCameraAndStepsTheWorldByTenMilliseconds)
{
    writeScene(0, physicsSceneJson(0, R"("gravityY": 10, )"));
    start();
    physics::RbBody* body = box(30, 15);
    Engine::cameraX = 200; // scaled pixels; SCALE is 1
    Engine::cameraY = 100;
    engine->setOffscreenTolerance(5, 10, 15, 20); // top, left, bottom, right
    engine->update(Engine::STEP_SIZE);
    const physics::RbAABB& bounds = engine->world->getScreenBounds();
    EXPECT_DOUBLE_EQ(bounds.lowerBound.x, (200 - 10) / 10.0);
    EXPECT_DOUBLE_EQ(bounds.lowerBound.y, (100 - 5) / 10.0);
    EXPECT_DOUBLE_EQ(bounds.upperBound.x, bounds.lowerBound.x + (20 + 640 + 10) / 10.0);
    EXPECT_DOUBLE_EQ(bounds.upperBound.y, bounds.lowerBound.y + (15 + 480 + 5) / 10.0);
    // One step of 0.01 s under gravity 10: the velocity is 0.1 units per second.
    EXPECT_NEAR(body->getLinearVelocity().y, 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(body->m_force.y, 0);
}

TEST_F(EnginePhysicsTest, ABodyLeavingTheActiveAreaSleepsAndWakesWhenItComesBack)
{
    writeScene(0, physicsSceneJson(0));
    start();
    physics::RbBody* inside = box(10, 10);
    physics::RbBody* outside = box(200, 10);
    physics::RbBody* always = box(-100, 10);
    always->setAlwaysActive(true);
    engine->update(Engine::STEP_SIZE);
    EXPECT_TRUE(inside->isActive());
    EXPECT_FALSE(outside->isActive());
    EXPECT_TRUE(always->isActive());
    // The camera moves over the sleeping body: it is simulated again.
    Engine::cameraX = 1700;
    engine->update(Engine::STEP_SIZE);
    EXPECT_TRUE(outside->isActive());
    engine->update(Engine::STEP_SIZE);
    EXPECT_FALSE(inside->isActive());
}

TEST_F(EnginePhysicsTest, SimplePhysicsHasNoWorld)
{
    writeScene(0, physicsSceneJson(0));
    start(1);
    EXPECT_EQ(engine->world, nullptr);
    engine->update(Engine::STEP_SIZE);
}

TEST_F(EnginePhysicsTest, CleanUpEndsTheWorld)
{
    writeScene(0, physicsSceneJson(0));
    start();
    ASSERT_NE(engine->world, nullptr);
    engine->createStickJoint(box(1, 1), box(5, 1));
    engine->cleanup();
    EXPECT_EQ(engine->world, nullptr);
    EXPECT_TRUE(engine->joints.empty());
}

TEST_F(EnginePhysicsTest, ChangesAskedForWhileTheWorldStepsWaitForItsEnd)
{
    writeScene(0, physicsSceneJson(0));
    start();
    std::vector<int> order;
    engine->afterWorldStep([&] { order.push_back(1); });
    EXPECT_EQ(order, std::vector<int>{1});
    engine->world->m_flags |= physics::RbWorld::e_locked;
    engine->afterWorldStep([&] {
        order.push_back(2);
        engine->afterWorldStep([&] { order.push_back(4); });
    });
    engine->afterWorldStep([&] { order.push_back(3); });
    EXPECT_EQ(order, std::vector<int>{1});
    engine->world->m_flags &= ~physics::RbWorld::e_locked;
    engine->update(Engine::STEP_SIZE);
    // Once the step is over a change runs at once, so the one asked for by change 2 comes before change 3.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3}));
}
