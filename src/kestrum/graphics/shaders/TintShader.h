// Mixes the screen towards one colour by an amount (0 keeps it, 1 replaces it).
// Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

#include <string>

namespace kestrum {

class TintShader : public BasicShader {
public:
    /// The fragment program.
    static const std::string source;

    explicit TintShader(int color, double amount = 1.0);
    /// The share of the colour.
    void setAmount(double amount);
    /// The colour, 0xRRGGBB.
    void setColor(int color);
};

} // namespace kestrum
