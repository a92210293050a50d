// A vertical two-colour scene background, drawn into the engine's colour layer.
// Lifetime: owned by the scene (or by the engine when a script replaces it).
#pragma once

#include "kestrum/models/Resource.h"
#include "kestrum/models/scene/Background.h"

namespace kestrum {

class GradientBackground : public Resource, public Background {
public:
    /// Colours 0xRRGGBB, top first.
    GradientBackground(int32_t topColor, int32_t bottomColor);

    std::string toString() const override { return "GradientBackground"; }
    void update() override {}
    /// Clears `g` and fills (0, 0, width, height) from the top colour down to the bottom colour.
    void draw(display::Graphics& g, int x, int y, int width, int height) override;

    int32_t topColor;
    int32_t bottomColor;
};

} // namespace kestrum
