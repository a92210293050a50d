// The engine's process-wide settings, and their values again after a full game reload.
#include "kestrum/engine/Engine.h"

#include "kestrum/event/EventMaster.h"
#include "kestrum/physics/SpriteDebugGraphics.h"
#include "kestrum/utils/IntConversion.h"
#include "physics/common/RbVec2.h"
#include "physics/dynamics/RbDebugDraw.h"
#include "physics/dynamics/RbWorld.h"
#include "platform/tween/Tweens.h"

namespace kestrum {

bool Engine::NO_PHYSICS = false;
bool Engine::DEBUG_DRAW = false;
std::string Engine::IMG_BASE;
double Engine::SCALE = 1;
Engine* Engine::engine = nullptr;
bool Engine::landscape = false;
bool Engine::limitCameraToScene = true;
double Engine::cameraX = 0;
double Engine::cameraY = 0;
double Engine::screenScaleX = 0;
double Engine::screenScaleY = 0;
double Engine::unzoomedScaleX = 0;
double Engine::unzoomedScaleY = 0;
int Engine::screenOffsetX = 0;
int Engine::screenOffsetY = 0;
int Engine::screenWidth = 0;
int Engine::screenHeight = 0;
int Engine::sceneWidth = 0;
int Engine::sceneHeight = 0;
int Engine::screenWidthHalf = 0;
int Engine::screenHeightHalf = 0;
bool Engine::paused = false;
bool Engine::started = false;
bool Engine::inFocus = true;
std::shared_ptr<EventMaster> Engine::events = std::make_shared<EventMaster>();
int Engine::ITERATIONS = 3;
double Engine::physicsScale = 10;
int Engine::paddingLeft = 0;
int Engine::paddingRight = 0;
int Engine::paddingTop = 0;
int Engine::paddingBottom = 0;
std::string Engine::ngID;
std::string Engine::ngKey;
bool Engine::checkedWideScreen = false;
bool Engine::isStandardIOS = false;
bool Engine::isExtendedIOS = false;
bool Engine::isIPhone6 = false;
bool Engine::isIPhone6Plus = false;
bool Engine::isIPhoneX = false;
bool Engine::isTabletIOS = false;
display::DisplayObject* Engine::movieClip = nullptr;
display::Stage* Engine::stage = nullptr;
int Engine::STEP_SIZE = 10;
int Engine::MS_PER_SEC = 1000;
double Engine::elapsedTime = 0;
double Engine::timeScale = 1;
int64_t Engine::totalElapsedTime = 0;
bool Engine::debug = false;

void Engine::resetStatics()
{
    if (engine) {
        engine->removeStageListeners();
        engine->removeStatsOverlay();
    }
    // The world that draws with the drawer may still step until its engine is gone (a reload from inside a frame,
    // or a reset that left no current engine): it draws with nothing from now on, since the drawer goes with the
    // statics.
    if (debugWorld_) {
        debugWorld_->setDebugDraw(nullptr);
        debugWorld_ = nullptr;
    }
    debugDrawer.reset();
    debugGraphics_.reset();
    SCALE = 1;
    NO_PHYSICS = DEBUG_DRAW = landscape = paused = started = debug = false;
    // isIPhoneX keeps its value.
    checkedWideScreen = isStandardIOS = isExtendedIOS = isIPhone6 = isIPhone6Plus = isTabletIOS = false;
    movieClip = nullptr;
    IMG_BASE.clear();
    ngID.clear();
    ngKey.clear();
    engine = nullptr;
    stage = nullptr;
    events = std::make_shared<EventMaster>();
    cameraX = cameraY = 0;
    screenScaleX = screenScaleY = unzoomedScaleX = unzoomedScaleY = 0;
    screenOffsetX = screenOffsetY = 0;
    screenWidth = screenHeight = sceneWidth = sceneHeight = screenWidthHalf = screenHeightHalf = 0;
    physicsScale = 10;
    ITERATIONS = 3;
    paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
    STEP_SIZE = 10;
    MS_PER_SEC = 1000;
    elapsedTime = 0;
    timeScale = 1;
    totalElapsedTime = 0;
    // The tween clock reads the engine clock: it restarts with it, or tweens made before the new engine's first
    // frame would wait for as long as the previous game had run.
    tween::Tweens::shared().setTime(0);
    // limitCameraToScene and inFocus keep their values across a reload.
}

// A view zoomed far out is nearly the whole integer range across: the pixel sizes saturate.
int Engine::screenPixelWidth()
{
    return truncateToInt32(screenWidth * SCALE);
}

int Engine::screenPixelHeight()
{
    return truncateToInt32(screenHeight * SCALE);
}

void Engine::setOffscreenTolerance(int top, int left, int bottom, int right)
{
    paddingTop = top;
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
}

physics::RbVec2& Engine::vToPhysicalUnits(physics::RbVec2& v)
{
    v.x /= physicsScale;
    v.y /= physicsScale;
    return v;
}

physics::RbVec2& Engine::vToPixelUnits(physics::RbVec2& v)
{
    v.x *= physicsScale;
    v.y *= physicsScale;
    return v;
}

} // namespace kestrum
