// Joints that point at other joints or bodies, and what happens when those go first. Each case
// once read freed memory; under AddressSanitizer a regression fails loudly.
#include <gtest/gtest.h>

#include <vector>

#include "JointScene.h"
#include "physics/dynamics/RbDestructionListener.h"
#include "physics/joints/RbGearJoint.h"
#include "physics/joints/RbMouseJoint.h"
#include "physics/joints/RbPrismaticJoint.h"
#include "physics/joints/RbPulleyJoint.h"
#include "physics/joints/RbRevoluteJoint.h"
#include "platform/runtime/TextError.h"

namespace kestrum::physics::test {
namespace {

// Records the joints the world reports as destroyed on its own account. The pointers may refer to
// freed joints afterwards, so the tests only count or compare them and never follow them.
class Goodbyes : public RbDestructionListener {
public:
    void sayGoodbyeJoint(RbJoint* joint) override { joints.push_back(joint); }
    std::vector<RbJoint*> joints;
};

// Every joint of the world list hangs in both of its bodies' lists once, and nothing else does.
void expectConsistent(const RbWorld& world)
{
    int joints = 0;
    for (RbJoint* j = world.getJointList(); j != nullptr; j = j->getNext()) {
        ++joints;
        int found = 0;
        for (RbJointEdge* e = j->getBodyA()->getJointList(); e != nullptr; e = e->next)
            found += e == &j->m_edgeA ? 1 : 0;
        for (RbJointEdge* e = j->getBodyB()->getJointList(); e != nullptr; e = e->next)
            found += e == &j->m_edgeB ? 1 : 0;
        EXPECT_EQ(found, 2);
    }
    EXPECT_EQ(joints, world.getJointCount());
    int edges = 0;
    for (RbBody* b = world.getBodyList(); b != nullptr; b = b->getNext())
        for (RbJointEdge* e = b->getJointList(); e != nullptr; e = e->next)
            ++edges;
    EXPECT_EQ(edges, 2 * joints);
}

// Two wheels on hinges to one ground, coupled by a gear.
struct GearedWheels {
    JointScene scene{{0.0, 0.0}};
    Goodbyes goodbyes;
    RbBody* ground = scene.ground();
    RbBody* wheel1 = scene.box({0.0, 0.0});
    RbBody* wheel2 = scene.box({3.0, 0.0});
    RbRevoluteJoint* hinge1 = nullptr;
    RbRevoluteJoint* hinge2 = nullptr;
    RbGearJoint* gear = nullptr;

    GearedWheels()
    {
        scene.world->setDestructionListener(&goodbyes);
        RbRevoluteJointDef def;
        def.initialize(ground, wheel1, {0.0, 0.0});
        hinge1 = scene.create<RbRevoluteJoint>(def);
        // The definition is reused; initialize replaces its bodies and anchors for the second
        // wheel.
        def.initialize(ground, wheel2, {3.0, 0.0});
        hinge2 = scene.create<RbRevoluteJoint>(def);
        RbGearJointDef g;
        g.bodyA = wheel1;
        g.bodyB = wheel2;
        g.joint1 = hinge1;
        g.joint2 = hinge2;
        gear = scene.create<RbGearJoint>(g);
        // Spins one wheel and steps, so that the gear has already been solved before a test takes
        // something away.
        wheel1->setAngularVelocity(1.0);
        scene.run(2);
    }
};

TEST(JointLifetime, GearGoesWithACoupledJointDestroyedDirectly)
{
    GearedWheels g;
    ASSERT_NE(g.gear, nullptr);
    // The gear points at both hinges, so it has to be destroyed before hinge2 is. Of the three
    // joints only hinge1 is left.
    g.scene.world->destroyJoint(g.hinge2);
    EXPECT_EQ(g.scene.world->getJointCount(), 1);
    EXPECT_EQ(g.scene.world->getJointList(), g.hinge1);
    ASSERT_EQ(g.goodbyes.joints.size(), 1u);
    EXPECT_EQ(g.goodbyes.joints[0], g.gear) << "the listener hears of the gear, not of the joint asked for";
    expectConsistent(*g.scene.world);
    // A gear that had survived would read the freed hinge during these steps.
    g.scene.run(5);
}

TEST(JointLifetime, GearGoesWithACoupledJointsBody)
{
    for (const int which : {0, 1, 2}) {
        GearedWheels g;
        RbBody* going = which == 0 ? g.wheel1 : which == 1 ? g.wheel2 : g.ground;
        g.scene.world->destroyBody(going);
        expectConsistent(*g.scene.world);
        // Losing a wheel takes its hinge and the gear, two joints, and leaves the other hinge.
        // Losing the ground takes both hinges and, through them, the gear, although the ground is
        // not one of the gear's own bodies.
        EXPECT_EQ(g.scene.world->getJointCount(), which == 2 ? 0 : 1) << which;
        EXPECT_EQ(g.goodbyes.joints.size(), which == 2 ? 3u : 2u) << which;
        g.scene.run(5);
    }
}

TEST(JointLifetime, BodyHoldingBothEndsOfAJoint)
{
    // A gear's bodies are its coupled joints' bodies B: here both are the same wheel.
    JointScene scene{{0.0, 0.0}};
    RbBody* ground = scene.ground();
    RbBody* rail = scene.ground({0.0, 5.0});
    RbBody* wheel = scene.box({0.0, 0.0});
    RbRevoluteJointDef hinge;
    hinge.initialize(ground, wheel, {0.0, 0.0});
    RbJoint* turn = scene.world->createJoint(hinge);
    RbPrismaticJointDef slide;
    slide.initialize(rail, wheel, {0.0, 0.0}, {1.0, 0.0});
    RbJoint* along = scene.world->createJoint(slide);
    RbGearJointDef def;
    // The gear ignores this body and takes body B of the first coupled joint, as the checks after
    // its creation show.
    def.bodyA = ground;
    def.bodyB = wheel;
    def.joint1 = turn;
    def.joint2 = along;
    auto* gear = scene.create<RbGearJoint>(def);
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->getBodyA(), wheel);
    EXPECT_EQ(gear->getBodyB(), wheel);
    scene.run(2);
    // The wheel's list holds four edges: one for the hinge, one for the slide and two for the
    // gear. Both gear edges disappear at once, so a loop that remembered the next edge while
    // destroying a joint could step into freed memory.
    scene.world->destroyBody(wheel);
    EXPECT_EQ(scene.world->getJointCount(), 0);
    EXPECT_EQ(ground->getJointList(), nullptr);
    EXPECT_EQ(rail->getJointList(), nullptr);
    expectConsistent(*scene.world);
}

TEST(JointLifetime, PulleyKeepsItsFixedPointsWhenTheGroundBodyGoes)
{
    JointScene scene;
    RbBody* a = scene.box({-2.0, 3.0});
    RbBody* b = scene.box({2.0, 3.0});
    RbPulleyJointDef def;
    def.initialize(a, b, {-2.0, 0.0}, {2.0, 0.0}, {-2.0, 3.0}, {2.0, 3.0}, 1.0);
    auto* pulley = scene.create<RbPulleyJoint>(def);
    ASSERT_NE(pulley, nullptr);
    scene.run(5);
    // The pulley's fixed points must survive this, so they can't be looked up through the ground
    // body later. The world also has to drop its own pointer to that body.
    scene.world->destroyBody(scene.world->getGroundBody());
    EXPECT_EQ(scene.world->getGroundBody(), nullptr);
    EXPECT_EQ(pulley->getGroundAnchorA(), RbVec2(-2.0, 0.0));
    EXPECT_EQ(pulley->getGroundAnchorB(), RbVec2(2.0, 0.0));
    scene.run(30);
    EXPECT_TRUE(finite(a) && finite(b));
    // Both ropes start 3 long and the ratio is 1, so their sum may not grow beyond 6. Only the
    // upper side is checked.
    EXPECT_LT(pulley->getLength1() + pulley->getLength2(), 6.0 + 0.02);
}

TEST(JointLifetime, FactoryRefusesAMissingBody)
{
    JointScene scene;
    RbBody* b = scene.box({0.0, 0.0});
    RbPulleyJointDef pulley;
    pulley.bodyB = b; // body A, whose world the pulley asks for its ground, is missing
    RbMouseJointDef mouse;
    mouse.bodyA = scene.world->getGroundBody(); // body B, the dragged one, is missing
    for (RbJointDef* def : {static_cast<RbJointDef*>(&pulley), static_cast<RbJointDef*>(&mouse)}) {
        try {
            // If the factory did return a joint, destroy would free it, and the non-fatal failure
            // below lets the loop go on to the second definition.
            RbJoint::destroy(RbJoint::create(*def));
            ADD_FAILURE() << "no throw for type " << def->type;
        } catch (const rt::TextError& e) {
            EXPECT_STREQ(e.text(), "Assertion Failed");
        }
        // The world treats the same definition differently from the factory: it returns null for a
        // missing body instead of throwing.
        EXPECT_EQ(scene.world->createJoint(*def), nullptr);
    }
    EXPECT_EQ(scene.world->getJointCount(), 0);
}

} // namespace
} // namespace kestrum::physics::test
