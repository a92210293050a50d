#include "kestrum/models/scene/ColorBackground.h"

#include "platform/display/Graphics.h"

namespace kestrum {

ColorBackground::ColorBackground(int32_t bgColor)
    : Resource(0, "Color Background", -1), bgColor(bgColor == WHITE ? 0xFFFFFF : bgColor)
{
}

void ColorBackground::draw(display::Graphics& g, int, int, int width, int height)
{
    if (bgColor == TRANSPARENT) {
        return;
    }
    g.clear();
    g.beginFill(static_cast<uint32_t>(bgColor));
    g.drawRect(0, 0, width, height);
    g.endFill();
    // A stroke-less circle keeps the drawing's bounds anchored at the origin.
    g.drawCircle(1, 1, 1);
}

} // namespace kestrum
