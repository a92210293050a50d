// Animated film grain, grey or coloured, strongest in dark tones.
// Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

#include <string>

namespace kestrum {

class GrainShader : public BasicShader {
public:
    /// The fragment program.
    static const std::string source;

    explicit GrainShader(double grainAmount = 0.05, bool colored = false, double colorAmount = 0.6,
                         double grainSize = 1.6, double lumAmount = 1.0);
    /// Three noise channels.
    void enableColor();
    /// One grey noise channel.
    void disableColor();
    /// The grain's strength.
    void setGrainAmount(double x);
    /// How much the colour channels differ.
    void setColorAmount(double x);
    /// The grain size in stage pixels.
    void setGrainSize(double x);
    /// How much the image's luminance shapes the grain.
    void setLuminance(double x);
};

} // namespace kestrum
