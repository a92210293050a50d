// A wipe between the scene and a colour through a rectangle centred on the screen that grows ("in") or
// shrinks ("out"). Lifetime: as Transition; owns its scene bitmap.
#pragma once

#include "kestrum/graphics/transitions/Transition.h"

namespace kestrum {

class RectangleTransition : public Transition {
public:
    /// A direction other than "in" and "out" is traced and gives a transition that is complete at once.
    RectangleTransition(const std::string& direction, double duration, int color = static_cast<int>(0xFF000000));
    void start() override;
    void draw(display::Graphics* g) override;
    void cleanup() override;

    display::BitmapDataPtr rectangleImg;
    int color;
    int width = 0, height = 0;
    int beginWidth = 0, endWidth = 0;
    int beginHeight = 0, endHeight = 0;
};

} // namespace kestrum
