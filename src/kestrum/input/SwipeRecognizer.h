// Recognises swipes from one pointer's drags (left mouse button or a single touch): a release that ends a
// quick, long enough drag reports the movement (dx, dy) in stage pixels, y growing downward.
// Lifetime: created by Input.enable, destroyed by Input.resetStatics; fed by InputEventSource.
#pragma once

#include <cstdint>
#include <functional>

namespace kestrum {

class SwipeRecognizer {
public:
    /// Shortest drag that counts as a swipe, in stage pixels.
    static constexpr double MIN_DISTANCE = 40;
    /// Longest drag that counts as a swipe, in milliseconds.
    static constexpr uint32_t MAX_DURATION = 600;

    using Handler = std::function<void(double dx, double dy)>;

    explicit SwipeRecognizer(Handler onSwipe) : onSwipe_(std::move(onSwipe)) {}

    /// A pointer went down at (x, y) stage pixels at `timeMs`; `pointer` tells the mouse (-1) from touches.
    void pointerDown(int64_t pointer, double x, double y, uint32_t timeMs);
    /// The tracked pointer went up; reports a swipe when the drag qualifies.
    void pointerUp(int64_t pointer, double x, double y, uint32_t timeMs);
    /// Forgets the drag in progress (a second finger, a lost pointer).
    void cancel() { tracking_ = false; }

private:
    Handler onSwipe_;
    bool tracking_ = false;
    int64_t pointer_ = 0;
    double startX_ = 0;
    double startY_ = 0;
    uint32_t startTime_ = 0;
};

} // namespace kestrum
