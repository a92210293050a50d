// A font as the drawing context uses it: a bitmap font with the identifier, scale and letter spacing to draw it
// with. The font resource implements it; `FontFace` itself is a plain one (the default font).
// Lifetime: shared (std::shared_ptr) by whoever draws with it; shares its bitmap font.
#pragma once

#include "kestrum/graphics/fonts/BitmapFont.h"

#include <cstdint>

namespace kestrum {

class Font;

class FontFace {
public:
    FontFace(int32_t id, BitmapFont::Ptr font, double fontScale = 1, int32_t letterSpacing = 0)
        : ID(id), font(std::move(font)), fontScale(fontScale), letterSpacing(letterSpacing)
    {
    }
    virtual ~FontFace() = default;

    /// The built-in "default" font at scale 1, generated on first use, with identifier -1.
    static std::shared_ptr<FontFace> makeDefault();
    /// A font resource as it is now (its bitmap font, scale and spacing); null for none.
    static std::shared_ptr<FontFace> of(const Font* resource);

    int32_t ID;
    BitmapFont::Ptr font;
    double fontScale;
    int32_t letterSpacing;
    bool isDefault = false;
};

using FontFacePtr = std::shared_ptr<FontFace>;

} // namespace kestrum
