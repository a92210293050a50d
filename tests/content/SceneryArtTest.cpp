// The generated sky tiles top to bottom: each period of it is the same picture, details crossing its edges
// included.
#include "SceneryArt.h"

#include <gtest/gtest.h>

using artgen::PixelCanvas;
using artgen::SceneryArt;

TEST(SceneryArt, TheSkyIsOnePeriodOfTheEndlessSky)
{
    // Small sides, every one: many of them have details across the bottom edge, which must continue at the
    // top. (The game's sky is 320 pixels; the drawing is the same for every side.)
    for (int side = 40; side <= 120; ++side) {
        const PixelCanvas sky = SceneryArt::sky(side);
        const PixelCanvas band = SceneryArt::skyBand(side, 2 * side);
        int mismatches = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                mismatches += sky.at(x, y) != band.at(x, y + side);
            }
        }
        EXPECT_EQ(mismatches, 0) << "side " << side;
    }
}
