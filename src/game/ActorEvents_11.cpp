/*
 * Flashes the screen white, then draws two crossing white lines through its actor until the
 * lifetime runs out. The update listener registered by init ages _timer and sets _angle afresh;
 * the drawing listener reads both. Each drawLine call also moves _angle on by 90 degrees, so the
 * two calls in draw give the perpendicular pair. A further frame before the next update starts 180
 * degrees on and draws the same pair again.
 */
#include "game/ActorEvents_11.h"

#include "game/GameLookups.h"
#include "game/GameSave.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/graphics/G.h"
#include "kestrum/utils/QuibUtils.h"

#include <algorithm>
#include <cmath>

namespace scripts {

using kestrum::Actor;
using kestrum::Engine;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;

namespace {

constexpr double kRadians = 0.01745329251994278;

double hitStreak()
{
    return GameSave::number("hitStreak");
}

double lineThickness(double timer)
{
    // Shrinks with age towards twice the streak plus 16. With a streak of 5 at timer 9: 65 / 5.2 +
    // 10 + 16 = 38.5.
    const double hs = hitStreak();
    return (hs * 4 + 45) * (1 / ((timer - 2) * 0.6 + 1)) + hs + hs + 16;
}

// A stroke size for the renderer: one that is not finite would reach it as garbage and is 0 instead, and any
// other is held within a million.
int truncated(double value)
{
    // Clamping comes before the cast because converting a double outside int's range is undefined.
    // The cast drops the fraction, so 38.5 becomes 38.
    return std::isfinite(value) ? static_cast<int>(std::clamp(value, -1e6, 1e6)) : 0;
}

} // namespace

ActorEvents_11::ActorEvents_11(int, Actor* actor, Engine*) : ActorScript(actor)
{
    for (const char* name :
         {"angle",     "timer",         "startAngle", "x1",      "x2",        "y1",          "y2",  "dist1",
          "dist2",     "d1x",           "d1y",        "d2x",     "d2y",       "rotateDir",   "csc", "sec",
          "screenImg", "screenImgInsr", "attached",   "endTime", "thickness", "endThickness"}) {
        nameMap->set(name, Dynamic(std::string("_") + name));
    }
}

void ActorEvents_11::init()
{
    _timer = 1;
    Actor* a = actor.get();
    // A lifetime that is no number (a text that is none) counts as 0: the effect ends at its first step instead
    // of never.
    const double lifetime = a ? kestrum::Script::asNumber(a->getActorValue("~")) : 0;
    _endTime = std::isfinite(lifetime) ? lifetime : 0;
    _startAngle = kestrum::Script::randomInt(360, 720);
    _rotateDir = kestrum::QuibUtils::sign(kestrum::Script::randomFloat() - 0.5, 1);
    _attached = false;
    addWhenDrawingListener(nullptr, listener([this](Args args) {
                               if (auto* g = args.empty() ? nullptr : args[0].as<kestrum::G>()) {
                                   draw(*g);
                               }
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               update();
                               return Dynamic();
                           }));
}

void ActorEvents_11::update()
{
    _timer += 1;
    // The turn away from _startAngle is about 34 degrees at timer 2 and slows as it nears 40, to
    // the side given by _rotateDir.
    _angle = ((1 - 1 / (_timer * 0.9 + 1)) * 16 + 24) * _rotateDir + _startAngle;
    Actor* a = actor.get();
    if (_timer >= _endTime && a && a->isAlive() && Engine::engine) {
        Engine::engine->recycleActor(a);
    }
}

int ActorEvents_11::strokeSize() const
{
    if (_timer <= 8) {
        return 0;
    }
    if (_timer < _endTime - 16) {
        return truncated(lineThickness(_timer));
    }
    // Over the last 16 steps the stroke falls evenly to 0, as 0.0625 is 1/16. With _endTime 60 it
    // starts from the thickness for timer 44 and is half of that at 52.
    const double endThickness = lineThickness(_endTime - 16);
    return truncated(endThickness - (_timer - (_endTime - 16)) * 0.0625 * endThickness);
}

void ActorEvents_11::draw(kestrum::G& g)
{
    if (_timer <= 8) {
        g.translateToScreen();
        g.fillColor = 0xFFFFFF;
        g.fillRect(-64, -64, Engine::screenWidth + 128, Engine::screenHeight + 128);
        return;
    }
    g.strokeColor = 0xFFFFFF;
    if (!(_timer < _endTime - 16)) {
        _endThickness = lineThickness(_endTime - 16);
    }
    g.strokeSize = strokeSize();
    drawLine(g);
    drawLine(g);
}

void ActorEvents_11::drawLine(kestrum::G& g)
{
    Actor* a = actor.get();
    if (!a) {
        return;
    }
    // Brings the angle under 360 for the quadrant tests below. fmod keeps the sign, so they rely
    // on _angle not being negative.
    _angle = std::fmod(_angle, 360);
    _csc = 1 / std::sin(_angle * kRadians);
    _sec = 1 / std::sin((_angle + 90) * kRadians);
    const double x = a->getX(true);
    const double y = a->getY(true);
    const double w = Engine::screenWidth;
    const double h = Engine::screenHeight;
    if (_angle < 90) {
        // Distances along the line from the actor to the screen edges it faces: d1 forwards, d2
        // backwards. At 45 degrees from (320, 240) on a 640 by 480 screen, _d1x is about 452 and
        // _d1y about 339, so the smaller one, at the bottom edge, ends the line.
        _d1x = (w - x) * _sec, _d1y = (h - y) * _csc, _d2x = x * _sec, _d2y = y * _csc;
    } else if (_angle < 180) {
        _d1x = (0 - x) * _sec, _d1y = (h - y) * _csc, _d2x = (x - w) * _sec, _d2y = y * _csc;
    } else if (_angle < 270) {
        _d1x = (0 - x) * _sec, _d1y = (0 - y) * _csc, _d2x = (x - w) * _sec, _d2y = (y - h) * _csc;
    } else {
        _d1x = (w - x) * _sec, _d1y = (0 - y) * _csc, _d2x = x * _sec, _d2y = (y - h) * _csc;
    }
    // std::min alone would return or drop a NaN depending on argument order; here it is passed on,
    // so the finite check below sees it.
    auto smaller = [](double p, double q) { return std::isnan(p) || std::isnan(q) ? NAN : std::min(p, q); };
    _dist1 = std::floor(smaller(_d1x, _d1y) + 0.5);
    _dist2 = std::floor(smaller(_d2x, _d2y) + 0.5);
    _x1 = _dist1 * std::cos(_angle * kRadians);
    _y1 = _dist1 * std::sin(_angle * kRadians);
    _x2 = _dist2 * std::cos((_angle + 180) * kRadians);
    _y2 = _dist2 * std::sin((_angle + 180) * kRadians);
    // An angle on an exact multiple of 90 makes one candidate infinite; the line still ends at the nearer edge,
    // but a NaN end (0 × infinity) is not drawn.
    if (std::isfinite(_x1) && std::isfinite(_y1) && std::isfinite(_x2) && std::isfinite(_y2)) {
        g.drawLine(_x1, _y1, _x2, _y2);
    }
    _angle += 90;
}

} // namespace scripts
