// A font of glyph pictures cut from one sheet: a glyph table by character code and a tileset with one rectangle
// per glyph. Filled from an AngelCode XML description (the game's fonts) or from a boxed "Pixelizer" sheet (the
// built-in font). Lifetime: shared (std::shared_ptr) by font resources, labels and the registry; shares its sheet.
#pragma once

#include "kestrum/graphics/fonts/FontSymbol.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Tileset.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tinyxml2 {
class XMLNode;
}

namespace kestrum {

namespace display {
class Tilemap;
}

class BitmapFont : public rt::Object, public std::enable_shared_from_this<BitmapFont> {
public:
    using Ptr = std::shared_ptr<BitmapFont>;

    BitmapFont();

    /// Registers `font` under `name`, replacing an earlier one.
    static void store(const std::string& name, Ptr font);
    /// The font registered under `name`, or null.
    static Ptr fetch(const std::string& name);
    /// Forgets every registered font (full reload, tests).
    static void clearStore();

    /// Reads the AngelCode XML file `fntPath` and its sheet `pngPath`. A missing or broken file is traced and
    /// gives the built-in "default" font instead, so text still shows.
    static Ptr loadFromFiles(const std::string& fntPath, const std::string& pngPath);

    /// Fills the font from a sheet and its parsed description (a document or an element); returns the font.
    BitmapFont& loadAngelCode(display::BitmapDataPtr image, const tinyxml2::XMLNode& description);
    /// Fills the font from a boxed sheet and the letters of its boxes in scan order; returns the font.
    BitmapFont& loadPixelizer(display::BitmapDataPtr image, const std::string& letters);
    /// Finds the glyph boxes of a boxed sheet (appended to `boxes`) and returns a copy of the sheet with the
    /// background made transparent.
    display::BitmapDataPtr prepareBitmapData(const display::BitmapData& image, std::vector<display::Rectangle>& boxes);
    /// Stores one glyph; a zero width or height of `rect` becomes 1 (in the caller's rectangle too).
    void setGlyph(int code, display::Rectangle& rect, int tileID, int xoffset = 0, int yoffset = 0, int xadvance = 0);

    /// Width in pixels of one line of text (an escape "~xHHHH" names one glyph by its hexadecimal code).
    int getTextWidth(std::string_view text, double letterSpacing = 0, double fontScale = 1) const;
    /// The line height at scale 1.
    int getFontHeight() const { return _maxHeight; }
    const display::TilesetPtr& getTileset() const { return _tileset; }
    int get_numLetters() const { return _num_letters; }
    int numLetters() const { return _num_letters; }
    /// Whether `character` occurs in the font's characters.
    bool containsCharacter(std::string_view character) const;
    /// The glyph of a code, or null.
    const FontSymbol* glyph(int code) const;

    /// Adds the text's glyph tiles to `tilemap` with the pen starting at x, y (one line; spaces add no tile).
    void render(display::Tilemap& tilemap, std::string_view text, double alpha, int x, int y, int letterSpacing,
                double fontScale, int unused = 0);
    /// Composites the text over `target`'s pixels, tinted by 0xRRGGBB `color` when `useColor`. Needs GL.
    void renderToImg(display::BitmapData& target, std::string_view text, int color, double alpha, int x, int y,
                     int letterSpacing, double fontScale, int unused = 0, bool useColor = true);

    /// Empties the font (line spacing and the default mark stay).
    void reset();
    /// Drops the glyph table and the tileset.
    void dispose();
    /// (alpha << 24) + rgb in 32-bit wrapping arithmetic.
    static int32_t toARGB(int32_t rgb, int32_t alpha);

    /// The character codes of a text, with "~xHHHH" escapes read as one code, and the text's length as written.
    static std::vector<int> codesOf(std::string_view text);

    std::map<int, FontSymbol> _glyphs;
    int _num_letters = 0;
    display::TilesetPtr _tileset;
    std::optional<std::string> _glyphString;
    int _maxHeight = 0;
    display::Point _point;
    bool isDefault = false;
    int lineSpacing = 0;
    bool disposed = false;
};

} // namespace kestrum
