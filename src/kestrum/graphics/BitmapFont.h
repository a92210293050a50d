// A glyph font read from an AngelCode-style XML description over its glyph image.
// Lifetime: shared by the font resources and text that draw with it; shares its image.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
}

namespace kestrum {

namespace display {
class BitmapData;
}

class BitmapFont {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;
        int xOffset = 0, yOffset = 0, xAdvance = 0;
    };

    /// An empty font.
    BitmapFont() = default;
    /// Reads the glyphs of `description` over `image`; returns this font.
    BitmapFont& loadAngelCode(std::shared_ptr<display::BitmapData> image, const tinyxml2::XMLDocument& description);
    /// The height in pixels of the tallest glyph.
    int getFontHeight() const;

    std::shared_ptr<display::BitmapData> image;
    std::map<int32_t, Glyph> glyphs; ///< By character code.
    int lineHeight = 0;
    bool isDefault = false;
};

} // namespace kestrum
