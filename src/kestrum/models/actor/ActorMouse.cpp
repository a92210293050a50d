// Whether the mouse is over an actor (its turned and scaled box, on a scrolled or HUD layer, under zoom) and the
// per-step mouse state handed to mouse-over listeners.
#include "kestrum/models/actor/Actor.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/actor/PhysicsMode.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/utils/Utils.h"

#include <cmath>

namespace kestrum {

// Tests the mouse against an actor's box and turns the answer into a state for its mouse-over
// listeners. isMouseOver brings the mouse into the actor's coordinates, scales the box about the
// origin and, for a turned actor, turns the mouse point back instead of the box. The hover, down,
// pressed and released queries join that test with one Input flag. updateMouseState advances
// mouseState by one transition per call, so its entered and left states last a single call.
bool Actor::isMouseOver()
{
    double mx, my;
    Layer* hud = engine ? engine->hudLayer : nullptr;
    if (isHUD) {
        mx = (Input::mouseX - (hud ? hud->x() : 0)) / Engine::SCALE;
        my = (Input::mouseY - (hud ? hud->y() : 0)) / Engine::SCALE;
    } else {
        const double fx = layer ? layer->scrollFactorX : 1;
        const double fy = layer ? layer->scrollFactorY : 1;
        mx = (fx * Engine::cameraX + Input::mouseX) / Engine::SCALE;
        my = (fy * Engine::cameraY + Input::mouseY) / Engine::SCALE;
    }
    const double sx = std::abs(scaleX());
    const double sy = std::abs(scaleY());
    const double ox = currOrigin.x;
    const double oy = currOrigin.y;
    const double w = cacheWidth;
    const double h = cacheHeight;
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS && (ox != w * 0.5 || oy != h * 0.5)) {
        resetReal(realX, realY);
    }
    // Keeps the origin in place under scaling: colX 100, origin 16, width 32 and scale 2 give left
    // 84 and a box up to 148, still centered on 116.
    const double left = colX - ox * (sx - 1);
    const double top = colY - oy * (sy - 1);
    const double boxW = w * sx;
    const double boxH = h * sy;
    if (const double r = rotation(); r != 0) {
        const double px = ox * sx + left;
        const double py = oy * sy + top;
        const double c = std::cos(r * Utils::RAD);
        const double s = std::sin(r * Utils::RAD);
        // Turns by the opposite angle: at 90 degrees a mouse 10 below the pivot is tested as 10 to
        // its right.
        const double turnedX = c * (mx - px) + px + s * (my - py);
        const double turnedY = py - s * (mx - px) + c * (my - py);
        mx = turnedX;
        my = turnedY;
    }
    if (isHUD && engine && !engine->isHUDZoomable) {
        const double z = engine->zoomMultiplier;
        return mx >= left / z && my >= top / z && mx < (left + boxW) / z && my < (top + boxH) / z;
    }
    return left <= mx && top <= my && mx < left + boxW && my < top + boxH;
}

bool Actor::isMouseHover()
{
    return isMouseOver() && Input::mouseUp;
}

bool Actor::isMouseDown()
{
    return isMouseOver() && Input::mouseDown;
}

bool Actor::isMousePressed()
{
    return isMouseOver() && Input::mousePressed;
}

bool Actor::isMouseReleased()
{
    return isMouseOver() && Input::mouseReleased;
}

void Actor::updateMouseState()
{
    const bool over = isMouseOver();
    if (mouseState <= 0 && over) {
        mouseState = 1;
    } else if (mouseState >= 1 && over) {
        mouseState = 2;
        if (Input::mousePressed) {
            mouseState = 3;
        } else if (Input::mouseDown) {
            mouseState = 4;
        }
        // Checked last, so a release outranks a press or hold seen in the same call.
        if (Input::mouseReleased) {
            mouseState = 5;
        }
    } else if (mouseState >= 1 && !over) {
        mouseState = -1;
    } else if (mouseState == -1 && !over) {
        mouseState = 0;
    }
    ActorListenerList list = mouseOverListeners;
    Engine::invokeListeners2(list, rt::Dynamic(mouseState));
}

} // namespace kestrum
