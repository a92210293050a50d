// The ball's set-up, its listeners' order, its spin and rolling sound, and its flight.
#include "game/Design_16_16_bBall.h"
#include "kestrum/behavior/Script.h"

#include "game/GameActors.h"
#include "game/GameLookups.h"
#include "game/OutlineShader.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/G.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/scene/Layer.h"
#include "physics/collision/RbAABB.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scripts {

using kestrum::Actor;
using kestrum::Script;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;
namespace display = kestrum::display;

// The constructor maps each name to the field with an underscore in front, so a renamed field
// needs its entry changed too. The size is fixed: dropping an entry without lowering 28 would
// leave a null pointer at the end, which the constructor would append to a string.
const char* const Design_16_16_bBall::attributeNames[28] = {
    "ballImg",      "ballImgInst",    "attached",  "squashAngle", "squashAmount", "ballDir",         "dx",
    "dy",           "trailPositions", "speed",     "scrollY",     "pitch",        "ballNotchHeight", "toneOctaves",
    "toneDistance", "landAnim",       "landDelay", "landStage1",  "coinSpewList", "spinZ",           "coinDropTimer",
    "nextCoinDrop", "trail",          "gravity",   "dropMoney",   "beforeFall",   "multiball",       "landBuffer"};

namespace {

// A shown image: a wrapper around a bitmap of `data` (which may be null) drawn with `shader`.
display::Owned<kestrum::BitmapWrapper> wrapped(const Design_16_16_bBall::Image& data,
                                               const std::shared_ptr<display::Shader>& shader)
{
    auto bitmap = display::makeOwned<display::Bitmap>(data);
    if (shader) {
        bitmap->setShader(shader);
    }
    return display::makeOwned<kestrum::BitmapWrapper>(std::move(bitmap));
}

} // namespace

Design_16_16_bBall::Design_16_16_bBall(int, Actor* owner, kestrum::Engine*)
    : ActorScript(owner), _trailPositions(std::make_shared<kestrum::rt::DynamicList>()),
      _coinSpewList(std::make_shared<kestrum::rt::DynamicList>()),
      curColor(std::make_shared<kestrum::rt::DynamicStringMap>())
{
    nameMap->set("Actor", Dynamic("actor"));
    for (const char* name : attributeNames) {
        nameMap->set(name, Dynamic(std::string("_") + name));
    }
}

Design_16_16_bBall::~Design_16_16_bBall() = default;

int Design_16_16_bBall::surfaceSide(double v)
{
    return std::isfinite(v) && v > 0 ? kestrum::truncateToInt32(v) : 0;
}

Design_16_16_bBall::Image Design_16_16_bBall::newSurface(double width, double height, bool transparent, uint32_t fill)
{
    return std::make_shared<display::BitmapData>(surfaceSide(width), surfaceSide(height), transparent, fill);
}

// The zero factors drop the source's own colour and the offsets put the new one in: 0x4FDBFF
// becomes 79, 219, 255. The transforms hold copies of the colour parts, so this has to run after
// every change of ballFG or ballBG.
void Design_16_16_bBall::rebuildTransforms()
{
    auto paint = [](int rgb) {
        return display::ColorTransform(0, 0, 0, 255, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0);
    };
    ballFGtransform = paint(ballFG);
    ballBGtransform = paint(ballBG);
}

bool Design_16_16_bBall::isAbove()
{
    Actor* self = actor.get();
    // R + 8 is 54.8, so the ball counts as above only once it is wholly out of view with 8 pixels
    // to spare: a centre at -60 does, one at -50 does not.
    return self && self->getYCenter() + (R + 8) < 0;
}

void Design_16_16_bBall::init()
{
    Actor* self = actor.get();
    if (!self || !Script::engine) {
        return;
    }
    colorStart = Script::randomInt(0, 359);
    curColor = std::make_shared<kestrum::rt::DynamicStringMap>();
    curColor->set("h", Dynamic(colorStart));
    curColor->set("s", Dynamic(0.8));
    curColor->set("l", Dynamic(0.62));
    // Must be set before makePictures, which places the picture by it. For an actor 94 wide this
    // is 47 - 88.8 = -41.8, which puts the picture's centre on the actor's.
    offX_ = kestrum::truncateToInt32(std::floor(self->getWidth() * 0.5)) - 88.8;
    ballFG = 0x4FDBFF;
    ballBG = 0x5288F2;
    rebuildTransforms();
    ballAngle = std::numbers::pi * 45 / 180;
    ballRotation = std::numbers::pi * 0.25;
    makePictures();

    // The ball paints its own picture, has to keep moving while off the screen, and gets its
    // gravity from fly.
    self->disableActorDrawing();
    self->makeAlwaysSimulate();
    self->setIgnoreGravity(true);
    _nextCoinDrop = 200;
    _gravity = 13;
    _dropMoney = false;
    // Guarded like a listener (a task does not look at the enabled flag): it does nothing once this script is gone.
    Script::runLater(10,
                     Script::taskWork(listener(
                         [this](Args) {
                             _trail = Script::getGameAttribute("optionTrail").toBool();
                             return Dynamic();
                         },
                         true)),
                     self);
    _pitch = 0;
    _toneOctaves = 4;
    _toneDistance = 2;
    Script::setVolumeForChannel(0.35, 30);
    // Silenced before the loop starts, so nothing is heard until rollingVolume sets the volume
    // from the speed.
    Script::setVolumeForChannel(0, 26);
    Script::loopSoundOnChannel(Script::getSound(54), 26);

    // Wraps a member function without arguments as a listener that calls it on this object.
    auto step = [this](void (Design_16_16_bBall::*member)()) {
        return listener([this, member](Args) {
            (this->*member)();
            return Dynamic();
        });
    };
    // The order matters: the spin and the rolling sound use the velocity the last step left, and
    // fly looks at the landing buffer before countLandBuffer lowers it.
    addWhenUpdatedListener(nullptr, step(&Design_16_16_bBall::spin));
    addWhenUpdatedListener(nullptr, step(&Design_16_16_bBall::rollingVolume));
    addWhenUpdatedListener(nullptr, step(&Design_16_16_bBall::fly));
    addWhenUpdatedListener(nullptr, step(&Design_16_16_bBall::countLandBuffer));
    addWhenUpdatedListener(nullptr, step(&Design_16_16_bBall::measureDistance));
    addWhenUpdatedListener(nullptr, step(&Design_16_16_bBall::animateLanding));
    // Registered by hand because it needs the graphics object from the arguments, which step
    // drops.
    addWhenDrawingListener(nullptr, listener([this](Args a) {
                               if (kestrum::G* g = a.empty() ? nullptr : a[0].as<kestrum::G>()) {
                                   drawLandingFlash(*g);
                               }
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, step(&Design_16_16_bBall::recordTrailAndTones));
    addWhenDrawingListener(nullptr, step(&Design_16_16_bBall::placeMarker));
    addWhenDrawingListener(nullptr, step(&Design_16_16_bBall::paintBall));
    addWhenDrawingListener(nullptr, step(&Design_16_16_bBall::paintTrailAndMarker));
    addWhenKilledListener(ownActor(), step(&Design_16_16_bBall::onKilled));
}

void Design_16_16_bBall::makePictures()
{
    Actor* self = actor.get();
    shader_ = OutlineShader::make(60, 51, 76);

    _ballImg = newSurface(PICTURE, PICTURE);
    for (Arc& arc : arcs_) {
        // A new Arc has NaN for both ends, which equals no angle, so the first comparison with a
        // real arc finds a change.
        arc = Arc{newSurface(PICTURE, PICTURE)};
    }
    bandShape_ = display::makeOwned<display::Shape>();
    squashMatrix_.identity();
    bandMatrix_.identity();
    ballImage_.hold(wrapped(_ballImg, shader_));
    _ballImgInst = ballImage_.get();
    // Truncation goes towards zero, so -41.8 becomes -41.
    const int off = kestrum::truncateToInt32(offX_);
    ballImage_.attachToActor(self, off, off, Script::MIDDLE);
    _attached = false;

    // The sky and the trail share a square surface a quarter of the screen's width: 160 pixels for
    // a screen of 640.
    skySize_ = kestrum::truncateToInt32(Script::getScreenWidth() * 0.25);
    skyBitmap_ = newSurface(skySize_, skySize_, false, 0xFF377A52);
    skyImage_ = Script::getExternalImage("sky.png");
    trailShape_ = display::makeOwned<display::Shape>();
    trailBitmap_ = newSurface(skySize_, skySize_);
    trailImage_.hold(wrapped(trailBitmap_, nullptr));
    trailImgInst = trailImage_.get();
    trailImage_.attachToLayer(layerNamed("ballBelow"), 0, 0, Script::MIDDLE);

    markerBitmap_ = newSurface(166, 199);
    markerImage_.hold(wrapped(markerBitmap_, nullptr));
    markerImage_.attachToLayer(layerNamed("ball"), 0, 0, Script::MIDDLE);
    markerBallBitmap_ = newSurface(PICTURE, PICTURE);
    markerBallImage_.hold(wrapped(markerBallBitmap_, shader_));
    markerBallImage_.attachToLayer(layerNamed("bat"), 0, 0, Script::MIDDLE);
    markerShape_ = display::makeOwned<display::Shape>();
    // Both origins are centred across their pictures: 83 is half of 166, and 88.5 is half of
    // PICTURE.
    Script::setOriginForImage(markerImage_.get(), 83, 0);
    Script::setOriginForImage(markerBallImage_.get(), 88.5, -27.5);

    _trailPositions = std::make_shared<kestrum::rt::DynamicList>();
    _coinSpewList = std::make_shared<kestrum::rt::DynamicList>();
}

// The power 0.4 flattens the effect of speed: ten times the speed turns the ball about 2.5 times
// as fast. At _dx = 10 and no streak ballAngle grows by about 0.075 a step, and a streak of 5
// doubles that. The absolute value is needed because a negative base would give NaN.
void Design_16_16_bBall::spin()
{
    const double hs = Script::getGameAttribute("hitStreak").toFloat();
    if (_spinZ) {
        ballRotation += std::pow(std::abs(_dx), 0.4) * 1.6 * 0.03 * (hs * 0.2 + 1);
    } else {
        ballAngle += std::pow(std::abs(_dx), 0.4) * 0.03 * (hs * 0.2 + 1);
        _ballDir += std::pow(std::abs(_dy), 0.4) * 0.003;
    }
    // Cleared each step, so a squash lasts only if it is set again.
    _squashAngle = 0;
    _squashAmount = 0;
}

void Design_16_16_bBall::rollingVolume()
{
    const double speed = std::sqrt(_dx * _dx + _dy * _dy);
    // Rises from 0 towards 1 without reaching it: speed 100 gives 0.5 and speed 300 gives 0.75.
    Script::setVolumeForChannel((100 - 100 / (speed * 0.01 + 1)) / 100, 26);
}

void Design_16_16_bBall::fly()
{
    Actor* self = actor.get();
    if (!self) {
        return;
    }
    // The ball is moved by position below, so any velocity left on the body would move it a second
    // time. This comes before the freeze check so that a frozen ball stands still as well.
    self->setXVelocity(0);
    self->setYVelocity(0);
    const Dynamic freeze = Script::getGameAttribute("freeze");
    if (!freeze.isNull() && freeze.toFloat() > 0) {
        return;
    }
    // A developer's aid (Shift + Ctrl + click puts the ball under the mouse), left out of a released game.
    if (!kestrum::Config::releaseMode && Script::isMousePressed() && Script::isShiftDown() && Script::isCtrlDown()) {
        self->setXCenter(Script::getMouseX());
        self->setYCenter(Script::getMouseY());
    }
    bounceOffWalls(*self);
    // Taken before the floor bounce, which works out its loss from it; the wall bounces change
    // only the sign of _dx, so they do not affect it.
    _speed = std::sqrt(_dx * _dx + _dy * _dy);
    if (_landBuffer <= 0) {
        bounceOffFloor(*self);
    }
    // A gravity of 13 adds 0.13 pixels per step to the fall.
    _dy += _gravity / 100;
    // Drag acts only on fast sideways flight: 20 becomes 19.88, while 10 or less is kept.
    if (std::abs(_dx) > 10) {
        _dx *= 0.994;
    }
    // Asked last, when the bounces, gravity and drag have settled this step's move. Only the move
    // is shortened; the velocity stays whole for the next step.
    const double along = batCrossing(*self);
    self->setX(self->getX(true) + _dx * along);
    self->setY(self->getY(true) + _dy * along);
}

void Design_16_16_bBall::bounceOffWalls(Actor& self)
{
    const double w = self.getWidth();
    const double sceneW = Script::getSceneWidth();
    const double x = self.getX(true);
    if (x <= 0) {
        Script::playSoundOnChannel(Script::getSound(53), 31);
        self.setX(1);
        // Set by sign instead of negated, so a ball that already heads inwards is not turned back
        // into the wall. The position one pixel inside keeps the next step from bouncing it again
        // if it has not moved outwards.
        _dx = std::abs(_dx);
    }
    if (x + w >= sceneW) {
        Script::playSoundOnChannel(Script::getSound(53), 31);
        self.setX(sceneW - 1 - w);
        _dx = -std::abs(_dx);
    }
}

void Design_16_16_bBall::bounceOffFloor(Actor& self)
{
    const double h = self.getHeight();
    const double y = self.getY(true);
    const double floor = Script::getSceneHeight() - 2;
    if (y + h <= floor) {
        return;
    }
    Script::playSoundOnChannel(Script::getSound(52), 31);
    // Mirrors the overshoot above the floor: with the floor at 478, a height of 94 and y = 390,
    // the bottom is 6 too low, so y becomes 378 and the bottom 472.
    self.setY(floor - ((y + h) - floor) - h);
    _dy = -std::abs(_dy);
    // Speeds up to 10 lose nothing. Above that the divisor grows towards 2: at speed 28 it is 18 /
    // 36 + 1 = 1.5, which leaves about 18.7.
    const double loss = std::max((_speed - 10) / (_speed + 8) + 1, 1.0);
    _dx /= loss;
    _dy /= loss;
    // The run ends at its landing, also one whose streak a change of equipment in the shop ended: the money
    // its hits collected is still to be paid.
    const Dynamic streak = Script::getGameAttribute("hitStreak");
    if ((!streak.isNull() && streak.toFloat() > 0) || worthOf(Script::getGameAttribute("collectedAmount")) > 0) {
        _customEvent_land();
    }
    _ballDir += Script::randomFloatBetween(-1.4, 1.4);
}

double Design_16_16_bBall::batCrossing(Actor& self)
{
    // The bat meets the ball only where the physics step finds them overlapping, once a step. A ball faster than
    // the bat's box and itself are deep (a long streak, a strong bat) could jump from above the box to below it
    // between two steps and never be hit: such a step ends where the ball first lies in the box, and the step
    // finds the contact there. A step that starts or ends in the box moves as it is.
    const double r = self.getWidth() * 0.5;
    const double x0 = self.getXCenter();
    const double y0 = self.getYCenter();
    // Inside by a pixel at least, so that the physics step's overlap test agrees.
    auto inBox = [r](const kestrum::physics::RbAABB& box, double x, double y) {
        const double nearX = std::clamp(x, box.lowerBound.x, box.upperBound.x);
        const double nearY = std::clamp(y, box.lowerBound.y, box.upperBound.y);
        return std::hypot(x - nearX, y - nearY) < r - 1;
    };
    // Shared by all boxes, so the earliest crossing of any of them wins.
    double along = 1;
    const std::vector<Actor*> bats = Script::getActorsOfType(Script::getActorType(4));
    for (Actor* bat : bats) {
        kestrum::physics::RbBody* body = liveActor(bat) ? bat->getBody() : nullptr;
        for (kestrum::physics::RbFixture* f = body ? body->getFixtureList() : nullptr; f; f = f->getNext()) {
            // Only sensor fixtures count as the part of the bat that hits.
            if (!f->isSensor() || !f->getShape()) {
                continue;
            }
            kestrum::physics::RbAABB box;
            f->getShape()->computeAABB(box, body->getTransform());
            // The box comes in physics units, while the ball's centre and velocity are in pixels.
            box.lowerBound.x = kestrum::Engine::toPixelUnits(box.lowerBound.x);
            box.lowerBound.y = kestrum::Engine::toPixelUnits(box.lowerBound.y);
            box.upperBound.x = kestrum::Engine::toPixelUnits(box.upperBound.x);
            box.upperBound.y = kestrum::Engine::toPixelUnits(box.upperBound.y);
            if (inBox(box, x0, y0) || inBox(box, x0 + _dx, y0 + _dy)) {
                continue;
            }
            // Points a few pixels apart along the step: the first one inside.
            const int parts = std::clamp(kestrum::truncateToInt32(std::hypot(_dx, _dy) / 4), 1, 4096);
            // Both ends were tested above, so i runs strictly between them. It also stops at the
            // best crossing so far, as a later point could not shorten the step. With 25 parts, a
            // first hit at i = 10 gives 0.4.
            for (int i = 1; i < parts && static_cast<double>(i) / parts < along; ++i) {
                const double t = static_cast<double>(i) / parts;
                if (inBox(box, x0 + _dx * t, y0 + _dy * t)) {
                    along = t;
                    break;
                }
            }
        }
    }
    return along;
}

// Runs after fly in a step, so a buffer of 3 skips the floor check on exactly three steps. It goes
// on counting during a freeze, as it does not look at that attribute.
void Design_16_16_bBall::countLandBuffer()
{
    if (_landBuffer > 0) {
        _landBuffer -= 1;
    }
}

} // namespace scripts
