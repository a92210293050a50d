// A 9-tap Gaussian blur along a direction (both 1: the diagonal).
// Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

#include <string>

namespace kestrum {

class BlurShader : public BasicShader {
public:
    /// The fragment program.
    static const std::string source;

    explicit BlurShader(double radius = 2.0, double dirX = 1.0, double dirY = 1.0);
    /// The reach in stage pixels.
    void setRadius(double x);
    /// The horizontal part of the direction.
    void setDirectionX(double x);
    /// The vertical part of the direction.
    void setDirectionY(double x);
};

} // namespace kestrum
