// A solid scene background colour, drawn into the engine's colour layer.
// Lifetime: owned by the scene (or by the engine when a script replaces it).
#pragma once

#include "kestrum/models/Resource.h"
#include "kestrum/models/scene/Background.h"

namespace kestrum {

class ColorBackground : public Resource, public Background {
public:
    static constexpr int32_t WHITE = -1;
    static constexpr int32_t TRANSPARENT = -2;

    /// `bgColor` 0xRRGGBB; `WHITE` becomes 0xFFFFFF, `TRANSPARENT` draws nothing.
    explicit ColorBackground(int32_t bgColor);

    std::string toString() const override { return "ColorBackground"; }
    void update() override {}
    /// Clears `g` and fills (0, 0, width, height) with the colour; nothing at all when transparent.
    void draw(display::Graphics& g, int x, int y, int width, int height) override;

    int32_t bgColor;
};

} // namespace kestrum
