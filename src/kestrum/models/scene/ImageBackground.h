// An image background resource: frame durations, parallax factors and repetition. Lifetime: owned by Data's
// cache.
#pragma once

#include "kestrum/models/Resource.h"

#include <vector>

namespace kestrum {

class ImageBackground : public Resource {
public:
    ImageBackground(int32_t ID, int32_t atlasID, std::string name, std::vector<int32_t> durations, double parallaxX,
                    double parallaxY, bool repeats)
        : Resource(ID, std::move(name), atlasID), durations(std::move(durations)), parallaxX(parallaxX),
          parallaxY(parallaxY), repeats(repeats)
    {
    }

    std::vector<int32_t> durations; ///< Milliseconds per frame, as the data gives them.
    double parallaxX;
    double parallaxY;
    bool repeats;
};

} // namespace kestrum
