// The scene reads its stick, hinge and sliding joint records into joint definitions with the stored values.
#include "bridge/BridgeFixture.h"

#include "kestrum/models/scene/Scene.h"
#include "physics/joints/RbDistanceJointDef.h"
#include "physics/joints/RbJoint.h"
#include "physics/joints/RbLineJointDef.h"
#include "physics/joints/RbRevoluteJointDef.h"
#include "support/LogCapture.h"

using namespace kestrum;
using tovrin::test::LogCapture;
using tovrin::test::physicsSceneJson;

namespace {

// Writes a scene file, loads it through a Scene made on the spot, and inspects the definitions
// left in scene.joints. Neither test calls start(), so what is checked is the reading of records,
// not joints in a stepped world. The joints are looked up by record id, which is why a repeated id
// leaves a single entry.
struct SceneJointTest : tovrin::test::BridgeFixture {};

// The trailing comma is needed because physicsSceneJson takes this text as leading members of a
// larger object. The ids have gaps, so a lookup by position would not find them.
const char* kJoints = R"("joints": [
    {"$type": "ZrbStickJoint", "id": 3, "name": "rope", "actor1": 1, "actor2": 2, "collide": true,
     "damping": 0.5, "frequency": 4},
    {"$type": "ZrbHingeJoint", "id": 5, "actor1": 2, "actor2": -1, "collide": false, "limit": true, "motor": true,
     "lower": -0.5, "upper": 0.25, "torque": 100, "speed": 2},
    {"$type": "ZrbSlidingJoint", "id": 8, "actor1": 1, "actor2": 2, "limit": true, "motor": false, "lower": -50,
     "upper": 50, "force": 30, "speed": 20, "x": 0, "y": 1}], )";

} // namespace

TEST_F(SceneJointTest, EachRecordBecomesADefinitionOfItsKindWithItsValuesAsStored)
{
    writeScene(0, physicsSceneJson(0, kJoints));
    Scene scene(0, "First");
    scene.load();
    ASSERT_NE(scene.joints, nullptr);
    ASSERT_EQ(scene.joints->size(), 3u);

    // 3 is the record's id, not an index. The pointer cast gives null for another kind, so the
    // assertion stops the test before any field is read.
    auto* stick = dynamic_cast<physics::RbDistanceJointDef*>(scene.joints->at(3).get());
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->type, physics::RbJoint::e_distanceJoint);
    EXPECT_EQ(stick->ID, 3);
    EXPECT_EQ(stick->actor1, 1);
    EXPECT_EQ(stick->actor2, 2);
    EXPECT_TRUE(stick->collideConnected);
    EXPECT_DOUBLE_EQ(stick->dampingRatio, 0.5);
    EXPECT_DOUBLE_EQ(stick->frequencyHz, 4);

    auto* hinge = dynamic_cast<physics::RbRevoluteJointDef*>(scene.joints->at(5).get());
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->type, physics::RbJoint::e_revoluteJoint);
    // The -1 given in place of a second actor is kept as stored.
    EXPECT_EQ(hinge->actor2, -1);
    EXPECT_FALSE(hinge->collideConnected);
    EXPECT_TRUE(hinge->enableLimit);
    EXPECT_TRUE(hinge->enableMotor);
    EXPECT_DOUBLE_EQ(hinge->lowerAngle, -0.5);
    EXPECT_DOUBLE_EQ(hinge->upperAngle, 0.25);
    EXPECT_DOUBLE_EQ(hinge->maxMotorTorque, 100);
    EXPECT_DOUBLE_EQ(hinge->motorSpeed, 2);

    auto* sliding = dynamic_cast<physics::RbLineJointDef*>(scene.joints->at(8).get());
    ASSERT_NE(sliding, nullptr);
    EXPECT_EQ(sliding->type, physics::RbJoint::e_lineJoint);
    EXPECT_TRUE(sliding->enableLimit);
    EXPECT_FALSE(sliding->enableMotor);
    // Limits arrive unscaled at this stage: -50 in the record is still -50 here.
    EXPECT_DOUBLE_EQ(sliding->lowerTranslation, -50);
    EXPECT_DOUBLE_EQ(sliding->upperTranslation, 50);
    EXPECT_DOUBLE_EQ(sliding->maxMotorForce, 30);
    EXPECT_DOUBLE_EQ(sliding->motorSpeed, 20);
    // The axis parts differ (0 and 1), so swapping x and y would fail.
    EXPECT_DOUBLE_EQ(sliding->localAxisA.x, 0);
    EXPECT_DOUBLE_EQ(sliding->localAxisA.y, 1);

    // The raw pointers above came from this container; don't use them past this call.
    scene.unload();
    EXPECT_EQ(scene.joints, nullptr);
}

TEST_F(SceneJointTest, AnUnsupportedRecordIsTracedAndLeftOutAndADuplicateIdKeepsTheLaterRecord)
{
    // Four records leave one entry: two have unsupported types and two share id 2.
    writeScene(0, physicsSceneJson(0, R"("joints": [
        {"$type": "ZrbJoint", "id": 1, "actor1": 1, "actor2": 2},
        {"$type": "ZrbStickJoint", "id": 2, "actor1": 1, "actor2": 2, "damping": 0.1},
        {"$type": "ZrbHingeJoint", "id": 2, "actor1": 1, "actor2": 2},
        {"$type": "ZrbCircle", "radius": 3}], )"));
    Scene scene(0, "First");
    // Must exist before load(), which writes the messages checked below.
    LogCapture log;
    scene.load();
    ASSERT_EQ(scene.joints->size(), 1u);
    // The hinge comes after the stick in the array, so finding it under id 2 shows that the later
    // record won.
    EXPECT_NE(dynamic_cast<physics::RbRevoluteJointDef*>(scene.joints->at(2).get()), nullptr);
    EXPECT_TRUE(log.contains("Error: unsuppported joint type: ZrbJoint"));
    EXPECT_TRUE(log.contains("Error: unsuppported joint type: ZrbCircle"));
    EXPECT_TRUE(log.contains("two joints with ID 2"));
}
