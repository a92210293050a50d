// The base of a scene's display layers: identifier, name, drawing order and scroll factors.
// Lifetime: a display object, owned by its parent (the engine's master sprite) or, until placed, by the scene.
#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>
#include <string>

namespace kestrum {

class RegularLayer : public display::Sprite {
public:
    RegularLayer() = default;
    /// Stores the first five arguments; `opacity` (0..1) becomes the alpha and `blendMode` the blend mode.
    RegularLayer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY,
                 double opacity, display::BlendMode blendMode);

    std::string toString() const override { return "RegularLayer"; }

    /// Follows the camera at (`x`, `y`) in screen pixels; `elapsed` in ms. Nothing in the base.
    virtual void updatePosition(double x, double y, double elapsed);

    int32_t ID = 0;
    std::string layerName;
    int32_t order = 0; ///< As read, 0 is the front; once the scene is built, 0 is the back.
    double scrollFactorX = 1;
    double scrollFactorY = 1;
};

} // namespace kestrum
