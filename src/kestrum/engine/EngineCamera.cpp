// The view onto the scene: the camera actor, the clamp to the scene, zoom and the screen shake.
#include "kestrum/engine/Engine.h"

#include "kestrum/app/Universal.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/Background.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/utils/IntConversion.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestrum {

void Engine::moveCamera(double x, double y)
{
    double centreX = x;
    double centreY = y;
    if (camera) {
        camera->setLocation(x, y);
        centreX = camera->realX;
        centreY = camera->realY;
    }
    cameraX = centreX - screenWidthHalf;
    cameraY = centreY - screenHeightHalf;
    if (limitCameraToScene) {
        // The upper bound first: a scene smaller than the view keeps the view at 0.
        cameraX = std::min(cameraX, static_cast<double>(sceneWidth - screenWidth));
        if (cameraX < 0) {
            cameraX = 0;
        }
        cameraY = std::min(cameraY, static_cast<double>(sceneHeight - screenHeight));
        if (cameraY < 0) {
            cameraY = 0;
        }
    }
    cameraY = SCALE * cameraY;
    cameraX = SCALE * cameraX;
    if (zoomMultiplier != 1 && isHUDZoomable && hudLayer) {
        hudLayer->setX(-(cameraX / SCALE));
        hudLayer->setY(-(cameraY / SCALE));
    }
}

void Engine::cameraFollow(Actor* actor, bool, bool)
{
    if (actor) {
        moveCamera(actor->colX + actor->cacheWidth * 0.5, actor->colY + actor->cacheHeight * 0.5);
    }
}

void Engine::setZoom(double zoom)
{
    // Not-a-number and infinity would turn every scale into nonsense just as a zoom of 0 would.
    if (!(zoom > 0) || !std::isfinite(zoom)) {
        rt::trace("You cannot set Zoom less than or equal to 0");
        return;
    }
    zoomMultiplier = zoom;
    screenScaleX = unzoomedScaleX * zoom;
    screenScaleY = unzoomedScaleY * zoom;
    // The pointer is read through the zoomed scale, or a zoomed view would report it where it is unzoomed.
    ScreenTransform pointer = Input::screenTransform();
    pointer.scaleX = screenScaleX;
    pointer.scaleY = screenScaleY;
    Input::setScreenTransform(pointer);
    if (root) {
        root->setScaleX(screenScaleX);
        root->setScaleY(screenScaleY);
    }
    // A zoom far out (a tween easing towards 0) saturates the view size rather than reaching an undefined
    // conversion.
    screenWidth = truncateToInt32((1 / zoom) * Universal::logicalWidth);
    screenWidthHalf = static_cast<int>(screenWidth * 0.5);
    screenHeight = truncateToInt32((1 / zoom) * Universal::logicalHeight);
    screenHeightHalf = static_cast<int>(screenHeight * 0.5);
    if (scene && scene->colorBackground) {
        setColorBackground(scene->colorBackground.get());
    }
    if (root) {
        root->setScrollRect(display::Rectangle(0, 0, screenWidth * SCALE, screenHeight * SCALE));
    }
    if (camera) {
        moveCamera(camera->realX, camera->realY);
    }
    if (!isHUDZoomable && hudLayer) {
        hudLayer->setScaleX(1 / zoom);
        hudLayer->setScaleY(1 / zoom);
    }
}

void Engine::shakeScreen(double intensity, double seconds)
{
    // A shake of absurd or undefined length saturates instead of reaching an undefined conversion.
    shakeTimer = truncateToInt32(MS_PER_SEC * seconds);
    isShaking = true;
    shakeIntensity = intensity;
}

void Engine::stopShakingScreen()
{
    shakeTimer = 0;
    isShaking = false;
    if (master) {
        master->setX(0);
        master->setY(0);
    }
}

void Engine::applyScreenShake()
{
    if (!isShaking) {
        return;
    }
    // Counted in 64 bits: a shake of saturated negative length must end, not wrap round to weeks of shaking.
    shakeTimer = saturateToInt32(static_cast<int64_t>(shakeTimer) - STEP_SIZE);
    if (shakeTimer <= 0) {
        stopShakingScreen();
        return;
    }
    const double w = screenWidth;
    const double h = screenHeight;
    const double i = shakeIntensity;
    const double r1 = rt::Random::next();
    const double r2 = rt::Random::next();
    if (master) {
        master->setX((-w * i + 2 * i * w * r1) * SCALE);
        master->setY((-h * i + 2 * i * h * r2) * SCALE);
    }
}

} // namespace kestrum
