// A font resource: a bitmap font loaded from the assets with the scale and letter spacing to draw it with
// (com.kestrum.models.Font). One resource is the default font, whose bitmap font every unloaded font shows.
// Lifetime: owned by Data's cache (the default one by the drawing context); shares its bitmap font.
#pragma once

#include "kestrum/graphics/FontFace.h"
#include "kestrum/models/Resource.h"
#include "kestrum/utils/IntConversion.h"

#include <memory>

namespace tinyxml2 {
class XMLDocument;
}

namespace kestrum {

/// The drawing context draws with it as a FontFace: `font`, `fontScale` and `letterSpacing` come from there.
class Font : public Resource, public FontFace {
public:
    /// Loads at once when its atlas is active.
    Font(int32_t ID, int32_t atlasID, std::string name, bool isDefault);

    /// Reads "assets/graphics/<IMG_BASE>/font-<ID>.fnt" and its ".png" (the default font
    /// "assets/graphics/default-font.fnt" and ".png"). A missing or broken file is traced and leaves the font
    /// unloaded.
    void loadGraphics() override;
    /// Falls back to the default font's bitmap font at scale 1.
    void unloadGraphics() override;
    /// Extra pixels between letters, truncated toward zero.
    void setLetterSpacing(double spacing) { letterSpacing = truncateToInt32(spacing); }
    /// The bitmap font's height, 0 without one.
    int getHeight() const;
    /// Whether the description (its own ".fnt" when none is given) has a font/info element with "lspace".
    bool isBitmapFont(const tinyxml2::XMLDocument* description = nullptr);

    static void resetStatics() { defaultFont = nullptr; }
    /// The default font resource's bitmap font, set by each of its loads.
    static std::shared_ptr<BitmapFont> defaultFont;

    using Resource::ID;
    bool graphicsLoaded = false;

private:
    std::string descriptionPath() const;
};

} // namespace kestrum
