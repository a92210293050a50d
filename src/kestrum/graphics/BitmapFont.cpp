/*
 * Fills a glyph table from the XML description and measures the tallest glyph in it. The image is
 * stored before the XML is looked at, so a description without a font element still replaces the
 * image and leaves the glyphs as they were.
 */
#include "kestrum/graphics/BitmapFont.h"

#include <tinyxml2.h>

#include <algorithm>

namespace kestrum {

BitmapFont& BitmapFont::loadAngelCode(std::shared_ptr<display::BitmapData> fontImage,
                                      const tinyxml2::XMLDocument& description)
{
    image = std::move(fontImage);
    const tinyxml2::XMLElement* font = description.FirstChildElement("font");
    if (!font) {
        return *this;
    }
    if (const auto* common = font->FirstChildElement("common")) {
        lineHeight = common->IntAttribute("lineHeight");
    }
    const auto* chars = font->FirstChildElement("chars");
    for (const auto* c = chars ? chars->FirstChildElement("char") : nullptr; c; c = c->NextSiblingElement("char")) {
        // A missing attribute reads as 0. When an id occurs twice, the later element replaces the
        // earlier one.
        Glyph g;
        g.x = c->IntAttribute("x");
        g.y = c->IntAttribute("y");
        g.width = c->IntAttribute("width");
        g.height = c->IntAttribute("height");
        g.xOffset = c->IntAttribute("xoffset");
        g.yOffset = c->IntAttribute("yoffset");
        g.xAdvance = c->IntAttribute("xadvance");
        glyphs[c->IntAttribute("id")] = g;
    }
    return *this;
}

// Looks at glyph heights and not at lineHeight: heights 7, 12 and 9 give 12, and a font without
// glyphs gives 0.
int BitmapFont::getFontHeight() const
{
    int tallest = 0;
    for (const auto& [code, glyph] : glyphs) {
        tallest = std::max(tallest, glyph.height);
    }
    return tallest;
}

} // namespace kestrum
