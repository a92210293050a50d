// Turns the screen's hue (YIQ chroma rotation).
// Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

#include <string>

namespace kestrum {

class HueShader : public BasicShader {
public:
    /// The fragment program.
    static const std::string source;

    explicit HueShader(double hue = 0, bool inDegrees = true);
    /// The rotation, in degrees or radians.
    void setHue(double hue, bool inDegrees = true);
};

} // namespace kestrum
