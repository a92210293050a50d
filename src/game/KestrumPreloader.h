// The loading screen shown while the assets load, before the engine exists: a dark full-window background and a
// centred bar that fills from the left as loading advances. It draws no text. A click never opens anything: the
// game has no web address to show, and a loading screen is no place to start a browser.
// Lifetime: owned by the stage from start-up until the preloader reports completion and removes it.
#pragma once

#include "platform/display/EventDispatcher.h"
#include "platform/display/Sprite.h"

#include <string>

namespace kestrum::display {
class Event;
class ProgressEvent;
} // namespace kestrum::display

namespace scripts {

class KestrumPreloader : public kestrum::display::Sprite {
public:
    /// Builds the background, the bar's frame, track and fill from the window size and the screen and asset
    /// scales set up before it, and listens for the loading events.
    KestrumPreloader();

    /// "progress": the fill shows bytesLoaded / bytesTotal of the bar (none while nothing is known or loaded).
    void onUpdate(kestrum::display::ProgressEvent& event);
    /// "complete": nothing; the event is not cancelled.
    void onLoaded(kestrum::display::Event& event);
    /// "enterFrame": marks the screen started.
    void onEnterFrame(kestrum::display::Event& event);
    /// "mouseDown": traces and opens nothing (see the file comment); only listened to when there is an address.
    void onMouseDown(kestrum::display::Event& event);
    void onInit() {}
    /// The address a click would show: none.
    std::string getURL() const { return {}; }
    double getWidth() const;
    double getHeight() const;
    int getBackgroundColor() const { return 0x336699; }

    kestrum::display::Sprite* barBorder = nullptr;
    kestrum::display::Sprite* bar = nullptr;
    kestrum::display::Sprite* barBackground = nullptr;
    kestrum::display::Sprite* background = nullptr;
    int barWidth = 0;
    int barHeight = 0;
    bool started = false;
    bool adFinished = true;

private:
    kestrum::display::ListenerHandle mouseDown_;
};

} // namespace scripts
