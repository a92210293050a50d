/*
 * Renders single characters through FreeType as one-bit masks and builds text measuring and
 * drawing on top of them. open must succeed before the other methods are used, since they all work
 * on the face it loads. The pixel size is state of that face, so each method that reads from it
 * sets the size first.
 */
#include "GlyphRasterizer.h"

#include <algorithm>

namespace artgen {

// The face goes first, because closing the library also destroys the faces that belong to it.
GlyphRasterizer::~GlyphRasterizer()
{
    if (face_)
        FT_Done_Face(face_);
    if (library_)
        FT_Done_FreeType(library_);
}

bool GlyphRasterizer::open(const std::string& path, std::string& error)
{
    // The library is started once and kept, so open can be tried again after a font failed to
    // load.
    if (!library_ && FT_Init_FreeType(&library_) != 0) {
        error = "FreeType could not start";
        return false;
    }
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
        error = "Could not read the font " + path;
        face_ = nullptr;
        return false;
    }
    return true;
}

GlyphMask GlyphRasterizer::render(unsigned code, int pixelSize)
{
    GlyphMask out;
    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
    // Monochrome rendering with the hinter: at pixel-art sizes the hinted outlines snap to whole pixels.
    if (FT_Load_Char(face_, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return out;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // Advances come in 64ths of a pixel; adding 32 rounds to the nearest: 480 (7.5 pixels) gives
    // 512 >> 6 = 8.
    out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    out.bits.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Rows are pitch bytes apart, which can be more than the pixels need.
        const unsigned char* row = bm.buffer + y * bm.pitch;
        // Eight pixels share a byte, leftmost in the highest bit: x = 10 is bit 5 of byte 1.
        for (int x = 0; x < out.width; ++x)
            out.bits[y * out.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return out;
}

int GlyphRasterizer::ascender(int pixelSize)
{
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
    return static_cast<int>((face_->size->metrics.ascender + 32) >> 6);
}

int GlyphRasterizer::capHeight(int pixelSize)
{
    // H stands on the baseline with a flat top, so its top bearing is the height of the capitals.
    return render('H', pixelSize).top;
}

int GlyphRasterizer::textWidth(const std::string& text, int pixelSize, int spacing)
{
    int w = 0;
    for (unsigned char c : text)
        w += render(c, pixelSize).advance + spacing;
    // Spacing belongs between characters, so the last one is taken off; for empty text the limit
    // of 0 stops the result from turning negative.
    return std::max(0, w - spacing);
}

void GlyphRasterizer::drawText(PixelCanvas& canvas, const std::string& text, int x, int y, int pixelSize, Rgb color,
                               int spacing)
{
    // y is the top of the capitals, not the baseline: with y = 20 and a cap height of 8 the
    // baseline is 28, and descenders reach below it.
    const int baseline = y + capHeight(pixelSize);
    int pen = x;
    for (unsigned char c : text) {
        const GlyphMask g = render(c, pixelSize);
        for (int j = 0; j < g.height; ++j)
            for (int i = 0; i < g.width; ++i)
                if (g.bits[j * g.width + i])
                    canvas.pixel(pen + g.left + i, baseline - g.top + j, color);
        pen += g.advance + spacing;
    }
}

} // namespace artgen
