/*
 * Supplies what the concrete transitions share: screen measures, scene captures, the painted shape
 * and the tween that ends them. A subclass calls addShape() and standardTween() in start(),
 * repaints through shape() in draw() and calls removeShape() in cleanup(). The engine's size and
 * layers are read at each call, not stored.
 */
#include "kestrum/graphics/transitions/Transition.h"

#include "kestrum/engine/Engine.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Tweens.h"

namespace kestrum {

Transition::Transition(double d) : duration(d)
{
    // Only exactly 0 skips the wait; a duration of 0.001 still completes through its tween.
    if (d == 0) {
        active = complete = true;
    }
}

Transition::~Transition() = default;

double Transition::screenW()
{
    return Engine::screenWidth * Engine::SCALE;
}

double Transition::screenH()
{
    return Engine::screenHeight * Engine::SCALE;
}

display::BitmapDataPtr Transition::screenBitmap()
{
    // The casts drop fractions: a width of 800.6 gives a bitmap 800 pixels wide.
    return std::make_shared<display::BitmapData>(static_cast<int>(screenW()), static_cast<int>(screenH()), true,
                                                 0xFFFFFFFF);
}

void Transition::capture(display::BitmapData& target, display::DisplayObject* colour, display::DisplayObject* scene)
{
    // The colour goes first so that the scene lies on top of it. A null layer is skipped, leaving
    // the target's earlier pixels there.
    if (colour) {
        target.draw(*colour);
    }
    if (scene) {
        target.draw(*scene);
    }
}

void Transition::captureScene(display::BitmapData& target)
{
    if (Engine::engine) {
        capture(target, Engine::engine->colorLayer, Engine::engine->master);
    }
}

void Transition::colorScreen(display::Graphics& graphics, int color)
{
    // The cast restores the unsigned value: the int -16777216 becomes 0xFF000000.
    graphics.beginFill(static_cast<uint32_t>(color));
    graphics.drawRect(0, 0, screenW(), screenH());
    graphics.endFill();
}

display::Shape* Transition::addShape()
{
    auto owned = display::makeOwned<display::Shape>();
    // The raw pointer is taken before the move, which leaves `owned` empty. Only the latest shape
    // is remembered, so removeShape() has to come before another addShape().
    display::Shape* s = owned.get();
    if (Engine::engine && Engine::engine->transitionLayer) {
        Engine::engine->transitionLayer->addChild(std::move(owned));
        shape_ = s->handle();
        return s;
    }
    // Without a transition layer the shape has nowhere to show; it lives as long as the transition.
    detached_ = std::move(owned);
    shape_ = s->handle();
    return s;
}

display::Shape* Transition::shape() const
{
    return shape_.as<display::Shape>();
}

void Transition::removeShape()
{
    display::Shape* s = shape();
    // A detached shape has no parent to leave; resetting detached_ below frees it instead.
    if (s && s->parent()) {
        s->parent()->removeChild(s);
    }
    detached_.reset();
    shape_ = rt::ObjectHandle();
}

void Transition::standardTween(rt::Object& target, std::vector<tween::Accessor> properties)
{
    // The completion handler captures a handle instead of `this`, so a tween that outlives the
    // transition finds null and does nothing.
    tween::Tweens::shared()
        .tween(target, duration, std::move(properties))
        .ease(tween::Linear::easeNone)
        .onComplete([handle = handle()] {
            if (auto* self = handle.as<Transition>()) {
                self->stop();
            }
        });
}

} // namespace kestrum
