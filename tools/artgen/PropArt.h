// PropArt: paints the small actors (ball, coins, dust, hit marker, stars, effects) as screen-size frames.
// Lifetime: stateless; every call returns a new canvas.
#pragma once

#include "PixelCanvas.h"

#include <string>

namespace artgen {

class PropArt {
public:
    // One frame of the named sprite's animation, w x h screen pixels; a null canvas (0 x 0) when unknown.
    static bool paint(const std::string& sprite, const std::string& anim, int frame, int w, int h, PixelCanvas& out);
    // A coin face of the given kind ("100", "30", "10") at design size, for the shop cards and the HUD.
    static PixelCanvas coinIcon(const std::string& kind, int spin);
    // A ball at design size in the given colours (radius in design pixels).
    static PixelCanvas ballIcon(uint32_t front, uint32_t back, int radius);
};

} // namespace artgen
