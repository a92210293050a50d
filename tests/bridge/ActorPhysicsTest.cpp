// An actor's body in the scene's world: made from flags and shapes, shapes added at run time, shapes following
// the actor's scale, the physical properties, and a body that never outlives its actor or the world.
#include "bridge/BridgeFixture.h"

#include "kestrum/models/actor/Actor.h"
#include "kestrum/physics/EngineContactListener.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "physics/dynamics/RbWorld.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/display/WalkGuard.h"

#include <functional>
#include <limits>

using namespace kestrum;
using tovrin::test::physicsSceneJson;

namespace {

struct ActorPhysicsTest : tovrin::test::BridgeFixture {
    void SetUp() override
    {
        BridgeFixture::SetUp();
        writeScene(0, physicsSceneJson(0));
        start();
    }

    /// An actor of `width` x `height` pixels, in no table, with a body made by initBody from `shape`.
    display::Owned<Actor> actor(const ActorShape& shape, bool sensor = false, bool stationary = false,
                                double width = 40, double height = 20)
    {
        auto a = display::makeOwned<Actor>();
        a->engine = engine.get();
        a->groupID = 3;
        a->cacheWidth = width;
        a->cacheHeight = height;
        a->bodyScale = display::Point(1, 1);
        a->initBody(3, sensor, stationary, false, false, shape);
        return a;
    }

    static std::vector<physics::RbVec2> vertices(physics::RbFixture* f)
    {
        auto* polygon = dynamic_cast<physics::RbPolygonShape*>(f->getShape());
        if (!polygon) {
            return {};
        }
        return {polygon->getVertices().begin(), polygon->getVertices().begin() + polygon->getVertexCount()};
    }
};

} // namespace

TEST_F(ActorPhysicsTest, InitBodyMakesTheBodyFromTheFlagsWithOneFixtureOfTheShape)
{
    auto a = actor(Actor::createBox(40, 20), true, false);
    ASSERT_NE(a->body, nullptr);
    EXPECT_EQ(a->body->getType(), physics::RbBody::rb_dynamicBody);
    EXPECT_TRUE(a->body->isFixedRotation());
    EXPECT_FALSE(a->body->isSleepingAllowed());
    EXPECT_EQ(a->body->groupID, 3);
    EXPECT_EQ(EngineContactListener::actorOf(a->body), a.get());
    physics::RbFixture* f = a->body->getFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getNext(), nullptr);
    EXPECT_TRUE(f->isSensor());
    EXPECT_EQ(f->groupID, -1000);
    EXPECT_DOUBLE_EQ(f->getFriction(), 1.0);
    EXPECT_DOUBLE_EQ(f->getDensity(), 0.1);
    EXPECT_EQ(EngineContactListener::actorOf(f), a.get());
    ASSERT_TRUE(a->bodyDef.has_value());
    EXPECT_EQ(a->bodyDef->groupID, 3);

    // Terrain pieces: every piece a solid fixture of the terrain group on a static body.
    std::vector<std::shared_ptr<physics::RbShape>> pieces{Actor::createBox(10, 10), Actor::createBox(20, 20)};
    auto t = actor(pieces, false, true);
    EXPECT_EQ(t->body->getType(), physics::RbBody::rb_staticBody);
    int n = 0;
    for (physics::RbFixture* p = t->body->getFixtureList(); p != nullptr; p = p->getNext(), ++n) {
        EXPECT_FALSE(p->isSensor());
        EXPECT_EQ(p->groupID, 1);
        EXPECT_EQ(EngineContactListener::actorOf(p), t.get());
    }
    EXPECT_EQ(n, 2);
}

TEST_F(ActorPhysicsTest, ShapesAddedAtRunTimeSitInTheActorsFrameWithItsMaterial)
{
    auto a = actor(std::monostate{});
    a->bodyDef->friction = 0.25;
    a->bodyDef->bounciness = 0.5;
    a->bodyDef->mass = 2;
    // A centred origin: the box at (0, 0) of the frame's size is the frame itself.
    a->addRectangularShape(0, 0, 40, 20);
    physics::RbFixture* box = a->getLastCreatedFixture();
    ASSERT_NE(box, nullptr);
    const std::vector<physics::RbVec2> expected{{-2, -1}, {2, -1}, {2, 1}, {-2, 1}};
    ASSERT_EQ(vertices(box).size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(vertices(box)[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(vertices(box)[i].y, expected[i].y) << i;
    }
    EXPECT_DOUBLE_EQ(box->getFriction(), 0.25);
    EXPECT_DOUBLE_EQ(box->getRestitution(), 0.5);
    EXPECT_DOUBLE_EQ(box->getDensity(), 0.2);
    EXPECT_FALSE(box->isSensor());
    EXPECT_EQ(box->groupID, 3);

    a->addCircularShape(10, -5, 15);
    auto* circle = dynamic_cast<physics::RbCircleShape*>(a->getLastCreatedFixture()->getShape());
    ASSERT_NE(circle, nullptr);
    EXPECT_DOUBLE_EQ(circle->getRadius(), 1.5);
    EXPECT_DOUBLE_EQ(circle->getLocalPosition().x, 1);
    EXPECT_DOUBLE_EQ(circle->getLocalPosition().y, -0.5);

    std::vector<physics::RbVec2> outline;
    a->addVertex(outline, 20, 10);
    a->addVertex(outline, 40, 10);
    a->addVertex(outline, 30, 20);
    a->addPolygonalShape(outline);
    ASSERT_EQ(vertices(a->getLastCreatedFixture()).size(), 3u);
    EXPECT_DOUBLE_EQ(vertices(a->getLastCreatedFixture())[2].y, 1);

    // A type without a material of its own keeps the fixture defaults.
    a->bodyDef->friction = 1.79769313486231e308;
    a->addRectangularShape(0, 0, 4, 4);
    EXPECT_DOUBLE_EQ(a->getLastCreatedFixture()->getFriction(), 0.2);
    EXPECT_DOUBLE_EQ(a->getFriction(), 0.2);
}

TEST_F(ActorPhysicsTest, ShapeOperationsDoNothingOutsideNormalPhysicsOrWhileTheWorldSteps)
{
    auto a = actor(Actor::createBox(40, 20));
    a->physicsMode = 1;
    a->addRectangularShape(0, 0, 10, 10);
    EXPECT_EQ(a->getLastCreatedFixture(), nullptr);
    EXPECT_DOUBLE_EQ(a->getMass(), 0);
    a->setMass(5);
    a->physicsMode = 0;
    EXPECT_EQ(a->body->getFixtureList()->getNext(), nullptr);

    engine->world->m_flags |= physics::RbWorld::e_locked;
    a->addRectangularShape(0, 0, 10, 10);
    a->setMass(7); // waits for the step's end
    engine->world->m_flags &= ~physics::RbWorld::e_locked;
    EXPECT_EQ(a->body->getFixtureList()->getNext(), nullptr);
    engine->update(Engine::STEP_SIZE);
    EXPECT_DOUBLE_EQ(a->getMass(), 7);
    EXPECT_DOUBLE_EQ(a->body->getMass(), 7);
}

TEST_F(ActorPhysicsTest, ScaleBodyMirrorsPolygonsKeepingTheirWindingAndScalesCirclesByX)
{
    auto a = actor(Actor::createBox(40, 20));
    a->addCircularShape(10, 0, 10);
    physics::RbFixture* circleFixture = a->body->getFixtureList();
    physics::RbFixture* boxFixture = circleFixture->getNext();
    const std::vector<physics::RbVec2> before = vertices(boxFixture);

    a->scaleBody(-1, 1);
    std::vector<physics::RbVec2> mirrored = vertices(boxFixture);
    ASSERT_EQ(mirrored.size(), 4u);
    // Mirrored in x and in reverse order: vertex i is the mirror of vertex 3 - i.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(mirrored[i].x, -before[3 - i].x) << i;
        EXPECT_DOUBLE_EQ(mirrored[i].y, before[3 - i].y) << i;
    }
    EXPECT_DOUBLE_EQ(a->bodyScale.x, -1);

    a->scaleBody(1, -1); // from (-1, 1): both axes flip, the order stays
    std::vector<physics::RbVec2> both = vertices(boxFixture);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(both[i].x, -mirrored[i].x) << i;
        EXPECT_DOUBLE_EQ(both[i].y, -mirrored[i].y) << i;
    }

    auto* circle = dynamic_cast<physics::RbCircleShape*>(circleFixture->getShape());
    a->scaleBody(2, -1); // x scale from 1 to 2: radius and x offset double, y is untouched
    EXPECT_DOUBLE_EQ(circle->getRadius(), 2);
    EXPECT_DOUBLE_EQ(circle->getLocalPosition().x, 2);
    EXPECT_DOUBLE_EQ(a->bodyScale.x, 2);
}

TEST_F(ActorPhysicsTest, ScaleBodyKeepsTheTypesMassAndRefusesAZeroScale)
{
    auto a = actor(Actor::createBox(40, 20));
    a->md = physics::RbMassData{3, physics::RbVec2(0, 0), 0};
    a->body->setMassData(*a->md);
    a->scaleBody(2, 2);
    EXPECT_DOUBLE_EQ(a->body->getMass(), 3);

    // Without an imposed mass, the mass follows the shapes: four times the area.
    auto b = actor(Actor::createBox(40, 20));
    const double mass = b->body->getMass();
    b->scaleBody(2, 2);
    EXPECT_NEAR(b->body->getMass(), 4 * mass, 1e-9);

    const std::vector<physics::RbVec2> kept = vertices(b->body->getFixtureList());
    b->scaleBody(0, 1);
    EXPECT_DOUBLE_EQ(b->bodyScale.x, 2);
    EXPECT_DOUBLE_EQ(vertices(b->body->getFixtureList())[1].x, kept[1].x);
    b->scaleBody(1, 1);
    EXPECT_DOUBLE_EQ(vertices(b->body->getFixtureList())[1].x, kept[1].x / 2);
}

TEST_F(ActorPhysicsTest, PropertiesReadAndWriteTheBody)
{
    auto a = actor(Actor::createBox(40, 20));
    a->setFriction(0.7);
    a->setBounciness(0.3);
    EXPECT_DOUBLE_EQ(a->getFriction(), 0.7);
    EXPECT_DOUBLE_EQ(a->getBounciness(), 0.3);
    a->setLinearDamping(0.5);
    a->setAngularDamping(0.25);
    EXPECT_DOUBLE_EQ(a->getLinearDamping(), 0.5);
    EXPECT_DOUBLE_EQ(a->getAngularDamping(), 0.25);
    a->setMass(4);
    a->setAngularMass(2);
    EXPECT_DOUBLE_EQ(a->getMass(), 4);
    EXPECT_DOUBLE_EQ(a->getAngularMass(), 2);
    EXPECT_DOUBLE_EQ(a->body->getMass(), 4);
}

TEST_F(ActorPhysicsTest, ABodyNeverOutlivesItsActorNorAnActorItsWorld)
{
    const int before = engine->world->getBodyCount(); // the ground's and the camera's
    auto a = actor(Actor::createBox(40, 20));
    ASSERT_EQ(engine->world->getBodyCount(), before + 1);
    a->destroy();
    EXPECT_EQ(a->body, nullptr);
    EXPECT_EQ(engine->world->getBodyCount(), before);
    a->destroy();
    EXPECT_EQ(engine->world->getBodyCount(), before);

    // Freed without being destroyed: the body goes with it.
    auto c = actor(Actor::createBox(40, 20));
    c.reset();
    EXPECT_EQ(engine->world->getBodyCount(), before);

    // The world goes first: the actor lets go of its body and can still be destroyed.
    auto b = actor(Actor::createBox(40, 20));
    engine->destroyWorld();
    EXPECT_EQ(b->body, nullptr);
    b->destroy();
    b.reset();
}

TEST_F(ActorPhysicsTest, AnActorDestroyedWhileTheWorldStepsLosesItsBodyAfterTheStep)
{
    const int before = engine->world->getBodyCount();
    auto a = actor(Actor::createBox(40, 20));
    engine->world->m_flags |= physics::RbWorld::e_locked;
    a->destroy();
    EXPECT_EQ(a->body, nullptr);
    EXPECT_EQ(engine->world->getBodyCount(), before + 1);
    a.reset(); // freed before the world lets go of the body: nothing reaches it
    engine->world->m_flags &= ~physics::RbWorld::e_locked;
    engine->update(Engine::STEP_SIZE);
    EXPECT_EQ(engine->world->getBodyCount(), before);
}

TEST_F(ActorPhysicsTest, ScriptNumbersThatAreNotFiniteLeaveEveryBodyFinite)
{
    // Five boxes touching one another; the middle one is given the script's number. A NaN in one body would
    // reach the others through their contacts.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::function<void(Actor&, double)>> changes = {
        [](Actor& a, double v) { a.setXVelocity(v); },
        [](Actor& a, double v) { a.setVelocity(v, 10); },
        [](Actor& a, double v) { a.setMass(v); },
        [](Actor& a, double v) { a.addCircularShape(0, 0, v); },
        [](Actor& a, double v) { a.addCircularShape(v, 0, 5); },
        [](Actor& a, double v) { a.addRectangularShape(v, 0, 5, 5); },
        [](Actor& a, double v) { a.addRectangularShape(0, 0, v, 5); },
        [](Actor& a, double v) { a.scaleBody(v > 0 ? 1e300 : v, 1); },
    };
    engine->world->setContactFilter(nullptr); // every box collides with every other
    for (double bad : {nan, inf, -inf, 1e300}) {
        for (size_t c = 0; c < changes.size(); ++c) {
            SCOPED_TRACE(testing::Message() << bad << " change " << c);
            std::vector<display::Owned<Actor>> pile;
            for (int i = 0; i < 5; ++i) {
                pile.push_back(actor(Actor::createBox(40, 20)));
                pile.back()->body->setPosition({1.0, 1.0 + 0.15 * i});
            }
            const double mass = pile[2]->getMass();
            const int fixtures = pile[2]->body->m_fixtureCount;
            EXPECT_NO_THROW(changes[c](*pile[2], bad));
            if (!std::isfinite(bad)) {
                EXPECT_EQ(pile[2]->getMass(), mass);
                EXPECT_EQ(pile[2]->body->m_fixtureCount, fixtures);
            }
            for (int s = 0; s < 30; ++s) {
                engine->world->step(0.01, 3, 3);
            }
            for (const auto& a : pile) {
                EXPECT_TRUE(a->body->getPosition().isValid());
                EXPECT_TRUE(a->body->getLinearVelocity().isValid());
                EXPECT_TRUE(std::isfinite(a->body->getAngle()));
            }
        }
    }
}
