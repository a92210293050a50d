#include "kestrum/input/SwipeRecognizer.h"

#include <cmath>

namespace kestrum {

void SwipeRecognizer::pointerDown(int64_t pointer, double x, double y, uint32_t timeMs)
{
    if (tracking_ && pointer != pointer_) {
        // A second pointer while one is down is a pinch or a mistake, never a swipe.
        tracking_ = false;
        return;
    }
    tracking_ = true;
    pointer_ = pointer;
    startX_ = x;
    startY_ = y;
    startTime_ = timeMs;
}

void SwipeRecognizer::pointerUp(int64_t pointer, double x, double y, uint32_t timeMs)
{
    if (!tracking_ || pointer != pointer_) {
        return;
    }
    tracking_ = false;
    double dx = x - startX_;
    double dy = y - startY_;
    if (timeMs - startTime_ <= MAX_DURATION && std::hypot(dx, dy) >= MIN_DISTANCE) {
        onSwipe_(dx, dy);
    }
}

} // namespace kestrum
