/*
 * Turns a glyph sheet into metrics by character code plus a tileset, and measures and draws single
 * lines of text from them. Both loaders start with reset, build the tileset and then pass each
 * glyph to setGlyph, which updates the tileset rectangle, the table entry and the line height
 * together. getTextWidth and render decode text through codesOf and look glyphs up by code, so a
 * code without a glyph adds no advance in either. A process-wide registry keeps fonts by name and
 * supplies the "default" font when loadFromFiles fails.
 */
#include "kestrum/graphics/fonts/BitmapFont.h"

#include "kestrum/graphics/fonts/DefaultFontGenerator.h"
#include "kestrum/utils/IntConversion.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Tile.h"
#include "platform/display/Tilemap.h"
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/Trace.h"
#include "platform/runtime/Utf8.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {

// The map is built on first use, so code that runs during static initialisation can already store
// or fetch fonts.
std::map<std::string, BitmapFont::Ptr>& registry()
{
    static std::map<std::string, BitmapFont::Ptr> fonts;
    return fonts;
}

// An attribute's leading integer ("12px" is 12, "0x1F" is 31); missing or not a number reads 0.
int intAttribute(const tinyxml2::XMLElement& e, const char* name)
{
    const char* text = e.Attribute(name);
    if (!text) {
        return 0;
    }
    return rt::Dynamic::parseInt(text).value_or(0);
}

std::vector<int> characters(std::string_view text)
{
    std::vector<int> out;
    size_t i = 0;
    while (i < text.size()) {
        out.push_back(rt::decodeUtf8(text, i));
    }
    return out;
}

// Writes one code as one to four bytes, the lead byte carrying the high bits and each later byte
// six more: 0xE9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, int code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

BitmapFont::BitmapFont() = default;

void BitmapFont::store(const std::string& name, Ptr font)
{
    registry()[name] = std::move(font);
}

BitmapFont::Ptr BitmapFont::fetch(const std::string& name)
{
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

void BitmapFont::clearStore()
{
    registry().clear();
}

BitmapFont::Ptr BitmapFont::loadFromFiles(const std::string& fntPath, const std::string& pngPath)
{
    // Both failures end here. The default font is generated again if the registry was cleared, and
    // it is one shared object, so a change to it shows everywhere it is used.
    auto fallback = [](const std::string& why) {
        rt::trace("BitmapFont - " + why + "; using the default font");
        if (!fetch("default")) {
            DefaultFontGenerator::generateAndStoreDefaultFont();
        }
        return fetch("default");
    };
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(fntPath.c_str()) != tinyxml2::XML_SUCCESS) {
        return fallback("Could not read " + fntPath + ": " + doc.ErrorStr());
    }
    std::string error;
    auto image = display::BitmapData::fromFile(pngPath, &error);
    if (!image) {
        return fallback("Could not load " + pngPath + (error.empty() ? "" : ": " + error));
    }
    auto font = std::make_shared<BitmapFont>();
    font->loadAngelCode(std::move(image), doc);
    return font;
}

void BitmapFont::reset()
{
    _tileset = nullptr;
    _num_letters = 0;
    _glyphs.clear();
    // setGlyph and prepareBitmapData only raise the height, so a reload needs it back at 0.
    _maxHeight = 0;
    // The optional must hold a string, even an empty one, because loadAngelCode appends to it
    // without testing.
    _glyphString = std::string();
    disposed = false;
}

// The line height and the character list stay, so getFontHeight and containsCharacter answer as
// before, while glyph finds nothing.
void BitmapFont::dispose()
{
    _tileset = nullptr;
    _num_letters = 0;
    _glyphs.clear();
    disposed = true;
}

int32_t BitmapFont::toARGB(int32_t rgb, int32_t alpha)
{
    // The shift is done unsigned because an alpha of 128 or more reaches the sign bit; alpha 255
    // with rgb 0x00FF00 gives the bits 0xFF00FF00.
    return static_cast<int32_t>((static_cast<uint32_t>(alpha) << 24) + static_cast<uint32_t>(rgb));
}

BitmapFont& BitmapFont::loadAngelCode(display::BitmapDataPtr image, const tinyxml2::XMLNode& description)
{
    reset();
    if (!image) {
        return *this;
    }
    display::Rectangle rect;
    display::Point offset;
    int n = 0;
    _tileset = std::make_shared<display::Tileset>(std::move(image));
    const tinyxml2::XMLElement* chars = nullptr;
    for (auto* font = description.FirstChildElement(); font; font = font->NextSiblingElement()) {
        if (std::string_view(font->Name()) != "font") {
            continue;
        }
        for (auto* e = font->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string_view name = e->Name();
            if (name == "common") {
                lineSpacing = intAttribute(*e, "lineHeight");
            } else if (name == "chars") {
                chars = e;
            }
        }
    }
    if (!chars) {
        return *this;
    }
    for (auto* c = chars->FirstChildElement("char"); c; c = c->NextSiblingElement("char")) {
        rect = display::Rectangle(intAttribute(*c, "x"), intAttribute(*c, "y"), intAttribute(*c, "width"),
                                  intAttribute(*c, "height"));
        offset = display::Point(intAttribute(*c, "xoffset"), intAttribute(*c, "yoffset"));
        const int code = intAttribute(*c, "id");
        int advance = intAttribute(*c, "xadvance");
        std::string character;
        appendUtf8(character, code);
        *_glyphString += character;
        // A picture wider than its advance would run under the next glyph, so the pen moves by the
        // full width and the offset is dropped: width 10 with xadvance 8 and xoffset 2 becomes
        // advance 10 and xoffset 0.
        if (rect.width > advance) {
            advance = static_cast<int>(rect.width);
            offset.x = 0;
        }
        // A space (or a code with no character) always sits one pixel down, whatever the file says.
        const int yoffset = code == 32 || character.empty() ? 1 : static_cast<int>(std::floor(offset.y));
        setGlyph(code, rect, n, static_cast<int>(std::floor(offset.x)), yoffset, advance);
        ++n;
    }
    return *this;
}

BitmapFont& BitmapFont::loadPixelizer(display::BitmapDataPtr image, const std::string& letters)
{
    reset();
    _glyphString = letters;
    if (!image) {
        return *this;
    }
    std::vector<display::Rectangle> boxes;
    _tileset = std::make_shared<display::Tileset>(prepareBitmapData(*image, boxes));
    const std::vector<int> codes = characters(letters);
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Boxes and letters pair up by position. Boxes past the last letter share code 0, where
        // the last one wins, yet each still adds its rectangle, so tile numbers keep matching.
        const int code = i < codes.size() ? codes[i] : 0;
        setGlyph(code, boxes[i], static_cast<int>(i), 0, 0, static_cast<int>(std::floor(boxes[i].width)));
    }
    return *this;
}

display::BitmapDataPtr BitmapFont::prepareBitmapData(const display::BitmapData& image,
                                                     std::vector<display::Rectangle>& boxes)
{
    const int w = image.width();
    const int h = image.height();
    // The top left pixel defines the background, so it must not belong to a glyph box.
    const uint32_t bg = image.getPixel(0, 0);
    int y = 0;
    while (y < h) {
        int bandHeight = 0;
        int x = 0;
        while (x < w) {
            // A box is measured only along its top row and left column, so those two edges must be
            // free of background pixels. A box 5 wide and 7 high at 1, 1 gives x2 = 6 and y2 = 8,
            // and the scan goes on at column 7.
            if (image.getPixel(x, y) != bg) {
                // The scan stops at the image's edges: a box that touches them ends there.
                int x2 = x;
                while (x2 < w && image.getPixel(x2, y) != bg) {
                    ++x2;
                }
                int y2 = y;
                while (y2 < h && image.getPixel(x, y2) != bg) {
                    ++y2;
                }
                boxes.emplace_back(x, y, x2 - x, y2 - y);
                bandHeight = std::max(bandHeight, y2 - y);
                _maxHeight = std::max(_maxHeight, y2 - y);
                x = x2;
            }
            ++x;
        }
        // Skips the tallest box of the band and the row below it, so boxes of one band must start
        // on the same row; in the example y goes from 1 to 9. A row of pure background has a band
        // height of 0 and moves the scan by one.
        y += bandHeight + 1;
    }
    auto result = std::make_shared<display::BitmapData>(w, h, true, 0);
    result->copyPixels(image, image.rect(), display::Point(0, 0));
    const uint32_t bgArgb = image.getPixel32(0, 0);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            if (image.getPixel32(px, py) == bgArgb) {
                result->setPixel32(px, py, 0);
            }
        }
    }
    return result;
}

void BitmapFont::setGlyph(int code, display::Rectangle& rect, int tileID, int xoffset, int yoffset, int xadvance)
{
    if (rect.width == 0) {
        rect.width = 1;
    }
    if (rect.height == 0) {
        rect.height = 1;
    }
    if (_tileset) {
        // The rectangle's place in the tileset must equal tileID, so the loaders count from 0
        // after starting a new tileset.
        _tileset->addRect(rect);
    }
    _glyphs[code] = FontSymbol{xoffset, yoffset, xadvance, tileID};
    ++_num_letters;
    // In 64 bits and saturated: a font file may give any height and offset.
    const int64_t bottom = int64_t{truncateToInt32(std::floor(rect.height))} + yoffset;
    // The line height is the lowest bottom edge of the glyphs: height 12 at yoffset 3 raises a
    // smaller maximum to 15.
    if (bottom > _maxHeight) {
        _maxHeight = static_cast<int>(std::min<int64_t>(bottom, INT32_MAX));
    }
}

std::vector<int> BitmapFont::codesOf(std::string_view text)
{
    const std::vector<int> chars = characters(text);
    std::vector<int> codes;
    size_t j = 0;
    while (j < chars.size()) {
        const int code = chars[j];
        // Up to four characters after "~x" form the code, and the walk skips six characters in
        // all: "~x0041B" gives 65 and then the code of "B". A "~" without the "x" stands for
        // itself, and digits that do not parse give code 0.
        if (code == '~' && j + 1 < chars.size() && chars[j + 1] == 'x') {
            std::string hex = "0x";
            for (size_t k = j + 2; k < j + 6 && k < chars.size(); ++k) {
                appendUtf8(hex, chars[k]);
            }
            codes.push_back(rt::Dynamic::parseInt(hex).value_or(0));
            j += 6;
        } else {
            codes.push_back(code);
            ++j;
        }
    }
    return codes;
}

const FontSymbol* BitmapFont::glyph(int code) const
{
    auto it = _glyphs.find(code);
    return it == _glyphs.end() ? nullptr : &it->second;
}

int BitmapFont::getTextWidth(std::string_view text, double letterSpacing, double fontScale) const
{
    double sum = 0;
    for (int code : codesOf(text)) {
        if (const FontSymbol* g = glyph(code)) {
            sum += g->xadvance;
        }
    }
    // Widths beyond the 32-bit range (extreme advances, scales or spacings from a font file or a caller)
    // saturate instead of overflowing the conversion.
    const int w = truncateToInt32(std::floor(sum * fontScale + 0.5));
    const size_t length = characters(text).size();
    if (length < 2) {
        return w;
    }
    // Spacing goes between characters, so there is one gap fewer than characters, and it is not
    // scaled: advances 6 and 7 at scale 2 with spacing 1 give 26 + 1 = 27.
    return truncateToInt32(static_cast<double>(length - 1) * letterSpacing + w);
}

bool BitmapFont::containsCharacter(std::string_view character) const
{
    return _glyphString && _glyphString->find(character) != std::string::npos;
}

void BitmapFont::render(display::Tilemap& tilemap, std::string_view text, double alpha, int x, int y, int letterSpacing,
                        double fontScale, int)
{
    _point = display::Point(x, y);
    for (int code : codesOf(text)) {
        const FontSymbol* g = glyph(code);
        if (!g) {
            continue;
        }
        if (code != 32) {
            auto tile = std::make_unique<display::Tile>(g->tileID, _point.x + g->xoffset * fontScale,
                                                        _point.y + g->yoffset * fontScale, fontScale, fontScale);
            tile->setAlpha(alpha);
            tilemap.addTile(std::move(tile));
        }
        _point.x += g->xadvance * fontScale + letterSpacing;
    }
}

void BitmapFont::renderToImg(display::BitmapData& target, std::string_view text, int color, double alpha, int x, int y,
                             int letterSpacing, double fontScale, int n, bool useColor)
{
    display::Tilemap tilemap(target.width(), target.height(), _tileset);
    render(tilemap, text, alpha, x, y, letterSpacing, fontScale, n);
    std::optional<display::ColorTransform> tint;
    if (useColor) {
        display::ColorTransform ct;
        // A multiplier of 1 keeps a channel and 0 removes it, so white glyph pixels take on the
        // colour itself: 0xFF8000 gives 1, about 0.502 and 0.
        ct.redMultiplier = ((color >> 16) & 255) / 255.0;
        ct.greenMultiplier = ((color >> 8) & 255) / 255.0;
        ct.blueMultiplier = (color & 255) / 255.0;
        tint = ct;
    }
    target.draw(tilemap, std::nullopt, tint);
    tilemap.removeTiles();
}

} // namespace kestrum
