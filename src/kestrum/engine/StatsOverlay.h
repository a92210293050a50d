// The statistics overlay: frames per second and the resident memory of the process, in a small box shown above
// the whole game. Lifetime: owned by the stage while shown; the engine refers to it by handle.
#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>

namespace kestrum {

namespace display {
class TextField;
}

class StatsOverlay : public display::Sprite {
public:
    StatsOverlay();
    ~StatsOverlay() override;

    /// Counts a frame at `nowMs` (the display kit's timer); once a second has passed the text is renewed.
    void frame(double nowMs);
    /// Frames counted over the last whole second.
    int framesPerSecond() const { return fps_; }
    /// The resident size of the process in bytes (0 when it cannot be read).
    static int64_t residentBytes();

private:
    void refresh();

    display::TextField* text_ = nullptr;
    display::ListenerHandle enterFrame_;
    double windowStart_ = -1;
    int frames_ = 0;
    int fps_ = 0;
};

} // namespace kestrum
