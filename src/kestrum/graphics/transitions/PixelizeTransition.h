// Shows the scene as square blocks of one colour each, sampled at the block's centre, while the block size is
// tweened (15 to 1 sharpens the scene, 1 to 15 dissolves it). Lifetime: as Transition; owns its scene bitmap.
#pragma once

#include "kestrum/graphics/transitions/Transition.h"
#include "platform/display/Rectangle.h"

namespace kestrum {

class PixelizeTransition : public Transition {
public:
    PixelizeTransition(double duration, int beginPixelSize, int endPixelSize);
    void start() override;
    void draw(display::Graphics* g) override;
    void cleanup() override;

    int pixelSize;
    int beginPixelSize;
    int endPixelSize;
    display::BitmapDataPtr srcImg;
    int c = 0, r = 0;
    int xOverflow = 0, yOverflow = 0;
    display::Rectangle pixelRect;
    int halfSize = 0;
    /// The blocks of the last frame drawn, as one picture of the screen.
    display::BitmapDataPtr picture;
};

} // namespace kestrum
