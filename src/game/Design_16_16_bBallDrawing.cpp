// The ball's pictures: the turning two-coloured sphere, the tapering trail, the pin marker with its sky view while
// the ball is above the screen, and the landing flash.
#include "game/Design_16_16_bBall.h"
#include "kestrum/behavior/Script.h"

#include "game/ColorConverter.h"
#include "game/GameActors.h"
#include "game/GameLookups.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/G.h"
#include "kestrum/models/scene/Layer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/tween/Easing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace scripts {

using kestrum::Actor;
using kestrum::Script;
using kestrum::rt::Dynamic;
namespace display = kestrum::display;

namespace {

// Zero counts as positive, so the sign products in paintSphere never become 0 and wipe out a term.
double sgn(double v)
{
    return v < 0 ? -1 : 1;
}

// A null `data` is passed on to the bitmap; showTrail does this to let go of a surface before
// replacing it.
void showIn(kestrum::BitmapWrapper* wrapper, const Design_16_16_bBall::Image& data)
{
    if (wrapper && wrapper->img) {
        wrapper->img->setBitmapData(data);
    }
}

} // namespace

// Both sizes go through surfaceSide first, so a fractional size that gives the same sides as
// before still fits. A side of 0 never fits.
bool Design_16_16_bBall::fitsSurface(const Image& kept, double width, double height)
{
    return kept && surfaceSide(width) > 0 && surfaceSide(height) > 0 && kept->width() == surfaceSide(width) &&
           kept->height() == surfaceSide(height);
}

// The kept surface is emptied in place and returned, so a picture still showing it goes blank
// until it is drawn again.
Design_16_16_bBall::Image Design_16_16_bBall::clearedSurface(const Image& kept, double width, double height)
{
    if (fitsSurface(kept, width, height)) {
        kept->fillRect(kept->rect(), 0);
        return kept;
    }
    return newSurface(width, height);
}

// Positions are recorded whether or not the trail is on, so a trail switched on has its history at
// once.
void Design_16_16_bBall::recordTrailAndTones()
{
    Actor* self = actor.get();
    if (!self) {
        return;
    }
    if (!_trailPositions) {
        _trailPositions = std::make_shared<kestrum::rt::DynamicList>();
    }
    // The newest position goes first: drawTrail takes index 0 as the head and higher indexes as
    // older points.
    _trailPositions->insert(_trailPositions->begin(),
                            Dynamic::list({Dynamic(self->getX(true)), Dynamic(self->getY(true))}));
    // The insert that brings the list to 50 drops the oldest entry, so at most 49 positions remain
    // between calls.
    if (_trailPositions->size() >= 50) {
        _trailPositions->pop_back();
    }
    playHeightTones();
}

// Centres the 166 wide pin on the ball: a centre of 400 gives 317. paintPin and paintMarkerBall
// both place their pictures from these two values.
void Design_16_16_bBall::placeMarker()
{
    Actor* self = actor.get();
    if (!self) {
        return;
    }
    markerX_ = kestrum::truncateToInt32(self->getXCenter() - 166 * 0.5);
    markerY_ = 0;
}

// The order matters: the swap updates the marker's scale, the colours must be set before the
// sphere is painted with them, and the marker ball is a scaled copy of the finished sphere.
void Design_16_16_bBall::paintBall()
{
    Actor* self = actor.get();
    if (!self || !_ballImg || !arcs_[0].surface || !arcs_[1].surface) {
        return;
    }
    swapBallAndMarker(*self);
    if (_multiball && curColor) {
        cycleMultiballColours();
    }
    paintSphere();
    showIn(ballImage_.get(), _ballImg);
    paintMarkerBall();
}

// `_attached` remembers which side the ball was on, so the pictures are swapped and the tweens
// started only on a crossing, not on each call.
void Design_16_16_bBall::swapBallAndMarker(Actor& self)
{
    const bool above = isAbove();
    if (above && _attached) {
        ballImage_.remove();
        Script::growImageTo(markerImage_.get(), 1, 1, 0.5, kestrum::tween::Elastic::easeOut);
        Script::growImageTo(markerBallImage_.get(), 1, 1, 0.5, kestrum::tween::Elastic::easeOut);
        _attached = false;
    } else if (!above && !_attached) {
        const int off = kestrum::truncateToInt32(offX_);
        ballImage_.attachToActor(&self, off, off, Script::MIDDLE);
        Script::growImageTo(markerImage_.get(), 0, 0, 0.3, kestrum::tween::Expo::easeOut);
        Script::growImageTo(markerBallImage_.get(), 0, 0, 0.3, kestrum::tween::Expo::easeOut);
        _attached = true;
    }
    if (above) {
        // The marker ball shrinks with height but stays above 0.1: y = 0 gives 1.1 and y = -1000
        // about 0.41. Once the ball is back, the last value stays for the shrinking marker.
        markerScale_ = std::pow(1.0011764705882353, self.getY(true)) + 0.1;
    }
}

// The hue advances by 1.5 degrees a call and is written back to curColor, so a full turn takes 240
// calls; 359 wraps to 0.5. A missing saturation or lightness counts as 0.
void Design_16_16_bBall::cycleMultiballColours()
{
    const double h = std::fmod(curColor->find("h") ? curColor->find("h")->toFloat() + 1.5 : 1.5, 360);
    curColor->set("h", Dynamic(h));
    const double s = curColor->find("s") ? curColor->find("s")->toFloat() : 0;
    const double l = curColor->find("l") ? curColor->find("l")->toFloat() : 0;
    const Rgb front = ColorConverter::hsl2rgb(h, s, l);
    const Rgb back = ColorConverter::hsl2rgb(h, s, l - 0.2);
    // The zero multipliers discard the drawn colour and the offsets supply the new one, so a
    // colour change needs no repainting of the arcs.
    ballFGtransform = display::ColorTransform(0, 0, 0, 255, 255 * front.r, 255 * front.g, 255 * front.b, 0);
    ballBGtransform = display::ColorTransform(0, 0, 0, 255, 255 * back.r, 255 * back.g, 255 * back.b, 0);
}

// The sphere is two half discs with an ellipse over their border. The ellipse takes the colour of
// one half, so that half seems to bulge into the other as the ball turns.
void Design_16_16_bBall::paintSphere()
{
    // Stretches along _squashAngle and flattens across it, about the centre: the axis is turned
    // onto x, scaled, and turned back. An amount of 0.2 gives 1.2 along and 0.8 across.
    squashMatrix_.identity();
    squashMatrix_.translate(-C, -C);
    squashMatrix_.rotate(-_squashAngle);
    squashMatrix_.scale(1 + _squashAmount, 1 - _squashAmount);
    squashMatrix_.rotate(_squashAngle);
    squashMatrix_.translate(C, C);

    const double cr = std::cos(ballRotation);
    const double ca = std::cos(ballAngle);
    const double sa = std::sin(ballAngle);
    const double a = std::abs(cr);
    // The size of w is the ellipse's width and its sign picks the colour. With ballAngle 0, a
    // ballRotation of 0 gives no band, and pi / 2 gives a full disc in the front colour.
    const double w = 2 * R * std::sin(ballRotation) * std::abs(ca) * sgn(ca);
    const int bandColor = w > 0 ? ballFG : ballBG;
    const double p = sgn(cr) * sgn(ca);
    const double tilt =
        std::numbers::pi - ((p + 1) * sgn(sa) - std::pow(std::abs(sa), a) * sgn(sa) * p) * std::numbers::pi / 2;
    // Adding a full turn before fmod brings small negative angles into range: with cr positive, a
    // ballAngle of -pi / 2 becomes 3 pi / 2.
    const double turn =
        std::fmod(std::numbers::pi / 2 - sgn(cr) * std::numbers::pi / 2 + ballAngle * sgn(cr) + 2 * std::numbers::pi,
                  2 * std::numbers::pi);
    // `a` blends the two angles: at ballRotation 0 only `turn` counts. Where cr is 0 only `tilt`
    // does, which is then pi / 2 or 3 pi / 2 by the sign of sa.
    const double theta = (1 - a) * tilt + a * turn + _ballDir;

    // The two halves, each painted flat in its colour by the transform (the arcs' own colour does not matter).
    // A half whose arc is the one its surface holds is not painted again.
    Script::clearImage(_ballImg);
    auto half = [&](Arc& arc, double from, double to, const display::ColorTransform& paint) {
        // The angles are compared bit by bit, so even a NaN matches itself and is not painted anew
        // each time.
        if (std::memcmp(&arc.from, &from, sizeof from) != 0 || std::memcmp(&arc.to, &to, sizeof to) != 0) {
            Script::clearImage(arc.surface);
            arc.surface->withCairo([&](cairo_t* cairo) {
                cairo_arc(cairo, C, C, R, from, to);
                cairo_fill(cairo);
            });
            arc.from = from;
            arc.to = to;
        }
        _ballImg->draw(arc.surface, squashMatrix_, paint);
    };
    half(arcs_[0], theta + std::numbers::pi / 2, theta + 3 * std::numbers::pi / 2, ballBGtransform);
    // Here the start lies beyond the end. cairo_arc raises the end by full turns until it passes
    // the start, which gives exactly the half that the first call left.
    half(arcs_[1], theta + 3 * std::numbers::pi / 2, theta + std::numbers::pi / 2, ballFGtransform);

    display::Graphics& band = bandShape_->graphics();
    band.clear();
    band.lineStyle();
    band.beginFill(static_cast<uint32_t>(bandColor));
    band.drawEllipse(C - std::abs(w) / 2, 42, std::abs(w), 2 * R);
    band.endFill();
    // The band is turned by theta before the squash is applied, so it is deformed along the same
    // axis as the two halves.
    bandMatrix_.identity();
    bandMatrix_.translate(-C, -C);
    bandMatrix_.rotate(theta);
    bandMatrix_.translate(C, C);
    bandMatrix_.concat(squashMatrix_);
    _ballImg->draw(*bandShape_, bandMatrix_, w > 0 ? ballFGtransform : ballBGtransform);
}

// Scaling about C keeps the small ball in the middle of its picture. The surface is cleared first
// because a smaller ball would not cover the last one.
void Design_16_16_bBall::paintMarkerBall()
{
    markerBallBitmap_ = clearedSurface(markerBallBitmap_, _ballImg->width(), _ballImg->height());
    display::Matrix small;
    small.translate(-C, -C);
    small.scale(markerScale_, markerScale_);
    small.translate(C, C);
    markerBallBitmap_->draw(_ballImg, small);
    showIn(markerBallImage_.get(), markerBallBitmap_);
    // Centres the 177 wide picture on the pin's circle at (83, 116), then rounds to a multiple of
    // 4: a markerX_ of 317 gives 311.5, which becomes 312.
    Script::setXForImage(markerBallImage_.get(), std::floor(((markerX_ + 83) - 177 * 0.5) * 0.25 + 0.5) * 4);
    Script::setYForImage(markerBallImage_.get(), std::floor(((markerY_ + 116) - 177 * 0.5) * 0.25 + 0.5) * 4);
}

// Each step feeds the next: showTrail fills the bitmap that paintSky draws into the sky, and
// paintPin fills its circle with that sky.
void Design_16_16_bBall::paintTrailAndMarker()
{
    Actor* self = actor.get();
    if (!self || !trailShape_ || !markerShape_) {
        return;
    }
    const double xC = self->getXCenter();
    const double yC = self->getYCenter();
    const double hs = Script::getGameAttribute("hitStreak").toFloat();
    const double length = hs * 1.22 + 14;
    skyScale_ = markerScale_;
    const TrailBox box = drawTrail(length);
    showTrail(box, xC, yC);
    paintSky(*self, box, xC, yC);
    paintPin();
}

// Draws one tapering line through the recorded positions, newest first, and returns the box it
// covers. With the trail off or fewer than 4 positions no segment is drawn and `drawn` stays
// false.
Design_16_16_bBall::TrailBox Design_16_16_bBall::drawTrail(double length)
{
    display::Graphics& trail = trailShape_->graphics();
    trail.clear();
    TrailBox box;
    const size_t n = _trailPositions ? _trailPositions->size() : 0;
    auto at = [&](size_t i, double& x, double& y) {
        const Dynamic& pair = (*_trailPositions)[i];
        const Dynamic px = pair.isList() && pair.asList()->size() > 0 ? (*pair.asList())[0] : Dynamic();
        const Dynamic py = pair.isList() && pair.asList()->size() > 1 ? (*pair.asList())[1] : Dynamic();
        x = px.toFloat() + (R - 2);
        y = py.toFloat() + (R - 2);
    };
    // The first point sets the box outright, since the box's starting values are no part of the
    // trail.
    auto widen = [&](double x, double y, double pad) {
        if (!box.drawn) {
            box.left = x - pad, box.right = x + pad, box.top = y - pad, box.bottom = y + pad;
            box.drawn = true;
            return;
        }
        box.left = std::min(box.left, x - pad), box.right = std::max(box.right, x + pad);
        box.top = std::min(box.top, y - pad), box.bottom = std::max(box.bottom, y + pad);
    };
    if (_trail && n > 0) {
        const int m = kestrum::truncateToInt32(std::floor(n * 0.5)) - 1;
        // A longer trail reaches further back. With 49 positions the last k is 44: a length of 14
        // gives b = 0.37 and index 16, a length of 75 gives b = 0.91 and index 40.
        const double b = 1 - std::pow(1.0333333333333334, -length);
        for (int c = 0; c < m; ++c) {
            const int k = 2 * c;
            // The upper limit n - 2 keeps the d + 1 read below inside the list.
            const size_t d =
                static_cast<size_t>(std::clamp(kestrum::truncateToInt32(k * b), 0, static_cast<int>(n) - 2));
            // The width falls from the full 2 * R at the head to a twelfth of it at k = 44 with 49
            // positions.
            const double width = 2 * R * (1 - k / static_cast<double>(n - 1));
            trail.lineStyle(width, 0xFFFFFF, 1);
            double x, y;
            if (c == 0) {
                at(d, x, y);
                trail.moveTo(x, y);
                widen(x, y, width / 2 + 4);
            }
            at(d + 1, x, y);
            trail.lineTo(x, y);
            widen(x, y, width / 2 + 4);
        }
        at(0, box.headX, box.headY);
    }
    return box;
}

// The image is placed so that the trail's head falls on the ball's centre: a head 30 right of the
// box's left edge puts the image 30 left of xC. With nothing drawn the position is left alone.
void Design_16_16_bBall::showTrail(const TrailBox& box, double xC, double yC)
{
    const double width = box.right - box.left, height = box.bottom - box.top;
    if (trailBitmap_ && !fitsSurface(trailBitmap_, width, height)) {
        // The last surface goes before the new one is made, which then takes its texture and framebuffer.
        showIn(trailImage_.get(), nullptr);
        trailBitmap_.reset();
    }
    trailBitmap_ = clearedSurface(trailBitmap_, width, height);
    if (box.drawn) {
        display::Matrix shift;
        shift.translate(-box.left, -box.top);
        trailBitmap_->draw(*trailShape_, shift);
        Script::setXForImage(trailImage_.get(), xC - (box.headX - box.left));
        Script::setYForImage(trailImage_.get(), yC - (box.headY - box.top));
    }
    showIn(trailImage_.get(), trailBitmap_);
}

// Repaints only while the ball is above the screen; afterwards the last sky stays in the bitmap
// for the pin as it shrinks.
void Design_16_16_bBall::paintSky(Actor& self, const TrailBox& box, double xC, double yC)
{
    const double sky = skySize_;
    if (skyBitmap_ && self.getY(true) + self.getHeight() < 8) {
        _scrollY = -(yC + R + 8);
        skyBitmap_->fillRect(skyBitmap_->rect(), 0xFF3C334C);
        if (skyImage_ && sky > 0) {
            // fmod keeps the sign of a negative scroll, hence the second round: with sky 100, -130
            // gives -30, then 70. The copies at 70 and -30 then join up.
            const double o = std::fmod(std::fmod(_scrollY, sky) + sky, sky);
            for (double dy : {o, o - sky}) {
                display::Matrix place;
                place.translate(sky / 2 - xC / 4, dy);
                skyBitmap_->draw(skyImage_, place);
            }
        }
        if (_trail && box.drawn) {
            display::Matrix quarter;
            // Puts the trail's head in the middle of the sky at a quarter of its size; paintPin
            // enlarges by 4 * skyScale_, so the trail ends up at the marker ball's scale.
            quarter.translate(-(box.headX - box.left), -(box.headY - box.top));
            quarter.scale(0.25, 0.25);
            quarter.translate(sky / 2, sky / 2);
            skyBitmap_->draw(trailBitmap_, quarter);
        }
    }
}

void Design_16_16_bBall::paintPin()
{
    const double sky = skySize_;
    display::Graphics& pin = markerShape_->graphics();
    pin.clear();
    pin.lineStyle();
    pin.beginFill(0xFFFFFF, 1);
    // The circle below has radius 79 and a line of 8, so its outer edge is at 83. The base corners
    // lie on that edge and the 45 degree sides touch it without a kink.
    pin.moveTo(24.31, 57.31);
    pin.lineTo(83, -1.38);
    pin.lineTo(141.69, 57.31);
    pin.endFill();
    pin.lineStyle(8, 0xFFFFFF, 1);
    display::Matrix skyFill;
    // Moves the middle of the sky, where the trail's head was drawn, onto the circle's centre.
    skyFill.translate(-sky / 2, -sky / 2);
    skyFill.scale(4 * skyScale_, 4 * skyScale_);
    skyFill.translate(83, 116);
    pin.beginBitmapFill(skyBitmap_, skyFill, false, false);
    pin.drawCircle(83, 116, 79);
    pin.endFill();
    if (markerBitmap_) {
        markerBitmap_->draw(*markerShape_);
        showIn(markerImage_.get(), markerBitmap_);
    }
    Script::setXForImage(markerImage_.get(), markerX_);
    Script::setYForImage(markerImage_.get(), markerY_);
}

// The flag keeps a repeated event from attaching the image twice.
void Design_16_16_bBall::_customEvent_trailOn()
{
    if (!_trail) {
        _trail = true;
        trailImage_.attachToLayer(layerNamed("ballBelow"), 0, 0, Script::MIDDLE);
    }
}

void Design_16_16_bBall::_customEvent_trailOff()
{
    if (_trail) {
        trailImage_.remove();
        _trail = false;
    }
}

// _landAnim counts down from _landDelay: a growing ring for the first 12 steps, then a filled disc
// that shrinks towards the ball.
void Design_16_16_bBall::drawLandingFlash(kestrum::G& g)
{
    Actor* self = actor.get();
    if (!self || _landAnim <= 0) {
        return;
    }
    _landStage1 = 12;
    g.translateToScreen();
    Script::setDrawingLayer(Script::engine->getLayerByName("landFlash"));
    const double xC = self->getXCenter();
    const double yC = self->getYCenter();
    if (_landAnim >= _landDelay - 12) {
        g.strokeSize = 8;
        g.strokeColor = 0x3C334C;
        // With a delay of 30 the radius grows from 48 to 60 while _landAnim runs from 30 to 18,
        // fast at first and then slowing.
        g.drawCircle(xC + 2, yC + 2, 2 * _landDelay - 12 * std::pow(1 - (_landDelay - _landAnim) / 12, 3));
    } else {
        const std::vector<Actor*> marks = Script::getActorsOfType(Script::getActorType(32));
        for (Actor* mark : marks) {
            if (liveActor(mark)) {
                mark->disableActorDrawing();
            }
        }
        g.fillColor = 0x3C334C;
        // The division holds because _customEvent_land sets a delay of at least 30 for a streak of
        // 0 or more. The radius closes in on R + 16.
        g.fillCircle(xC + 2, yC + 2, std::pow(_landAnim / (_landDelay - 12), 3.1) * 2 * _landDelay + R + 16);
    }
}

void Design_16_16_bBall::onKilled()
{
    // The ball left play: the pictures it showed on the scene's layers go too (shrunk first when the marker showed),
    // so a ball made again never leaves a stale trail or pin behind.
    kestrum::rt::Ref<kestrum::BitmapWrapper> marker = markerImage_.get();
    kestrum::rt::Ref<kestrum::BitmapWrapper> markerBall = markerBallImage_.get();
    trailImage_.remove();
    // While attached the marker is already shrunk or shrinking, so it is removed without another
    // tween.
    if (_attached) {
        markerImage_.remove();
        markerBallImage_.remove();
        return;
    }
    Script::growImageTo(marker.get(), 0, 0, 0.3, kestrum::tween::Expo::easeOut);
    Script::growImageTo(markerBall.get(), 0, 0, 0.3, kestrum::tween::Expo::easeOut);
    // The 300 ms match the 0.3 s shrink. The task captures its own references and not the ball,
    // which may be gone by then.
    Script::runLater(300, [marker, markerBall](kestrum::TimedTask&) {
        for (const auto& image : {marker, markerBall}) {
            // The image may have been taken off in the meantime, so only one that still has a
            // parent is removed.
            if (kestrum::BitmapWrapper* shown = image.get(); shown && shown->parent()) {
                Script::removeImage(shown);
            }
        }
    });
}

} // namespace scripts
