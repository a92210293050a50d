// Circles, one at a random place in each cell of a square grid over the screen, grow until each covers its
// cell: "in" shows the scene through them over a colour, "out" grows circles of the colour over the scene.
// Lifetime: as Transition; owns its scene bitmap and the bubble centres.
#pragma once

#include "kestrum/graphics/transitions/Transition.h"
#include "platform/display/Point.h"

#include <vector>

namespace kestrum {

class BubblesTransition : public Transition {
public:
    BubblesTransition(const std::string& direction, double duration, int numBubbles = 50,
                      int color = static_cast<int>(0xFF000000));
    void start() override;
    void draw(display::Graphics* g) override;
    void cleanup() override;

    int color;
    int numBubbles;
    double radius = 0;
    double beginRadius = 0, endRadius = 0;
    display::BitmapDataPtr drawBitmap;
    std::vector<display::Point> bubblePositions;
    int screenWidth = 0, screenHeight = 0;
};

} // namespace kestrum
