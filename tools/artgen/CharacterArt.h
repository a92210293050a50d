// CharacterArt: paints the player's and the bat's animation frames at design size (64x64, facing right).
// Lifetime: stateless; every call returns a new canvas.
#pragma once

#include "PixelCanvas.h"

#include <string>

namespace artgen {

class CharacterArt {
public:
    static constexpr int kFrame = 64; // frame side in design pixels

    // One player frame: base is "swing", "run", "still", "jump", "fall" or "air"; suffix "", "-scarf" or "-hat".
    static PixelCanvas player(const std::string& base, const std::string& suffix, int frame);
    // One bat frame for the same base and frame; kind is "" (slugger), "-stick" or "-hammer".
    static PixelCanvas bat(const std::string& base, const std::string& kind, int frame);
    // Draws a bat of the kind with its grip at (gx, gy), pointing at angle degrees, length and thickness in pixels.
    static void drawBat(PixelCanvas& c, const std::string& kind, double gx, double gy, double angle, double length,
                        double thickness = 1.0);
    // A bat alone, pointing up and to the right, fitted into a w x h canvas (for the shop cards).
    static PixelCanvas batIcon(const std::string& kind, int w, int h);
};

} // namespace artgen
