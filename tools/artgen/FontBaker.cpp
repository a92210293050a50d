/*
 * Bakes a glyph sheet and its description in three steps that share one list of glyphs. Each
 * character is rendered and measured, then given a place on a shelf, and only then is the sheet's
 * size known and the pixels copied. The XML is written last from the same places and the same
 * baseline, so sheet and description agree. The rasteriser must have a font open before bake is
 * called.
 */
#include "FontBaker.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace artgen {

namespace {

// The mask holds the bare glyph; w and h describe its cell on the sheet, which includes the
// outline's padding.
struct Placed {
    unsigned code;
    GlyphMask mask;
    int x = 0, y = 0, w = 0, h = 0;
};

} // namespace

BakedFont FontBaker::bake(const FontStyle& style, const std::string& faceName, const std::string& pngName)
{
    const int pad = style.outline ? 1 : 0;
    const int cap = rasterizer_.capHeight(style.pixelSize);
    // With pixelSize 12, a cap height of 9 and no outline: top is 1, baseline 10, descent 3 and
    // the line height 10 + 3 + 1 = 14. An outline moves the baseline to 11 and the line height to
    // 16.
    const int descent = std::max(1, style.pixelSize / 4);
    const int top = style.glyphTop >= 0 ? style.glyphTop : 1 + pad;
    const int baseline = top + cap;
    const int lineHeight = style.lineHeight > 0 ? style.lineHeight : baseline + descent + 1 + pad;

    std::vector<Placed> glyphs;
    for (unsigned c = 32; c <= 126; ++c) {
        Placed p{c, rasterizer_.render(c, style.pixelSize)};
        // A space has an empty mask, but its cell still needs at least one pixel each way.
        p.w = std::max(1, p.mask.width + 2 * pad);
        p.h = std::max(1, p.mask.height + 2 * pad);
        glyphs.push_back(std::move(p));
    }
    // Shelf packing into a sheet 16 glyph cells wide is plenty for 95 glyphs.
    const int maxW = std::max_element(glyphs.begin(), glyphs.end(), [](auto& a, auto& b) { return a.w < b.w; })->w;
    const int sheetW = std::max(64, (maxW + 2) * 16);
    int x = 1, y = 1, shelf = 0;
    for (auto& g : glyphs) {
        // Cells keep two pixels between them and one at the sheet's edge, which matches the
        // spacing written into the XML.
        if (x + g.w + 1 > sheetW) {
            x = 1;
            y += shelf + 2;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + 2;
        shelf = std::max(shelf, g.h);
    }
    const int sheetH = y + shelf + 1;

    BakedFont out{PixelCanvas(sheetW, sheetH), {}};
    for (auto& g : glyphs) {
        // Each glyph is outlined in a cell of its own, where the padding leaves room for the
        // outline, and then copied over.
        PixelCanvas cell(g.w, g.h);
        for (int j = 0; j < g.mask.height; ++j)
            for (int i = 0; i < g.mask.width; ++i)
                if (g.mask.bits[j * g.mask.width + i])
                    cell.pixel(i + pad, j + pad, style.color);
        if (style.outline)
            cell.outline(style.outlineColor);
        out.sheet.blit(cell, g.x, g.y);
    }

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\"?>\n<font>\n";
    xml << "  <info face=\"" << faceName << "\" size=\"" << style.pixelSize
        << "\" bold=\"1\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"0\" aa=\"0\" "
           "padding=\"0,0,0,0\" spacing=\"2,2\"/>\n";
    xml << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << baseline << "\" scaleW=\"" << sheetW
        << "\" scaleH=\"" << sheetH << "\" pages=\"1\" packed=\"0\"/>\n";
    xml << "  <pages>\n    <page id=\"0\" file=\"" << pngName << "\"/>\n  </pages>\n";
    xml << "  <chars count=\"" << glyphs.size() << "\">\n";
    for (const auto& g : glyphs) {
        // Offsets start from the padded cell, so the padding is taken off again. With baseline 11,
        // a mask top of 9 and an outline, yoffset is 11 - 9 - 1 = 1. The advance ignores the
        // padding, so an outline does not push letters apart.
        const bool blank = g.mask.width == 0;
        const int xoffset = blank ? 0 : g.mask.left - pad;
        const int yoffset = blank ? 1 : baseline - g.mask.top - pad;
        xml << "    <char id=\"" << g.code << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\"" << g.w
            << "\" height=\"" << g.h << "\" xoffset=\"" << xoffset << "\" yoffset=\"" << yoffset << "\" xadvance=\""
            << g.mask.advance + style.extraAdvance << "\" page=\"0\" chnl=\"15\"/>\n";
    }
    xml << "  </chars>\n  <kernings count=\"0\"/>\n</font>\n";
    out.xml = xml.str();
    return out;
}

} // namespace artgen
