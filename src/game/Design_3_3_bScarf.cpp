/*
 * Simulates a cloth strip as a loop of linked point masses and paints it into a bitmap shown on a
 * layer. An update advances the timers, relaxes the links, pins point 0 to the actor, integrates
 * and adds wind. A draw reads the points, sizes `screenImg` to their bounds and puts the image
 * there. `init` must have built the points and the shape before the update and draw steps have
 * anything to work on, while `_customEvent_updateEquip` sets the colour and attaches or removes
 * the image.
 */
#include "game/Design_3_3_bScarf.h"
#include "kestrum/behavior/Script.h"

#include "game/GameActors.h"
#include "game/GameLookups.h"
#include "game/OutlineShader.h"
#include "game/PointMass.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/utils/Utils.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scripts {

using kestrum::Actor;
using kestrum::Script;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
namespace display = kestrum::display;

namespace {

kestrum::Layer* scarfLayer()
{
    return Script::engine ? dynamic_cast<kestrum::Layer*>(Script::engine->getLayerByName("scarf")) : nullptr;
}

} // namespace

Design_3_3_bScarf::Design_3_3_bScarf(int, Actor* owner, kestrum::Engine*) : ActorScript(owner)
{
    nameMap->set("Actor", Dynamic("actor"));
    for (const char* name :
         {"scarfImg", "scarfImgInst", "attached", "mouseLastX", "mouseLastY", "timer", "speedTimer", "scarfOn"}) {
        nameMap->set(name, Dynamic(std::string("_") + name));
    }
    screenImg = std::make_shared<display::BitmapData>(std::max(0, Script::getScreenWidth()),
                                                      std::max(0, Script::getScreenHeight()), true, 0);
}

Design_3_3_bScarf::~Design_3_3_bScarf() = default;

void Design_3_3_bScarf::init()
{
    // Point 0 is the knot, 1 to 10 run out along the upper edge and 11 to 20 come back along the
    // lower one, so point i faces point 21 - i: 3 at (48, 0) lies opposite 18 at (48, 32).
    // Clearing first keeps a second `init` at 21 points, which the index arithmetic elsewhere
    // relies on.
    scarfPoints.clear();
    scarfPoints.push_back(std::make_shared<PointMass>(4, 16));
    for (int i = 1; i <= 9; ++i) {
        scarfPoints.push_back(std::make_shared<PointMass>(16.0 * i, 0));
    }
    scarfPoints.push_back(std::make_shared<PointMass>(145.6, 0));
    for (int i = 11; i <= 20; ++i) {
        scarfPoints.push_back(std::make_shared<PointMass>(160 - 16.0 * (i - 11), 32));
    }
    for (size_t i = 0; i < 20; ++i) {
        scarfPoints[i]->linkTo(scarfPoints[i + 1].get());
    }
    scarfPoints[20]->linkTo(scarfPoints[0].get());
    scarfPoints[1]->linkTo(scarfPoints[20].get());

    // The shape itself is never put on a layer: `draw` records into it and copies the result into
    // `screenImg`, which the image shows.
    shape_ = display::makeOwned<display::Shape>();
    auto bitmap = display::makeOwned<display::Bitmap>();
    bitmap->setShader(OutlineShader::make(60, 51, 76));
    image_.hold(display::makeOwned<kestrum::BitmapWrapper>(std::move(bitmap)));
    _scarfImgInst = image_.get();
    image_.attachToLayer(scarfLayer(), 0, 0, Script::MIDDLE);
    _scarfOn = true;

    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               countTime();
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               moveRope();
                               return Dynamic();
                           }));
    addWhenDrawingListener(nullptr, listener([this](Args) {
                               draw();
                               return Dynamic();
                           }));
    // The image is the layer's, not the actor's: it leaves with the actor (runs even while disabled), so an actor
    // made again never leaves a still scarf behind.
    addWhenKilledListener(ownActor(), listener(
                                          [this](Args) {
                                              image_.remove();
                                              return Dynamic();
                                          },
                                          true));
}

// Both timers stand still while there is no actor. `_speedTimer` is the phase of the wind wave in
// `moveRope`, so its step sets how fast the scarf flutters.
void Design_3_3_bScarf::countTime()
{
    Actor* self = actor.get();
    if (!self) {
        return;
    }
    _timer += 1;
    _speedTimer += speedTimerStep(*self);
}

void Design_3_3_bScarf::moveRope()
{
    Actor* self = actor.get();
    if (!self || scarfPoints.size() < 21) {
        return;
    }
    // Moving a point to satisfy one link disturbs the next, so the whole loop is relaxed ten times
    // per update.
    for (int pass = 0; pass < 10; ++pass) {
        for (const auto& point : scarfPoints) {
            point->solveConstraints();
        }
    }
    // Pinned after the solving, which may have pulled point 0 away, and before the integration, so
    // the step starts from the actor's current position.
    scarfPoints[0]->x = self->getXCenter();
    scarfPoints[0]->y = self->getY(true) + 37;
    const double step = Script::getStepSize();
    for (const auto& point : scarfPoints) {
        point->updatePhysics(step);
    }
    if (std::fmod(_timer, 1) != 0) {
        return;
    }
    const double vx = self->getXVelocity();
    const double vy = self->getYVelocity();
    const double speed = std::hypot(vx, vy);
    // A quarter turn from the direction of travel makes the wind push sideways: running right with
    // vy = 0 gives dir = pi/2, so the force is (0, f), up or down.
    const double dir = std::atan2(vy, vx) + std::numbers::pi / 2;
    const PointMass& anchor = *scarfPoints[0];
    for (int i = 1; i <= ROW - 1; ++i) {
        PointMass& a = *scarfPoints[static_cast<size_t>(i)];
        PointMass& b = *scarfPoints[static_cast<size_t>(21 - i)];
        const double midX = (a.x + b.x) / 2;
        const double midY = (a.y + b.y) / 2;
        // A pair is pushed only once its midpoint trails almost its full distance from the knot;
        // for i = 3 that means more than 3 * 16 - 8 = 40.
        if (std::hypot(midX - anchor.x, midY - anchor.y) > i * SEGMENT - SEGMENT / 2) {
            // The lag of 1.1 per pair sends a wave along the strip. At speed 10 the force peaks at
            // 0.01; above speed 17 the clamp cuts the peaks to 0.017, and at rest there is no
            // force. Both edges get the same push, so the strip sways without being squeezed.
            const double f = std::clamp(std::sin(_speedTimer - 1.1 * i) * speed / 1000, -0.017, 0.017);
            a.applyForce(std::cos(dir) * f, std::sin(dir) * f);
            b.applyForce(std::cos(dir) * f, std::sin(dir) * f);
        }
    }
}

void Design_3_3_bScarf::draw()
{
    if (!_scarfOn || scarfPoints.size() < 21 || !shape_) {
        return;
    }
    // Made far from its knot (the rope starts laid out at the scene's corner), the scarf is still catching up while
    // a point lies further from the knot than the rope is long: it shows once it hangs from the player, never as a
    // streak across the screen.
    const PointMass& knot = *scarfPoints[0];
    // A NaN coordinate passes this test, because comparisons with NaN are false; the checks
    // further down catch it. The image stays attached without a bitmap until a later draw sets
    // one.
    for (const auto& p : scarfPoints) {
        if (std::hypot(p->x - knot.x, p->y - knot.y) > ROW * SEGMENT) {
            if (kestrum::BitmapWrapper* shown = image_.get(); shown && shown->img) {
                shown->img->setBitmapData(nullptr);
            }
            return;
        }
    }
    // The margin of 16 leaves room for the stroke and its outline. Points from x = 100 to 260 give
    // minX = 84, maxX = 276 and a width of 192.
    double minX = 999999, minY = 999999, maxX = 0, maxY = 0;
    for (const auto& p : scarfPoints) {
        minX = std::min(p->x - 16, minX);
        maxX = std::max(p->x + 16, maxX);
        minY = std::min(p->y - 16, minY);
        maxY = std::max(p->y + 16, maxY);
    }
    // A rope point that is no number (or one gone far off) gives no size to draw in: the last picture stays.
    const double width = std::trunc(maxX - minX);
    const double height = std::trunc(maxY - minY);
    if (!std::isfinite(minX) || !std::isfinite(minY) || !(width >= 0 && width <= 16384) ||
        !(height >= 0 && height <= 16384)) {
        return;
    }
    // The bounds alone can miss a NaN: `std::min` takes it from one point, then replaces it with
    // the next point's value. Hence the test of each coordinate.
    for (const auto& p : scarfPoints) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y)) {
            return;
        }
    }
    display::Graphics& g = shape_->graphics();
    g.clear();
    const uint32_t color = static_cast<uint32_t>(scarfColorInt);
    auto at = [&](size_t i, bool move) {
        const double x = scarfPoints[i]->x - minX;
        const double y = scarfPoints[i]->y - minY;
        move ? g.moveTo(x, y) : g.lineTo(x, y);
    };
    g.lineStyle(8, color, 1, display::CapsStyle::Round);
    g.beginFill(color, 1);
    at(0, true);
    for (size_t i = 1; i <= 20; ++i) {
        at(i, false);
    }
    at(0, false);
    g.endFill();
    g.lineStyle();
    // Fills the eight quads between neighbouring pairs one by one, from 1, 2, 19, 20 to 8, 9, 12,
    // 13, so a fold where the outline crosses itself still gets a fill of its own.
    for (size_t i = 1; i <= static_cast<size_t>(ROW - 2); ++i) {
        g.beginFill(color, 1);
        at(i, true);
        at(i + 1, false);
        at(20 - i, false);
        at(21 - i, false);
        g.endFill();
    }
    // A surface of the same size is cleared and painted over: no new texture or framebuffer.
    if (screenImg && screenImg->width() == static_cast<int>(width) && screenImg->height() == static_cast<int>(height) &&
        screenImg->width() > 0 && screenImg->height() > 0) {
        screenImg->fillRect(screenImg->rect(), 0);
    } else {
        // The last surface goes before the new one is made, which then takes its texture and framebuffer.
        if (kestrum::BitmapWrapper* shown = image_.get(); shown && shown->img) {
            shown->img->setBitmapData(nullptr);
        }
        screenImg.reset();
        screenImg = std::make_shared<display::BitmapData>(static_cast<int>(width), static_cast<int>(height), true, 0);
    }
    screenImg->draw(*shape_);
    if (kestrum::BitmapWrapper* shown = image_.get(); shown && shown->img) {
        shown->img->setBitmapData(screenImg);
    }
    Script::setXForImage(image_.get(), minX);
    Script::setYForImage(image_.get(), minY);
}

void Design_3_3_bScarf::_customEvent_updateEquip()
{
    // The image is attached only on the change from hidden to shown, so a repeated event does not
    // attach it twice. `moveRope` ignores `_scarfOn`, so the rope keeps following the actor while
    // hidden. With both scarves equipped, the metal colour wins.
    if (isEquipped("crimson scarf") || isEquipped("metal scarf")) {
        if (!_scarfOn) {
            _scarfOn = true;
            image_.attachToLayer(scarfLayer(), 0, 0, Script::MIDDLE);
        }
        scarfColorInt = isEquipped("metal scarf") ? 0x9999CC : 0xFF4778;
    } else if (_scarfOn) {
        _scarfOn = false;
        image_.remove();
    }
}

} // namespace scripts
