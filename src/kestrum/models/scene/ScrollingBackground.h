// An image background that also scrolls by itself at a fixed velocity. Lifetime: owned by Data's cache.
#pragma once

#include "kestrum/models/scene/ImageBackground.h"

namespace kestrum {

class ScrollingBackground : public ImageBackground {
public:
    /// As ImageBackground, then the velocities in tenths of a scaled pixel per step.
    ScrollingBackground(int32_t ID, int32_t atlasID, std::string name, std::vector<int32_t> durations, double parallaxX,
                        double parallaxY, bool repeats, double xVelocity, double yVelocity)
        : ImageBackground(ID, atlasID, std::move(name), std::move(durations), parallaxX, parallaxY, repeats),
          xVelocity(xVelocity), yVelocity(yVelocity)
    {
    }

    std::string toString() const override { return "ScrollingBackground"; }

    double xVelocity;
    double yVelocity;
};

} // namespace kestrum
