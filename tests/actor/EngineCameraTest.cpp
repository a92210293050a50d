// The camera: following, clamping to the scene, zoom, and the screen shake decaying to rest.
#include "actor/ActorFixture.h"

#include "kestrum/app/Universal.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/Layer.h"
#include "platform/display/Sprite.h"
#include "support/LogCapture.h"

#include <cmath>
#include <cstdint>

using kestrum::Actor;
using kestrum::Engine;

namespace tovrin::test {

TEST_F(ActorFixture, TheViewIsCentredOnTheCameraAndKeptInTheScene)
{
    start("[]", 2000, 1000);
    Engine::SCALE = 2;
    struct Case {
        double x, y, cameraX, cameraY;
    };
    const Case cases[] = {{100, 100, 0, 0}, {1900, 900, 2720, 1040}, {1000, 500, 1360, 520}};
    for (const Case& c : cases) {
        engine->moveCamera(c.x, c.y);
        EXPECT_DOUBLE_EQ(Engine::cameraX, c.cameraX) << c.x;
        EXPECT_DOUBLE_EQ(Engine::cameraY, c.cameraY) << c.y;
    }
    EXPECT_DOUBLE_EQ(engine->camera->realX, 1000);
    Engine::limitCameraToScene = false;
    engine->moveCamera(0, 0);
    EXPECT_DOUBLE_EQ(Engine::cameraX, -320 * 2);
    Engine::limitCameraToScene = true;
}

TEST_F(ActorFixture, ASceneSmallerThanTheViewKeepsTheViewAtItsCorner)
{
    start("[]", 300, 200);
    engine->moveCamera(250, 150);
    EXPECT_EQ(Engine::cameraX, 0);
    EXPECT_EQ(Engine::cameraY, 0);
}

TEST_F(ActorFixture, FollowingCentresTheViewOnTheActorsBox)
{
    start("[]", 2000, 1000);
    Actor* a = make(GHOST, 700, 600);
    engine->cameraFollow(a);
    EXPECT_DOUBLE_EQ(Engine::cameraX, 716 - 320);
    EXPECT_DOUBLE_EQ(Engine::cameraY, 616 - 240);
    // Layers follow the camera in the next step.
    steps(1);
    EXPECT_DOUBLE_EQ(engine->topLayer->x(), -(716 - 320));
    // An actor of the scene seen through the view: its screen position takes the camera out.
    EXPECT_EQ(a->getScreenX(), 700 - (716 - 320));
}

TEST_F(ActorFixture, ZoomShowsLessOfTheSceneAndRefusesNonsense)
{
    kestrum::Universal::logicalWidth = 1280;
    kestrum::Universal::logicalHeight = 720;
    start("[]", 4000, 4000);
    Engine::unzoomedScaleX = Engine::unzoomedScaleY = 1;
    kestrum::Input::setScreenTransform({});
    engine->setZoom(2);
    EXPECT_EQ(Engine::screenWidth, 640);
    EXPECT_EQ(Engine::screenHeight, 360);
    EXPECT_EQ(Engine::screenWidthHalf, 320);
    EXPECT_EQ(Engine::screenHeightHalf, 180);
    EXPECT_DOUBLE_EQ(engine->root->scaleX(), 2);
    EXPECT_DOUBLE_EQ(engine->hudLayer->scaleX(), 0.5);
    ASSERT_TRUE(engine->root->scrollRect().has_value());
    EXPECT_DOUBLE_EQ(engine->root->scrollRect()->width, 640);
    // The pointer is read through the zoomed root: a stage x of 200 is 100 scaled pixels into the view.
    kestrum::Input::setStagePointer(200, 90);
    kestrum::Input::update();
    EXPECT_DOUBLE_EQ(kestrum::Input::mouseX, 100);
    EXPECT_DOUBLE_EQ(kestrum::Input::mouseY, 45);
    engine->setZoom(3);
    EXPECT_EQ(Engine::screenWidth, 426);
    LogCapture log;
    for (double bad : {0.0, -1.0, std::nan("")}) {
        engine->setZoom(bad);
        EXPECT_EQ(Engine::screenWidth, 426) << bad;
    }
    EXPECT_TRUE(log.contains("You cannot set Zoom less than or equal to 0"));

    engine->setZoom(1e-12);
    EXPECT_EQ(Engine::screenWidth, INT32_MAX) << "a zoom far out saturates the view size";
    EXPECT_EQ(Engine::screenHeight, INT32_MAX);
    EXPECT_EQ(Engine::cameraX, 0);
    kestrum::Input::setScreenTransform({});
    kestrum::Input::setStagePointer(0, 0);
}

TEST_F(ActorFixture, AShakeJittersTheSceneWithinItsIntensityThenRests)
{
    start();
    engine->shakeScreen(0.05, 0.5);
    int moved = 0;
    for (int i = 0; i < 49; ++i) {
        steps(1);
        EXPECT_LE(std::abs(engine->master->x()), 32.0);
        EXPECT_LE(std::abs(engine->master->y()), 24.0);
        moved += engine->master->x() != 0 || engine->master->y() != 0;
        EXPECT_TRUE(engine->isShaking);
    }
    EXPECT_GT(moved, 40);
    steps(1);
    EXPECT_FALSE(engine->isShaking);
    EXPECT_EQ(engine->master->x(), 0);
    EXPECT_EQ(engine->master->y(), 0);
    // A shake shorter than a step ends in the next step without moving anything.
    engine->shakeScreen(0.05, 0.004);
    EXPECT_EQ(engine->shakeTimer, 4);
    steps(1);
    EXPECT_FALSE(engine->isShaking);
    EXPECT_EQ(engine->master->x(), 0);
    // A length beyond any step count saturates; one that is no number is no shake.
    engine->shakeScreen(0.05, 1e10);
    EXPECT_EQ(engine->shakeTimer, INT32_MAX);
    engine->shakeScreen(0.05, std::nan(""));
    EXPECT_EQ(engine->shakeTimer, 0);
    steps(1);
    EXPECT_FALSE(engine->isShaking);
}

} // namespace tovrin::test
