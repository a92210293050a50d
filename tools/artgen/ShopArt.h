// ShopArt: paints the shop (cards, buttons, titles, panel pieces) and the pause screen with its option buttons.
// Lifetime: holds a reference to the text rasteriser, which must outlive it; every call returns a new canvas.
#pragma once

#include "GlyphRasterizer.h"
#include "PixelCanvas.h"

#include <string>

namespace artgen {

class ShopArt {
public:
    explicit ShopArt(GlyphRasterizer& text) : text_(text) {}

    // One frame of the named sprite's animation at w x h pixels of the sheet; false when the sprite is not the shop's.
    // Cards, buttons and titles are design-size (the shop enlarges its painting); the rest is screen-size.
    bool paint(const std::string& sprite, const std::string& anim, int w, int h, PixelCanvas& out);

private:
    PixelCanvas card(const std::string& item, int w, int h);
    PixelCanvas button(const std::string& state, int w, int h);
    PixelCanvas option(const std::string& label, bool on, int w, int h);
    void centredText(PixelCanvas& c, const std::string& text, int y, int size, Rgb color, bool outlined);

    GlyphRasterizer& text_;
};

} // namespace artgen
