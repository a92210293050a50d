// GlyphRasterizer: renders single glyphs of a TrueType face as hard-edged (1-bit) pixel masks with FreeType.
// Lifetime: owns the FreeType library and face; glyph masks it returns are plain values.
#pragma once

#include "PixelCanvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace artgen {

// One rendered glyph: a coverage mask (0 or 1 per pixel) and its metrics in whole pixels.
struct GlyphMask {
    int width = 0;
    int height = 0;
    int left = 0;    // from the pen position to the mask's left edge
    int top = 0;     // from the baseline up to the mask's top edge
    int advance = 0; // pen advance
    std::vector<unsigned char> bits;
};

class GlyphRasterizer {
public:
    GlyphRasterizer() = default;
    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    // Opens the font file; false with a message in error when FreeType cannot read it.
    [[nodiscard]] bool open(const std::string& path, std::string& error);
    // Renders one character code at the pixel size (the em height in pixels).
    GlyphMask render(unsigned code, int pixelSize);
    // Ascender in pixels at the pixel size (baseline distance from the top of a line).
    int ascender(int pixelSize);
    // Width of a text drawn with drawText, in pixels.
    int textWidth(const std::string& text, int pixelSize, int spacing = 1);
    // Draws text with its top-left at (x, y): the top is the cap height, so text sits where it is put.
    void drawText(PixelCanvas& canvas, const std::string& text, int x, int y, int pixelSize, Rgb color,
                  int spacing = 1);
    // Height from cap top to baseline at the pixel size.
    int capHeight(int pixelSize);

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

} // namespace artgen
