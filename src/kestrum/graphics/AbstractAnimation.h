// What an actor drives its animations through. Lifetime: an interface; the actor owns its animations.
#pragma once

#include "platform/display/BitmapData.h"

#include <cstdint>
#include <vector>

namespace kestrum {

class G;

class AbstractAnimation {
public:
    virtual ~AbstractAnimation() = default;
    /// Advances by `elapsed` milliseconds.
    virtual void update(double elapsed) = 0;
    virtual int getCurrentFrame() const = 0;
    virtual int getNumFrames() const = 0;
    /// Jumps to a frame; an index out of range means frame 0.
    virtual void setFrame(int frame) = 0;
    virtual bool isFinished() const = 0;
    virtual void activate() = 0;
    virtual void reset() = 0;
    /// Paints the current frame into `g` at (x, y) game pixels, turned by `angle` radians.
    virtual void draw(G& g, double x, double y, double angle, double alpha) = 0;
    virtual const std::vector<int32_t>& getFrameDurations() const = 0;
    /// Every frame lasts `time` ms.
    virtual void setFrameDurations(int time) = 0;
    virtual void setFrameDuration(int frame, int time) = 0;
    virtual display::BitmapDataPtr getCurrentImage() = 0;
};

} // namespace kestrum
