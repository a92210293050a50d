// A glow summed from neighbouring samples, stronger where the red channel is dark.
// Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

#include <string>

namespace kestrum {

class BloomShader : public BasicShader {
public:
    /// The fragment program.
    static const std::string source;

    explicit BloomShader(double currPixelWeight = 0.25, double neighborPixelWeight = 0.004, double sampleX = 4,
                         double sampleY = 3, double lowThreshold = 0.4, double mediumThreshold = 0.6,
                         double lowMultiplier = 0.012, double mediumMultiplier = 0.009, double highMultiplier = 0.0075);
};

} // namespace kestrum
