// An interactive layer: its tile layer, the container of the actors placed on it and an overlay for drawing,
// bottom to top. It follows the camera and notes when the camera entered another tile cell.
// Lifetime: a display object owned by the engine's master sprite (the HUD layer by the root sprite); owns its
// children.
#pragma once

#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/models/scene/layers/RegularLayer.h"

#include <vector>

namespace kestrum {


class Layer : public RegularLayer {
public:
    /// A layer showing `tiles` (which it takes, may be null) below the actor container and the overlay.
    Layer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY, double opacity,
          display::BlendMode blendMode, std::unique_ptr<TileLayer> tiles);

    std::string toString() const override { return "Layer"; }

    /// Removes the attached images and the actors, clears the overlay's drawing and the tile layer.
    void clear();
    /// Places the layer and the overlay for the camera at (`x`, `y`), screen pixels; `elapsed` is not used.
    void updatePosition(double x, double y, double elapsed) override;

    TileLayer* tiles = nullptr;                          ///< Owned as a child.
    display::Sprite* actorContainer = nullptr;           ///< Owned as a child.
    display::Sprite* overlay = nullptr;                  ///< Owned as a child.
    std::vector<display::DisplayObject*> attachedImages; ///< Children of this layer, removed by `clear`.
    bool cameraMoved = true;
    int32_t cameraOldX = -1;
    int32_t cameraOldY = -1;
};

} // namespace kestrum
