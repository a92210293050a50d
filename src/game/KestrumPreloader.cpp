/*
 * Draws a loading bar and moves it with the progress events. The constructor builds all the shapes
 * once, at sizes taken from the window and the engine's scales, so those must be set before it
 * runs. After that, progress changes only the clipping rectangle of the fill, and the first frame
 * event marks the screen as started.
 */
#include "game/KestrumPreloader.h"

#include "kestrum/app/Universal.h"
#include "kestrum/engine/Engine.h"
#include "platform/display/Event.h"
#include "platform/display/ProgressEvent.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace scripts {

using kestrum::Engine;
using kestrum::Universal;
using kestrum::display::Event;
using kestrum::display::Rectangle;
using kestrum::display::Sprite;

namespace {

Sprite* filled(Sprite& parent, uint32_t color, double x, double y, double w, double h)
{
    auto sprite = std::make_unique<Sprite>();
    // The mask drops the top byte, so 0xFF121212 is filled as 0x121212, with the opacity given by
    // the separate 1.
    sprite->graphics().beginFill(color & 0xFFFFFF, 1);
    sprite->graphics().drawRect(x, y, w, h);
    sprite->graphics().endFill();
    // The parent takes ownership; the returned pointer is only for reaching the sprite later.
    return parent.addChild(std::move(sprite));
}

} // namespace

KestrumPreloader::KestrumPreloader()
{
    adFinished = true;
    started = false;
    // Added first, so that it lies beneath the bar's sprites.
    background = filled(*this, 0xFF121212, 0, 0, Universal::windowWidth, Universal::windowHeight);
    addEventListener(Event::COMPLETE, [this](Event& e) { onLoaded(e); });
    addEventListener(kestrum::display::ProgressEvent::PROGRESS, [this](Event& e) {
        if (auto* progress = dynamic_cast<kestrum::display::ProgressEvent*>(&e)) {
            onUpdate(*progress);
        }
    });
    const double s = Engine::SCALE;
    barWidth = static_cast<int>(Engine::screenScaleX * s * 120);
    barHeight = static_cast<int>(Engine::screenScaleY * s * 8);
    // Centres the bar: a window 640 wide and a bar 240 wide give 320 - 120 = 200.
    const double x0 = Universal::windowWidth * 0.5 - barWidth * 0.5;
    const double y0 = Universal::windowHeight * 0.5 - barHeight * 0.5;
    // The frame reaches 2 * s beyond the bar on every side, hence 4 * s more in width and height.
    barBorder = filled(*this, 0xFF444444, -2 * s, -2 * s, barWidth + 4 * s, barHeight + 4 * s);
    barBackground = filled(*this, 0xFF444444, 0, 0, barWidth, barHeight);
    bar = filled(*this, 0xFF888888, 0, 0, barWidth, barHeight);
    // The fill is drawn at full size but starts clipped to zero width, so nothing of it shows
    // before the first progress.
    bar->setScrollRect(Rectangle{0, 0, 0, static_cast<double>(barHeight)});
    for (Sprite* sprite : {barBorder, barBackground, bar}) {
        sprite->setX(x0);
        sprite->setY(y0);
    }
    if (!getURL().empty()) {
        mouseDown_ = kestrum::display::EventDispatcher::listener([this](Event& e) { onMouseDown(e); });
        addEventListener("mouseDown", mouseDown_, false, 2);
    }
    addEventListener(Event::ENTER_FRAME, [this](Event& e) { onEnterFrame(e); });
}

// A total of 0 (nothing known yet) or a fraction that is no number shows an empty bar; more than all shows it
// full.
void KestrumPreloader::onUpdate(kestrum::display::ProgressEvent& event)
{
    double fraction = event.bytesTotal > 0 ? event.bytesLoaded / event.bytesTotal : 0;
    // The finite check comes before the clamp because clamping a NaN would leave it NaN. With 30
    // of 120 bytes loaded the fraction is 0.25, which uncovers 60 pixels of a 240-pixel bar.
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0;
    if (bar) {
        bar->setScrollRect(Rectangle{0, 0, barWidth * fraction, static_cast<double>(barHeight)});
    }
}

void KestrumPreloader::onLoaded(Event&) {}

void KestrumPreloader::onEnterFrame(Event&)
{
    started = true;
}

void KestrumPreloader::onMouseDown(Event&)
{
    if (mouseDown_) {
        removeEventListener("mouseDown", mouseDown_);
    }
    kestrum::rt::trace("The loading screen opens no web pages");
}

double KestrumPreloader::getWidth() const
{
    return Universal::windowWidth;
}

double KestrumPreloader::getHeight() const
{
    return Universal::windowHeight;
}

} // namespace scripts
