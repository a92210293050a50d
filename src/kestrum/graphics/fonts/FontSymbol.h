// The metrics of one glyph of a bitmap font, in sheet pixels at font scale 1.
// Lifetime: a plain value kept in its font's glyph table.
#pragma once

namespace kestrum {

struct FontSymbol {
    int xoffset = 0;  ///< From the pen to the glyph picture's left edge.
    int yoffset = 0;  ///< From the line's top to the glyph picture's top edge.
    int xadvance = 0; ///< How far the pen moves right after the glyph.
    int tileID = 0;   ///< The glyph's rectangle in the font's tileset.
};

} // namespace kestrum
