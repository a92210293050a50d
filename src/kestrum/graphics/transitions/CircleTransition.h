// A wipe between the scene and a colour through a circle centred on the screen that grows ("in") or shrinks
// ("out"). Lifetime: as Transition; owns its scene bitmap.
#pragma once

#include "kestrum/graphics/transitions/Transition.h"

namespace kestrum {

class CircleTransition : public Transition {
public:
    /// Any other direction leaves both radii 0: the colour covers the screen for the whole duration.
    CircleTransition(const std::string& direction, double duration, int color = static_cast<int>(0xFF000000));
    void start() override;
    void draw(display::Graphics* g) override;
    void cleanup() override;

    int color;
    int radius = 0;
    int beginRadius = 0, endRadius = 0;
    display::BitmapDataPtr circleImg;
};

} // namespace kestrum
