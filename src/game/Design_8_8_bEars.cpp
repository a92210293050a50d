/*
 * Simulates two ears as chains of linked points hanging from the player's head, and paints them
 * with the player and the bat into one picture on the "bat" layer. Setup builds the chains, turns
 * off the actor's own drawing and registers the listeners that do the rest. On updates a
 * speed-driven timer advances and then sets the phase of the wave that sways the ears. On drawing,
 * the point positions are turned into circles around an enlarged frame of the player. The picture
 * is repainted only when one of its inputs changed, but it is moved along with the player at every
 * draw.
 */
#include "game/Design_8_8_bEars.h"
#include "kestrum/behavior/Script.h"

#include "game/GameActors.h"
#include "game/OutlineShader.h"
#include "game/PointMass.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/models/scene/Layer.h"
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

// An ear at rest, laid out from its root at (x, y) along the x axis.
std::vector<std::shared_ptr<PointMass>> makeEar(double x, double y)
{
    // Seven points, each linked to the one before it. Point 0 has no link back: it is the root
    // that moveEars() pins to the head, and the last point is the tip that gets pushed.
    std::vector<std::shared_ptr<PointMass>> ear;
    for (int i = 0; i < 7; ++i) {
        ear.push_back(std::make_shared<PointMass>(x + i * Design_8_8_bEars::SEGMENT, y));
        if (i >= 1) {
            ear[static_cast<size_t>(i)]->linkTo(ear[static_cast<size_t>(i - 1)].get());
        }
    }
    return ear;
}

} // namespace

Design_8_8_bEars::Design_8_8_bEars(int, Actor* owner, kestrum::Engine*) : ActorScript(owner)
{
    nameMap->set("Actor", Dynamic("actor"));
    // Each of these names maps to the same name with an underscore in front, such as "timer" to
    // "_timer". "Actor" is the exception and is set by itself above.
    for (const char* name : {"earFrontImg", "earFrontImgInst", "attached", "earBackImg", "earBackImgInst", "timer",
                             "speedTimer", "playerImg", "playerImgInst", "bat"}) {
        nameMap->set(name, Dynamic(std::string("_") + name));
    }
}

Design_8_8_bEars::~Design_8_8_bEars() = default;

void Design_8_8_bEars::init()
{
    Actor* self = actor.get();
    if (!self || !Script::engine) {
        return;
    }
    // Laid out from the roots each step pins them to (see moveEars): the ears hang from the head from the first
    // frame instead of flying in from the scene's corner and lying on the floor beside the player.
    earFrontPoints = makeEar(self->getXCenter(), self->getYCenter() - 28);
    // The back ear's root sits 8 higher than the front ear's. Both heights have to match those in
    // moveEars(), or the ears would jump at the first step.
    earBackPoints = makeEar(self->getXCenter(), self->getYCenter() - 36);
    earBackAnchor = std::make_shared<PointMass>(0, 32);

    auto bitmap = display::makeOwned<display::Bitmap>();
    bitmap->setShader(OutlineShader::make(60, 51, 76));
    // Noted before the bitmap is moved into its wrapper, because the local owner is empty
    // afterwards.
    playerBitmap = bitmap.get();
    auto wrapper = display::makeOwned<kestrum::BitmapWrapper>(std::move(bitmap));
    _playerImgInst = wrapper.get();
    if (auto* layer = dynamic_cast<kestrum::Layer*>(Script::engine->getLayerByName("bat"))) {
        // Only a starting place: paintPicture() sets the position anew at each draw, with an
        // offset of 160.
        Script::attachImageToLayer(std::move(wrapper), layer, kestrum::truncateToInt32(self->getX(true) - 96),
                                   kestrum::truncateToInt32(self->getY(true) - 96), Script::MIDDLE);
    }
    _attached = false;
    // The picture already contains the player's frame, so the actor's own drawing would show the
    // player twice.
    self->disableActorDrawing();

    Script::runLater(10,
                     Script::taskWork(listener(
                         [this](Args) {
                             // If several bats are live, the last one listed is kept. Until this
                             // has run the picture is painted without a bat.
                             for (Actor* bat : Script::getActorsOfType(Script::getActorType(4))) {
                                 if (liveActor(bat)) {
                                     _bat = bat;
                                 }
                             }
                             return Dynamic();
                         },
                         true)),
                     self);
    // Registered ahead of moveEars(), which reads the timer advanced here.
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               countTime();
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               moveEars();
                               return Dynamic();
                           }));
    addWhenDrawingListener(nullptr, listener([this](Args) {
                               paintPicture();
                               return Dynamic();
                           }));
    // The picture is the layer's, not the player's: it leaves with the player (runs even while disabled), so a
    // player made again never leaves a still copy of itself behind.
    addWhenKilledListener(ownActor(), listener(
                                          [this](Args) {
                                              // Removed only while it still hangs on a parent, as
                                              // the picture may already be gone or never have been
                                              // attached.
                                              if (kestrum::BitmapWrapper* shown = _playerImgInst.get();
                                                  shown && shown->parent()) {
                                                  Script::removeImage(shown);
                                              }
                                              return Dynamic();
                                          },
                                          true));
}

void Design_8_8_bEars::countTime()
{
    Actor* self = actor.get();
    if (!self) {
        return;
    }
    _timer += 1;
    _speedTimer += speedTimerStep(*self);
}

// Moves both ears by one step: push the tips, restore the link lengths, pin the roots, advance the
// points, then add the sway. The roots have to be pinned after the links are solved, since solving
// may pull them off the head.
void Design_8_8_bEars::moveEars()
{
    Actor* self = actor.get();
    // The sway loop uses the front ear's index for both ears, so the back ear must have at least
    // as many points.
    if (!self || earFrontPoints.empty() || earBackPoints.size() < earFrontPoints.size()) {
        return;
    }
    const double cx = self->getXCenter();
    const double cy = self->getYCenter();
    const double vx = self->getXVelocity();
    const double vy = self->getYVelocity();
    // Points away from the facing, so the ears trail behind the head.
    const double d = Script::getGameAttribute("right").toBool() ? -1 : 1;
    const double back = std::numbers::pi * 30 / 180;
    const double front = std::numbers::pi * 18 / 180;
    // Only the tip is pushed, backwards and up, and the links pass the pull on to the other
    // points. At 30 degrees the back ear gets about 0.026 sideways and 0.015 up; the front ear, at
    // 18 degrees, lies flatter.
    earBackPoints.back()->applyForce(d * std::cos(back) * 0.03, -std::sin(back) * 0.03);
    earFrontPoints.back()->applyForce(d * std::cos(front) * 0.03, -std::sin(front) * 0.03);
    // Correcting one link disturbs its neighbours, so the whole chain is gone over repeatedly to
    // settle near its proper lengths.
    for (int pass = 0; pass < 10; ++pass) {
        for (const auto& p : earFrontPoints) {
            p->solveConstraints();
        }
        for (const auto& p : earBackPoints) {
            p->solveConstraints();
        }
    }
    earFrontPoints[0]->x = cx;
    earFrontPoints[0]->y = cy - 28;
    earBackPoints[0]->x = cx;
    earBackPoints[0]->y = cy - 36;
    const double step = Script::getStepSize();
    for (const auto& p : earFrontPoints) {
        p->updatePhysics(step);
    }
    for (const auto& p : earBackPoints) {
        p->updatePhysics(step);
    }
    // A quarter turn from the direction of travel, so the sway acts across it: running level
    // pushes the points up and down. At rest the speed is 0, and so is the force.
    const double phi = std::numbers::pi * 0.5 + std::atan2(vy, vx);
    const double s = std::hypot(vx, vy);
    const PointMass& root = *earFrontPoints[0];
    for (size_t i = 0; i < earFrontPoints.size(); ++i) {
        PointMass& f = *earFrontPoints[i];
        // Sways a point only where the front ear is nearly stretched out: point 4 has to be more
        // than 3.5 segments from the root. The front ear decides this for the back ear too.
        if (std::hypot(f.x - root.x, f.y - root.y) > i * SEGMENT - SEGMENT * 0.5) {
            // The lag of 0.4 per point makes the wave run from root to tip. At speed 7 its height
            // is 0.002, and from speed 14 upwards the limit of 0.004 cuts it off.
            const double t = std::clamp(std::sin(_speedTimer * 0.98 - i * 0.4) * s / 3500, -0.004, 0.004);
            f.applyForce(std::cos(phi) * t, std::sin(phi) * t);
            // Shifted by 1.4 in phase so that the two ears do not sway as one.
            const double u = std::clamp(std::sin(_speedTimer * 0.98 + 1.4 - i * 0.4) * s / 3500, -0.004, 0.004);
            earBackPoints[i]->applyForce(std::cos(phi) * u, std::sin(phi) * u);
        }
    }
}

// Returns the frame enlarged four times, from a small store where possible. Entries are ordered
// from least to most recently used, and the source is held weakly, so the store does not keep
// unused frames alive.
Design_8_8_bEars::Image Design_8_8_bEars::Enlarged::of(const Image& frame)
{
    if (!frame) {
        return nullptr;
    }
    // Enough for the animations of the player and of the bat (a 64 x 64 frame keeps 512 KB).
    constexpr size_t most = 32;
    const uint64_t stamp = frame->stamp();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->source.lock() == frame) {
            // A different stamp means the frame's content is no longer what was enlarged, so the
            // entry is dropped and made again. An entry without a picture is retried in the same
            // way.
            if (it->stamp == stamp && it->picture) {
                // Moves the entry to the end, which keeps it furthest from being dropped.
                std::rotate(it, it + 1, kept.end());
                return kept.back().picture;
            }
            kept.erase(it);
            break;
        }
    }
    // Entries whose source is gone leave first, so they never cost a live one its place below.
    std::erase_if(kept, [](const Kept& k) { return k.source.expired(); });
    if (kept.size() >= most) {
        kept.erase(kept.begin());
    }
    Image picture = Script::resizeImage(frame, 4, 4, false);
    // Read once: its texture then knows which texels hold the frame, and the picture is painted over those alone.
    if (picture) {
        (void)picture->premultipliedPixels();
    }
    kept.push_back({frame, stamp, std::move(picture)});
    return kept.back().picture;
}

// Goes evenly from the start radius at the root to the end radius at the tip, times four to match
// the enlarged frame. With 7 points, point 3 lies exactly halfway. At least two points are needed,
// or the division would be by zero.
double Design_8_8_bEars::circleRadius(size_t i, size_t points) const
{
    const double last = static_cast<double>(points) - 1;
    return (earStartRadius + (earEndRadius - earStartRadius) * i / last) * 4;
}

// Gathers everything the picture depends on into a key, repaints if the key differs from the last
// one, and then places the picture. Any new input to the drawing has to go into the key as well,
// or its changes would not show.
void Design_8_8_bEars::paintPicture()
{
    Actor* self = actor.get();
    display::Bitmap* shown = playerBitmap.get();
    if (!self || !shown) {
        return;
    }
    const double px = self->getX(true);
    const double py = self->getY(true);
    const Image source = Script::getImageForActor(self);
    const Image frame = enlargedFrame_.of(source);
    if (!frame) {
        return;
    }
    const int w = frame->width();
    const int h = frame->height();

    // The picture is painted again only when something it is painted from changed.
    PictureKey key;
    key.frame = source.get();
    key.frameStamp = source->stamp();
    auto earCircles = [&](const std::vector<std::shared_ptr<PointMass>>& ear) {
        for (size_t i = 1; i < ear.size(); ++i) {
            // Pixel (160, 160) of the picture lies at the actor's position, which is why the
            // picture is placed at minus 160 below. The same sums are used again in earShape and
            // have to stay equal.
            const double x = ear[i]->x - px + 160;
            const double y = ear[i]->y - py + 160;
            key.values.push_back(x);
            key.values.push_back(y);
            key.values.push_back(circleRadius(i, ear.size()));
        }
        key.values.push_back(-1); // the end of one ear
    };
    earCircles(earBackPoints);
    earCircles(earFrontPoints);
    Image batFrame;
    display::Matrix place;
    if (Actor* bat = liveActor(_bat)) {
        const Image batSource = Script::getImageForActor(bat);
        batFrame = enlargedBat_.of(batSource);
        if (batFrame) {
            key.batFrame = batSource.get();
            key.batStamp = batSource->stamp();
            // The bat's distance from the player is enlarged like the frames, then shifted by the
            // margin of 64: a bat 10 to the right is drawn at 10 * 4 + 64 = 104.
            place.translate((bat->getX(true) - px) * 4 + 64, (bat->getY(true) - py) * 4 + 64);
            key.values.push_back(place.tx);
            key.values.push_back(place.ty);
        }
    }
    // The ear colours belong to the key too, so a change of tint alone repaints the picture.
    for (const display::ColorTransform* c : {&earBackColor, &earFrontColor}) {
        key.values.insert(key.values.end(),
                          {c->redMultiplier, c->greenMultiplier, c->blueMultiplier, c->alphaMultiplier, c->redOffset,
                           c->greenOffset, c->blueOffset, c->alphaOffset});
    }
    // The picture shown is kept while it has the frame's size.
    const bool reusable = _playerImg && _playerImg->width() == w + 128 && _playerImg->height() == h + 128 &&
                          shown->bitmapData() == _playerImg;
    if (!(painted_ && *painted_ == key && reusable)) {
        // A picture of the same size is painted over, as a new one would be: cleared, then drawn.
        if (reusable) {
            _playerImg->fillRect(_playerImg->rect(), 0);
        } else {
            // The extra 128 is a margin of 64 on every side of the frame, room for ears and bat to
            // reach past it.
            _playerImg = std::make_shared<display::BitmapData>(w + 128, h + 128, true, 0);
        }
        auto earShape = [&](display::Owned<display::Shape>& shape, const std::vector<std::shared_ptr<PointMass>>& ear,
                            uint32_t color) -> display::Shape& {
            if (!shape) {
                shape = display::makeOwned<display::Shape>();
            }
            shape->graphics().clear();
            for (size_t i = 1; i < ear.size(); ++i) {
                const double x = ear[i]->x - px + 160;
                const double y = ear[i]->y - py + 160;
                // A point that is no number draws nothing rather than a shape without bounds.
                if (!std::isfinite(x) || !std::isfinite(y)) {
                    continue;
                }
                shape->graphics().beginFill(color);
                shape->graphics().drawCircle(x, y, circleRadius(i, ear.size()));
                shape->graphics().endFill();
            }
            return *shape;
        };
        display::Shape& backShape = earShape(backShape_, earBackPoints, 0xC7C2EA);
        display::Shape& frontShape = earShape(frontShape_, earFrontPoints, 0xFFFFFF);
        display::Matrix at64;
        at64.translate(64, 64);
        // The order of drawing sets the depth: back ear, player, front ear, and the bat on top.
        // The ears need no matrix because their circles already include the offset.
        _playerImg->draw(backShape, std::nullopt, earBackColor);
        _playerImg->draw(frame, at64);
        _playerImg->draw(frontShape, std::nullopt, earFrontColor);
        if (batFrame) {
            _playerImg->draw(batFrame, place);
        }
        // Stored only after the drawing is done, so it always describes what _playerImg holds.
        painted_ = std::move(key);
    }
    shown->setBitmapData(_playerImg);
    // Done even when nothing was repainted: the key holds positions relative to the player, so a
    // player who moves without changing shape only needs the picture shifted.
    Script::setXForImage(_playerImgInst.get(), px - 160);
    Script::setYForImage(_playerImgInst.get(), py - 160);
}

} // namespace scripts
