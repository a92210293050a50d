#include "game/HitDecorations.h"

#include "game/GameLookups.h"
#include "game/OutlineShader.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/collision/Collision.h"
#include "platform/display/BitmapData.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tweens.h"

#include <cmath>

namespace scripts {

using kestrum::Actor;
using kestrum::Engine;
using kestrum::Script;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;

namespace {

// Recycles the actor if it is still the one in play (a task tied to the actor is dropped once it left play).
kestrum::TimedTask::Work recycler()
{
    return [](kestrum::TimedTask& task) {
        Actor* a = task.actor.get();
        if (a && a->isAlive() && Engine::engine) {
            Engine::engine->recycleActor(a);
        }
    };
}

} // namespace

ActorEvents_14::ActorEvents_14(int, Actor* actor, Engine*) : ActorScript(actor)
{
    for (const char* name : {"starImgInst", "dir", "spinSpeed", "scale", "gravity", "time"}) {
        nameMap->set(name, Dynamic(std::string("_") + name));
    }
}

void ActorEvents_14::init()
{
    Actor* a = actor.get();
    if (!a) {
        return;
    }
    // The direction is drawn before the speed: the order of two calls in one argument list is the
    // compiler's, and a seeded run must throw the same way whichever compiler built it.
    const double direction = Script::randomFloatBetween(-1, 1) * 50 + 270;
    const int speed = Script::randomInt(60, 140);
    a->setVelocity(direction, speed);
    _spinSpeed = Script::randomFloatBetween(-0.08, 0.08);
    _scale = Script::randomFloatBetween(0.33, 1);
    _gravity = (1 - _scale) * 100 + 180;
    _time = Script::randomFloatBetween(1.6, 2.4);
    kestrum::tween::Tweens::shared().tween(*this, _time, {{"_scale", 0.0}}).ease(kestrum::tween::Expo::easeIn);
    Script::runLater(_time * 1000, recycler(), a);
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               update();
                               return Dynamic();
                           }));
    touches_.clear();
    steps_ = 0;
    addCollisionListener(a, listener([this](Args args) {
                             auto* c = args.empty() ? nullptr : args[0].as<kestrum::Collision>();
                             if (!c || isNewTouch(*c)) {
                                 playSoundOf(55);
                             }
                             return Dynamic();
                         }));
}

// A star at rest on the ground is not still for the physics: it rattles, and its contact ends and begins again
// every step or two, each time with a new record. So a touch is new only when the star has not touched that actor
// for a while; a touch that goes on, rattling or not, keeps the same sound.
bool ActorEvents_14::isNewTouch(const kestrum::Collision& record)
{
    Actor* other = record.otherActor.get();
    std::erase_if(touches_, [this](const Touch& t) { return !t.other || steps_ - t.lastStep > kTouchGapSteps; });
    for (Touch& touch : touches_) {
        if (touch.other == other) {
            touch.lastStep = steps_;
            return false;
        }
    }
    touches_.push_back({other, steps_});
    return true;
}

void ActorEvents_14::update()
{
    ++steps_;
    Actor* a = actor.get();
    if (!a) {
        return;
    }
    a->pushInDirection(90, _gravity);
    _dir += _spinSpeed;
    a->setValue("bOutlineShader", "_angle", Dynamic(_dir));
    a->setValue("bOutlineShader", "_scale", Dynamic(_scale));
}

ActorEvents_36::ActorEvents_36(int, Actor* actor, Engine*) : ActorScript(actor)
{
    nameMap->set("text", Dynamic("_text"));
    nameMap->set("scale", Dynamic("_scale"));
}

void ActorEvents_36::init()
{
    Actor* a = actor.get();
    if (!a) {
        return;
    }
    a->disableActorDrawing();
    _text = textOf(a->getActorValue("~"));
    _scale = 0;
    a->moveBy(0, -64, 1.0, kestrum::tween::Expo::easeOut);
    Script::runLater(2000, recycler(), a);

    auto* font = resourceOf<kestrum::Font>(56);
    const bool usable = font && font->font;
    const int w = usable ? font->font->getTextWidth(_text, font->letterSpacing, font->fontScale) : 0;
    const int h = usable ? static_cast<int>(font->font->getFontHeight() * font->fontScale) : 0;
    auto plain = std::make_shared<kestrum::display::BitmapData>(std::max(0, w) + 16, std::max(0, h) + 16, true, 0);
    if (usable) {
        font->font->renderToImg(*plain, _text, 0, 1, 8, 8, font->letterSpacing, font->fontScale, 0, false);
    }
    image = Script::resizeImage(plain, 4, 4, false);
    auto bitmap = kestrum::display::Owned<kestrum::display::Bitmap>(
        new kestrum::display::Bitmap(image, kestrum::display::PixelSnapping::Auto, false));
    // Enlarged four times, the font's pixels are the shader's cells: an outline two font pixels wide.
    bitmap->setShader(OutlineShader::make(60, 51, 76));
    Script::OwnedImage wrapper(new kestrum::BitmapWrapper(std::move(bitmap)));
    imageInst = Script::attachImageToActor(std::move(wrapper), a, 0, 0, Script::MIDDLE);
    place();
    addWhenDrawingListener(nullptr, listener([this](Args) {
                               place();
                               return Dynamic();
                           }));
}

void ActorEvents_36::place()
{
    if (!imageInst || !image) {
        return;
    }
    imageInst->set_imgX(4 * std::floor(-image->width() * 0.5 * 0.25 + 0.5));
    imageInst->set_imgY(4 * std::floor(-image->height() * 0.5 * 0.25 + 0.5));
}

} // namespace scripts
