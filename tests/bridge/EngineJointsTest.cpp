// The engine's joint operations on bodies of the scene's world: anchors and units, identifiers, and a table
// that stays consistent when joints go directly, with their bodies or with the world.
#include "bridge/BridgeFixture.h"

#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Terrain.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbBodyDef.h"
#include "physics/dynamics/RbFixtureDef.h"
#include "physics/dynamics/RbWorld.h"
#include "physics/joints/RbDistanceJoint.h"
#include "physics/joints/RbLineJoint.h"
#include "physics/joints/RbRevoluteJoint.h"
#include "physics/shapes/RbPolygonShape.h"
#include "support/LogCapture.h"

#include <cmath>
#include <limits>

using namespace kestrum;
using tovrin::test::LogCapture;
using tovrin::test::physicsSceneJson;

namespace {

// Runs the engine on an empty scene, so the joints in the table and in the world are those the
// test makes itself and both can be counted exactly.
struct EngineJointsTest : tovrin::test::BridgeFixture {
    void SetUp() override
    {
        BridgeFixture::SetUp();
        writeScene(0, physicsSceneJson(0));
        start();
    }

    // Position and size are in physics units, ten pixels each, and the angle is in radians. The
    // box reaches one unit to each side of the body's origin, so its centre of mass lies at (x,
    // y), which the expected anchors rely on.
    physics::RbBody* body(double x, double y, int type = physics::RbBody::rb_dynamicBody, double angle = 0)
    {
        physics::RbBodyDef def;
        def.type = type;
        def.position = physics::RbVec2(x, y);
        def.angle = angle;
        physics::RbBody* b = engine->world->createBody(def);
        physics::RbPolygonShape shape;
        shape.setAsBox(1, 1);
        physics::RbFixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        b->createFixture(fd);
        return b;
    }
};

} // namespace

TEST_F(EngineJointsTest, AStickJointHoldsTheCentresAtTheirDistanceWithItsSpring)
{
    physics::RbBody* a = body(0, 0);
    physics::RbBody* b = body(3, 4);
    // The centres (0, 0) and (3, 4) are 5 apart, and that becomes the length. The ID -1 asks for
    // the next one, which is 0 while the table is empty.
    physics::RbDistanceJoint* joint = engine->createStickJoint(a, b, -1, false, 0.5, 2);
    ASSERT_NE(joint, nullptr);
    EXPECT_DOUBLE_EQ(joint->getLength(), 5);
    EXPECT_DOUBLE_EQ(joint->getDampingRatio(), 0.5);
    EXPECT_DOUBLE_EQ(joint->getFrequency(), 2);
    EXPECT_EQ(joint->ID, 0);
    EXPECT_EQ(engine->getJoint(0), joint);

    // The offsets are pixels from each body: 10 to the right of (0, 0) gives x = 1, and 10 up from
    // (3, 4) gives y = 4 - 1 = 3.
    physics::RbDistanceJoint* custom = engine->createCustomStickJoint(a, 10, 0, b, 0, -10);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->ID, 1);
    EXPECT_DOUBLE_EQ(custom->getAnchorA().x, 1);
    EXPECT_DOUBLE_EQ(custom->getAnchorB().y, 3);
}

TEST_F(EngineJointsTest, AHingeTakesItsPointInPixelsWithoutChangingTheCallersVector)
{
    physics::RbBody* a = body(5, 5);
    const physics::RbVec2 point(100, 50);
    // The point is relative to the body: (100, 50) pixels is (10, 5) units, which from the body at
    // (5, 5) gives (15, 10) in the world. Without a second body the joint hangs on the world's
    // ground body, whose anchor is that same world point.
    physics::RbRevoluteJoint* joint = engine->createHingeJoint(a, nullptr, &point, 7, false, true, true, -1, 1, 20, 3);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->getBodyB(), engine->world->getGroundBody());
    EXPECT_DOUBLE_EQ(joint->m_localAnchor1.x, 10);
    EXPECT_DOUBLE_EQ(joint->m_localAnchor1.y, 5);
    EXPECT_DOUBLE_EQ(joint->getAnchorA().x, 15);
    EXPECT_DOUBLE_EQ(joint->getAnchorB().y, 10);
    EXPECT_DOUBLE_EQ(point.x, 100);
    EXPECT_TRUE(joint->m_enableLimit);
    EXPECT_DOUBLE_EQ(joint->m_lowerAngle, -1);
    EXPECT_DOUBLE_EQ(joint->m_motorSpeed, 3);
    EXPECT_EQ(engine->getJoint(7), joint);

    // Without a point the hinge sits at the centre of mass, which stays where it was.
    physics::RbBody* b = body(1, 2);
    // Held by value, so the comparison below would notice if making the joint had scaled or moved
    // the body's own centre.
    const physics::RbVec2 centre = b->getLocalCenter();
    physics::RbRevoluteJoint* centred = engine->createHingeJoint(b);
    EXPECT_DOUBLE_EQ(centred->getAnchorA().x, 1);
    EXPECT_DOUBLE_EQ(centred->getAnchorA().y, 2);
    EXPECT_DOUBLE_EQ(b->getLocalCenter().x, centre.x);
}

TEST_F(EngineJointsTest, AHingeMeasuresItsAnglesFromThePoseTheBodiesAreIn)
{
    physics::RbBody* a = body(0, 0, physics::RbBody::rb_dynamicBody, 0.5);
    physics::RbBody* b = body(2, 0, physics::RbBody::rb_dynamicBody, 1.25);
    // The reference is the second angle less the first, 1.25 - 0.5 = 0.75. The joint angle is
    // measured from it and therefore starts at 0, so limits count from the pose at creation.
    physics::RbRevoluteJoint* joint = engine->createHingeJoint(a, b);
    EXPECT_DOUBLE_EQ(joint->m_referenceAngle, 0.75);
    EXPECT_NEAR(joint->getJointAngle(), 0, 1e-12);
}

TEST_F(EngineJointsTest, ASlidingJointNormalisesACopyOfItsAxisAndConvertsPixels)
{
    physics::RbBody* a = body(0, 0);
    const physics::RbVec2 axis(0, 5);
    // The axis (0, 5) becomes (0, 1) in the joint while the caller's vector keeps its 5. The
    // limits -50 and 80 and the speed 20 are pixels and are divided by ten; the maximum force 9 is
    // passed on as it is.
    physics::RbLineJoint* joint = engine->createSlidingJoint(a, nullptr, &axis, -1, false, true, true, -50, 80, 9, 20);
    ASSERT_NE(joint, nullptr);
    EXPECT_DOUBLE_EQ(joint->m_localXAxis1.x, 0);
    EXPECT_DOUBLE_EQ(joint->m_localXAxis1.y, 1);
    EXPECT_DOUBLE_EQ(axis.y, 5);
    EXPECT_DOUBLE_EQ(joint->getLowerLimit(), -5);
    EXPECT_DOUBLE_EQ(joint->getUpperLimit(), 8);
    EXPECT_DOUBLE_EQ(joint->getMotorSpeed(), 2);
    EXPECT_DOUBLE_EQ(joint->m_maxMotorForce, 9);

    LogCapture log;
    // A zero axis has no direction to normalise and would lead to a division by zero. The joint
    // falls back to (1, 0) and says so in the log; leaving the axis out gives the same direction.
    const physics::RbVec2 zero(0, 0);
    physics::RbLineJoint* flat = engine->createSlidingJoint(body(4, 0), nullptr, &zero);
    ASSERT_NE(flat, nullptr);
    EXPECT_DOUBLE_EQ(flat->m_localXAxis1.x, 1);
    EXPECT_TRUE(log.contains("zero axis"));
    EXPECT_DOUBLE_EQ(engine->createSlidingJoint(body(8, 0))->m_localXAxis1.x, 1);
}

TEST_F(EngineJointsTest, ASlidingJointsAxisOfAnyFiniteSizeKeepsItsDirection)
{
    // The squares of a huge axis overflow and those of a tiny one vanish; neither may lose the direction.
    struct Case {
        physics::RbVec2 axis, direction;
    };
    // Each component of a unit vector along a diagonal, about 0.7071.
    const double h = std::sqrt(0.5);
    // Squaring 1e200 gives infinity and squaring 1e-200 gives 0, so a plain length is useless for
    // both. The value 3e-320 is subnormal: even its reciprocal, about 3e319, is beyond the range
    // of a double, so scaling by the reciprocal would fail as well.
    for (const Case& c : {Case{{0, 1e200}, {0, 1}}, Case{{-1e300, 1e300}, {-h, h}}, Case{{0, -1e-200}, {0, -1}},
                          Case{{3e-320, 3e-320}, {h, h}}}) {
        physics::RbLineJoint* joint = engine->createSlidingJoint(body(0, 0), nullptr, &c.axis);
        ASSERT_NE(joint, nullptr);
        EXPECT_NEAR(joint->m_localXAxis1.x, c.direction.x, 1e-12) << c.axis.x << ", " << c.axis.y;
        EXPECT_NEAR(joint->m_localXAxis1.y, c.direction.y, 1e-12) << c.axis.x << ", " << c.axis.y;
    }
}

TEST_F(EngineJointsTest, IdentifiersFollowTheHighestAndADuplicateIsTraced)
{
    physics::RbBody* a = body(0, 0);
    physics::RbBody* b = body(5, 0);
    engine->createStickJoint(a, b, 0);
    engine->createStickJoint(a, b, 1);
    // Leaves a gap at 2 and 3. The next ID is the highest plus one, 5, and gaps are not filled.
    physics::RbDistanceJoint* four = engine->createStickJoint(a, b, 4);
    EXPECT_EQ(engine->nextJointID(), 5);
    EXPECT_EQ(engine->createStickJoint(a, b)->ID, 5);

    LogCapture log;
    // The newer joint takes over entry 4, but the older one stays in the world, which now holds
    // five joints: 0, 1, 5 and two made with 4.
    physics::RbDistanceJoint* again = engine->createStickJoint(a, b, 4);
    EXPECT_TRUE(log.contains("joint ID 4 is taken"));
    EXPECT_EQ(engine->getJoint(4), again);
    EXPECT_EQ(engine->world->getJointCount(), 5);
    // Destroying the joint that lost its entry leaves the newer one in the table.
    engine->destroyJoint(four);
    EXPECT_EQ(engine->getJoint(4), again);
    EXPECT_EQ(engine->world->getJointCount(), 4);

    // Adding a joint that already has an entry moves it to the next ID, 5 + 1 = 6, and clears
    // entry 4, so that one joint does not stand in the table twice.
    engine->addJoint(again);
    EXPECT_EQ(again->ID, 6);
    EXPECT_EQ(engine->getJoint(4), nullptr);
    EXPECT_EQ(engine->getJoint(6), again);
}

TEST_F(EngineJointsTest, DestroyingABodyWithJointsLeavesEveryListConsistent)
{
    physics::RbBody* a = body(0, 0);
    physics::RbBody* b = body(5, 0);
    physics::RbBody* c = body(0, 5);
    // The three joints form a triangle, so destroying one body takes two of them and must leave
    // the third linked correctly in the lists of both remaining bodies.
    physics::RbDistanceJoint* ab = engine->createStickJoint(a, b);
    physics::RbRevoluteJoint* ac = engine->createHingeJoint(a, c);
    physics::RbDistanceJoint* bc = engine->createStickJoint(b, c);
    ASSERT_EQ(engine->joints.size(), 3u);

    // The body is destroyed through the world and not through the engine, so the engine's table
    // has to learn from the world that ab and ac are gone.
    engine->world->destroyBody(a);
    EXPECT_EQ(engine->joints.size(), 1u);
    EXPECT_EQ(engine->getJoint(bc->ID), bc);
    EXPECT_EQ(engine->world->getJointCount(), 1);
    EXPECT_EQ(engine->world->getJointList(), bc);
    EXPECT_EQ(b->getJointList()->joint, bc);
    EXPECT_EQ(b->getJointList()->next, nullptr);
    EXPECT_EQ(c->getJointList()->joint, bc);
    EXPECT_EQ(c->getJointList()->next, nullptr);

    // The joints that went with the body are not in the world any more: destroying them again or entering them
    // in the table does nothing.
    engine->destroyJoint(ab);
    engine->destroyJoint(ac);
    EXPECT_EQ(engine->world->getJointCount(), 1);
    {
        LogCapture log;
        engine->addJoint(ab);
        EXPECT_TRUE(log.contains("not in the physics world"));
    }
    EXPECT_EQ(engine->joints.size(), 1u);
    engine->destroyJoint(bc);
    // The second call passes a joint that the engine itself has just destroyed, and the count must
    // stay at 0 rather than drop below it.
    engine->destroyJoint(bc);
    EXPECT_EQ(engine->world->getJointCount(), 0);
    EXPECT_TRUE(engine->joints.empty());
    EXPECT_EQ(b->getJointList(), nullptr);
    // Further updates would run into any link to the destroyed body or joints that was left
    // behind.
    for (int i = 0; i < 3; ++i) {
        engine->update(Engine::STEP_SIZE);
    }
}

TEST_F(EngineJointsTest, JointsAreRefusedWithoutTwoBodiesOfTheWorldOrWhileItSteps)
{
    physics::RbBody* a = body(0, 0);
    LogCapture log;
    // A stick needs two different bodies, and a hinge needs at least its first one. Each refusal
    // returns null, which callers have to check.
    EXPECT_EQ(engine->createStickJoint(a, nullptr), nullptr);
    EXPECT_EQ(engine->createStickJoint(a, a), nullptr);
    EXPECT_EQ(engine->createHingeJoint(nullptr), nullptr);

    physics::RbBody* b = body(3, 0);
    physics::RbDistanceJoint* joint = engine->createStickJoint(a, b);
    // Setting the flag by hand puts the world in the state that code called from inside a step
    // would find, without having to provoke such a call.
    engine->world->m_flags |= physics::RbWorld::e_locked;
    EXPECT_EQ(engine->createStickJoint(a, b), nullptr);
    EXPECT_TRUE(log.contains("while the physics world is stepping"));
    // A destruction asked for during the step happens after it.
    engine->destroyJoint(joint);
    // The table entry goes at once although the world still holds the joint. That is why its ID
    // can still be read here and why the world's count is still 1.
    EXPECT_EQ(engine->getJoint(joint->ID), nullptr);
    EXPECT_EQ(engine->world->getJointCount(), 1);
    // The lock has to be lifted before the update, which then carries out the waiting destruction.
    engine->world->m_flags &= ~physics::RbWorld::e_locked;
    engine->update(Engine::STEP_SIZE);
    EXPECT_EQ(engine->world->getJointCount(), 0);
}

TEST_F(EngineJointsTest, JointsWithNumbersThatAreNotFiniteAreRefused)
{
    // Each would put NaN into its bodies within a few steps, and from them into every body they touch.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    physics::RbBody* a = body(0, 0);
    physics::RbBody* b = body(2, 0);
    physics::RbBody* c = body(4, 0);
    const physics::RbVec2 badPoint(nan, 0);
    const physics::RbVec2 badAxis(inf, 0);
    LogCapture log;
    // Each call has a single bad number and is otherwise valid, so each one tests a separate
    // check: damping, frequency, anchor, hinge point, motor speed, lower limit, axis and motor
    // force. Limits and motors are switched on where their numbers are the bad ones.
    EXPECT_EQ(engine->createStickJoint(a, b, -1, false, nan, 2), nullptr);
    EXPECT_EQ(engine->createStickJoint(a, b, -1, false, 0, inf), nullptr);
    EXPECT_EQ(engine->createCustomStickJoint(a, nan, 0, b, 0, 0), nullptr);
    EXPECT_EQ(engine->createHingeJoint(b, nullptr, &badPoint), nullptr);
    EXPECT_EQ(engine->createHingeJoint(b, nullptr, nullptr, -1, false, false, true, 0, 0, 10, nan), nullptr);
    EXPECT_EQ(engine->createHingeJoint(b, nullptr, nullptr, -1, false, true, false, -inf, 1), nullptr);
    EXPECT_EQ(engine->createSlidingJoint(b, nullptr, &badAxis), nullptr);
    EXPECT_EQ(engine->createSlidingJoint(b, nullptr, nullptr, -1, false, false, true, 0, 0, -inf, 1), nullptr);
    EXPECT_TRUE(log.contains("its numbers must be finite"));
    EXPECT_EQ(engine->world->getJointCount(), 0);
    EXPECT_EQ(engine->joints.size(), 0u);
    // Stepping would spread any NaN that had slipped into a body, and the positions checked
    // afterwards would show it.
    for (int i = 0; i < 30; ++i) {
        engine->world->step(0.01, 3, 3);
    }
    for (physics::RbBody* body : {a, b, c}) {
        EXPECT_TRUE(body->getPosition().isValid());
    }
}

TEST_F(EngineJointsTest, SpringsThatGainEnergyAndMotorsWithANegativeStrengthAreRefusedWhereTheyAct)
{
    // A negative damping ratio feeds the spring, a negative maximum turns the motor's clamp inside out: either
    // drives the bodies to the solver's top speed for good. Where the number does not act, the joint is made.
    physics::RbBody* a = body(0, 0);
    physics::RbBody* b = body(3, 0);
    LogCapture log;
    // The frequency of 2 makes the stick a spring, so its damping counts. For the motors, a
    // maximum of -100 would clamp between 100 and -100, with the lower bound above the upper one.
    EXPECT_EQ(engine->createStickJoint(a, b, -1, false, -0.1, 2), nullptr);
    EXPECT_EQ(engine->createHingeJoint(a, nullptr, nullptr, -1, false, false, true, 0, 0, -100, 5), nullptr);
    EXPECT_EQ(engine->createSlidingJoint(b, nullptr, nullptr, -1, false, false, true, 0, 0, -100, 30), nullptr);
    EXPECT_TRUE(log.contains("spring's damping ratio must not be negative"));
    EXPECT_TRUE(log.contains("motor's maximum torque must not be negative"));
    EXPECT_TRUE(log.contains("motor's maximum force must not be negative"));
    EXPECT_EQ(engine->world->getJointCount(), 0);

    // The same negative numbers again, but with a frequency of 0 or the motor off, so nothing uses
    // them. All three joints are made.
    EXPECT_NE(engine->createStickJoint(a, b, -1, false, -0.1, 0), nullptr) << "a rigid stick";
    EXPECT_NE(engine->createHingeJoint(a, nullptr, nullptr, -1, false, false, false, 0, 0, -100, 5), nullptr);
    EXPECT_NE(engine->createSlidingJoint(b, nullptr, nullptr, -1, false, false, false, 0, 0, -100, 30), nullptr);
    EXPECT_EQ(engine->world->getJointCount(), 3);
}

// --- Joints from the scene's records ---------------------------------------------------------------------------

namespace {

using tovrin::test::instanceJson;

// Loads its joints from scene records, so the path from the file through the lookup of actors by
// instance ID to the engine's joint table is tested as a whole.
struct SceneJointsTest : tovrin::test::BridgeFixture {
    void SetUp() override
    {
        BridgeFixture::SetUp();
        // Crates 1 and 2 on a rigid stick; crate 3 hinged to the world; crate 4 sliding down its axis at most
        // 50 pixels; and two records that cannot be built.
        const std::string instances = "[" + instanceJson(1, tovrin::test::Crate, 100, 100) + "," +
                                      instanceJson(2, tovrin::test::Crate, 200, 100) + "," +
                                      instanceJson(3, tovrin::test::Crate, 300, 100) + "," +
                                      instanceJson(4, tovrin::test::Crate, 400, 100) + "]";
        // An "actor2" of -1 stands for the world: the hinge and the sliding joint accept it,
        // record 5 does not because it is a stick. Record 4 names an actor that has no instance.
        // The gravity of 20 is what pulls the crates against their joints.
        writeScene(0, physicsSceneJson(0, R"("gravityY": 20, "actorInstances": )" + instances + R"(, "joints": [
            {"$type": "ZrbStickJoint", "id": 1, "actor1": 1, "actor2": 2, "damping": 0.5, "frequency": 0},
            {"$type": "ZrbHingeJoint", "id": 2, "actor1": 3, "actor2": -1, "speed": 2},
            {"$type": "ZrbSlidingJoint", "id": 3, "actor1": 4, "actor2": -1, "limit": true, "lower": -50,
             "upper": 50, "x": 0, "y": 1},
            {"$type": "ZrbStickJoint", "id": 4, "actor1": 1, "actor2": 99},
            {"$type": "ZrbStickJoint", "id": 5, "actor1": 2, "actor2": -1}], )"));
        start();
        // Nothing lies below the crates on the stick, and they fall for up to 200 steps. The
        // margin around the screen is widened before they can leave it.
        engine->setOffscreenTolerance(400, 400, 400, 400);
    }
    Actor* actor(int id) const { return engine->allActors.get(id); }
};

} // namespace

TEST_F(SceneJointsTest, StickHingeAndSlidingJointsHoldTheirBodiesAsTheRecordsSay)
{
    // Five records give three joints; 4 and 5 are skipped without stopping the load. The joints
    // keep the IDs of their records, which the lookups below use.
    ASSERT_EQ(engine->joints.size(), 3u);
    auto* stick = dynamic_cast<physics::RbDistanceJoint*>(engine->getJoint(1));
    auto* hinge = dynamic_cast<physics::RbRevoluteJoint*>(engine->getJoint(2));
    auto* slide = dynamic_cast<physics::RbLineJoint*>(engine->getJoint(3));
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(hinge, nullptr);
    ASSERT_NE(slide, nullptr);
    EXPECT_DOUBLE_EQ(stick->getDampingRatio(), 0.5) << "the record's damping is kept";
    EXPECT_DOUBLE_EQ(hinge->m_motorSpeed, -2) << "a scene hinge's motor speed is negated";
    EXPECT_EQ(hinge->getBodyB(), engine->world->getGroundBody());
    EXPECT_DOUBLE_EQ(slide->getUpperLimit(), 5) << "the record's translations are pixels";

    // Starting positions are taken before the first step, in pixels, because the crates' centres
    // are the reference for everything checked after it.
    const double stickLength = actor(2)->getXCenter() - actor(1)->getXCenter();
    const double hingeX = actor(3)->getXCenter(), hingeY = actor(3)->getYCenter();
    const double slideX = actor(4)->getXCenter(), slideY = actor(4)->getYCenter();
    step(200);
    const double dx = actor(2)->getXCenter() - actor(1)->getXCenter();
    const double dy = actor(2)->getYCenter() - actor(1)->getYCenter();
    EXPECT_GT(actor(1)->getYCenter(), 200) << "the stick's crates fall";
    // The distance is measured in both directions, since the pair may tilt as it falls. The 1.5
    // pixels leave room for the solver's small errors.
    EXPECT_NEAR(std::hypot(dx, dy), stickLength, 1.5);
    EXPECT_NEAR(actor(3)->getXCenter(), hingeX, 1.5) << "the hinged crate hangs at its hinge";
    EXPECT_NEAR(actor(3)->getYCenter(), hingeY, 1.5);
    EXPECT_NEAR(actor(4)->getXCenter(), slideX, 1.5) << "the sliding crate keeps to its axis";
    // Gravity pulls the crate along its axis (0, 1) until the upper limit of 50 pixels stops it.
    EXPECT_NEAR(actor(4)->getYCenter(), slideY + 50, 1.5) << "and stops at its upper limit";
}

TEST_F(SceneJointsTest, RecordsThatCannotBeBuiltAreTracedAndSkipped)
{
    // The load has happened in SetUp; load again to see the traces.
    LogCapture log;
    // Clearing the table frees the record IDs, which would otherwise be reported as taken. The
    // world still holds the first set of joints, so after this the test looks at the log alone.
    engine->joints.clear();
    engine->loadJoints();
    EXPECT_TRUE(log.contains("Joint 4 skipped: actor 99 does not exist"));
    EXPECT_TRUE(log.contains("Joint 5 skipped: a stick joint needs a second actor"));
}

TEST_F(SceneJointsTest, AnActorWithJointsRemovedLeavesEveryListConsistent)
{
    Actor* first = actor(1);
    Actor* second = actor(2);
    physics::RbBody* secondBody = second->body;
    ASSERT_NE(secondBody->getJointList(), nullptr);
    const int joints = engine->world->getJointCount();
    engine->removeActor(first);
    // Removed actors are freed as part of the step, and their joints go with their bodies. The
    // second crate stays, so the pointer to its body remains valid.
    step(3);
    EXPECT_EQ(engine->getJoint(1), nullptr);
    EXPECT_EQ(engine->world->getJointCount(), joints - 1);
    EXPECT_EQ(secondBody->getJointList(), nullptr);
    // The stick was the second crate's one joint, so no joint left in the world may still name its
    // body at either end.
    for (physics::RbJoint* j = engine->world->getJointList(); j != nullptr; j = j->getNext()) {
        EXPECT_NE(j->getBodyA(), secondBody);
        EXPECT_NE(j->getBodyB(), secondBody);
    }
    engine->destroyJoint(engine->getJoint(2));
    EXPECT_EQ(engine->world->getJointCount(), joints - 2);
    step(3);
    // By now the stick and the hinge are gone and the sliding joint is left, so cleanup has to
    // clear a table that still has an entry while it takes the world down.
    engine->cleanup();
    EXPECT_EQ(engine->world, nullptr);
    EXPECT_TRUE(engine->joints.empty());
}

// --- Anchors on static bodies --------------------------------------------------------------------------------

namespace {

// Loads one static body of each kind, an actor's and a terrain region's, with a moving crate to
// join to them.
struct StaticAnchorsTest : tovrin::test::BridgeFixture {
    void SetUp() override
    {
        BridgeFixture::SetUp();
        // A 40-pixel static block with its top-left at (200, 100), a crate below it, and a 64 x 32 terrain box
        // with its top-left at (300, 100).
        const std::string instances = "[" + instanceJson(1, tovrin::test::Block, 200, 100) + "," +
                                      instanceJson(2, tovrin::test::Crate, 200, 300) + "]";
        writeScene(0, physicsSceneJson(0, R"("actorInstances": )" + instances + R"(, "terrainRegions": [)" +
                                              tovrin::test::terrainBoxJson(0, 300, 100, 64, 32) + "], "));
        start();
    }
    Actor* actor(int id) const { return engine->allActors.get(id); }
};

} // namespace

// Both bodies have their origin at the middle of the box: half the size from there is the box's far corner, where
// a rod from a static block or a rail along a terrain box used to be fixed.
TEST_F(StaticAnchorsTest, AStaticSideIsHeldAtTheCentreOfItsBoxWhereverItsBodyHasItsOrigin)
{
    physics::RbBody* crate = actor(2)->body;
    physics::RbBody* block = actor(1)->body;
    Terrain* slab = engine->getTerrainRegion(0);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->getType(), physics::RbBody::rb_staticBody);
    ASSERT_NE(slab, nullptr);
    ASSERT_NE(slab->body, nullptr);

    struct Case {
        const char* what;
        physics::RbBody* body;
        double x, y; // the centre of the box, in physics units
    };
    // The block's centre is (200 + 20, 100 + 20) = (220, 120) pixels, or (22, 12) units. The
    // terrain's is (300 + 32, 100 + 16) = (332, 116), or (33.2, 11.6); its unequal sides would
    // reveal width and height being swapped.
    for (const Case& c : {Case{"an actor's static body", block, 22, 12}, Case{"a terrain box", slab->body, 33.2, 11.6}}) {
        const physics::RbVec2 localBefore = c.body->getLocalCenter();
        // The static body is the second one here and the first one in the sliding joint below, so
        // its anchor is checked on both sides of a joint.
        physics::RbDistanceJoint* stick = engine->createStickJoint(crate, c.body);
        ASSERT_NE(stick, nullptr) << c.what;
        EXPECT_NEAR(stick->getAnchorB().x, c.x, 1e-9) << c.what;
        EXPECT_NEAR(stick->getAnchorB().y, c.y, 1e-9) << c.what;
        EXPECT_NEAR(stick->getAnchorA().x, actor(2)->getXCenter() / 10, 1e-9) << "the moving side at its centre";

        physics::RbLineJoint* slide = engine->createSlidingJoint(c.body, crate);
        ASSERT_NE(slide, nullptr) << c.what;
        EXPECT_NEAR(slide->getAnchorA().x, c.x, 1e-9) << c.what;
        EXPECT_NEAR(slide->getAnchorA().y, c.y, 1e-9) << c.what;
        // Compared exactly and not within a tolerance, because the joint may use a different
        // centre for its anchor but must not write it into the body.
        EXPECT_EQ(c.body->getLocalCenter().x, localBefore.x) << "the body itself is not changed";
        EXPECT_EQ(c.body->getLocalCenter().y, localBefore.y);
    }
}
