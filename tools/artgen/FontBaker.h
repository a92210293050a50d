// FontBaker: bakes a bitmap font (AngelCode XML ".fnt" plus its ".png" glyph sheet) from a TrueType face.
// Lifetime: holds a reference to a GlyphRasterizer that must outlive it; results are plain values.
#pragma once

#include "GlyphRasterizer.h"
#include "PixelCanvas.h"

#include <string>

namespace artgen {

// How one font looks. Sizes are in the pixels the font is drawn at.
struct FontStyle {
    int pixelSize = 12;   // em height handed to FreeType
    Rgb color{0xFFFFFF};  // glyph colour: drawn text keeps the sheet's colours
    int lineHeight = 0;   // 0: cap height + descent + padding
    int glyphTop = -1;    // y of the cap top within the line; -1: one pixel of padding
    int extraAdvance = 0; // added to every glyph's advance (room for a negative letter spacing)
    bool outline = false; // a one-pixel outline in outlineColor around every glyph
    Rgb outlineColor{0x3C334C};
};

// A baked font: the glyph sheet and the XML text that describes it.
struct BakedFont {
    PixelCanvas sheet{1, 1};
    std::string xml;
};

class FontBaker {
public:
    explicit FontBaker(GlyphRasterizer& rasterizer) : rasterizer_(rasterizer) {}

    // Bakes the printable ASCII range 32..126; pngName is the sheet's file name written into the description.
    BakedFont bake(const FontStyle& style, const std::string& faceName, const std::string& pngName);

private:
    GlyphRasterizer& rasterizer_;
};

} // namespace artgen
