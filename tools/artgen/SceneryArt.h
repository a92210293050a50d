// SceneryArt: paints the ground pieces, the floor tiles, the backdrop and the sky.
// Lifetime: stateless; every call returns a new canvas.
#pragma once

#include "PixelCanvas.h"

#include <string>

namespace artgen {

class SceneryArt {
public:
    // The scene's floor line in screen pixels (the terrain's top edge) and the ground pieces' parking offset.
    static constexpr int kFloorY = 704;
    static constexpr int kMargin = 64;

    // A ground piece frame (w x h screen pixels) for "aGround" (the turf along the floor) or "aGroundFront"
    // (tufts in front of the player); anim is "grass" or "snow". False for other sprites.
    static bool paintGround(const std::string& sprite, const std::string& anim, int w, int h, PixelCanvas& out);
    // The floor tileset: `across` tiles of tile x tile screen pixels side by side.
    static PixelCanvas tiles(int across, int down, int tile);
    // The backdrop image, w x h screen pixels.
    static PixelCanvas backdrop(int w, int h);
    // The sky the ball flies through above the screen: side x side pixels, seamless top to bottom.
    static PixelCanvas sky(int side) { return skyBand(side, side); }
    // The endless sky, repeating every `side` rows, cut to `side` x `height` pixels from its top.
    static PixelCanvas skyBand(int side, int height);
};

} // namespace artgen
