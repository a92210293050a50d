#include "kestrum/models/scene/GradientBackground.h"

#include "platform/display/Graphics.h"
#include "platform/display/Matrix.h"

#include <numbers>

namespace kestrum {

GradientBackground::GradientBackground(int32_t topColor, int32_t bottomColor)
    : Resource(0, "Gradient Background", -1), topColor(topColor), bottomColor(bottomColor)
{
}

void GradientBackground::draw(display::Graphics& g, int, int, int width, int height)
{
    g.clear();
    display::Matrix matrix;
    matrix.createGradientBox(width, height, std::numbers::pi / 2, 0, 0);
    // The alphas are given on the old 0..100 scale; the kit clamps them to fully opaque.
    g.beginGradientFill(display::GradientType::Linear,
                        {static_cast<uint32_t>(topColor), static_cast<uint32_t>(bottomColor)}, {100, 100}, {0, 255},
                        matrix, display::SpreadMethod::Pad);
    g.drawRect(0, 0, width, height);
    g.endFill();
}

} // namespace kestrum
