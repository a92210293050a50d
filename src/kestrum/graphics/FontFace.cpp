#include "kestrum/graphics/FontFace.h"

#include "kestrum/graphics/fonts/DefaultFontGenerator.h"

namespace kestrum {

std::shared_ptr<FontFace> FontFace::makeDefault()
{
    if (!BitmapFont::fetch("default")) {
        DefaultFontGenerator::generateAndStoreDefaultFont();
    }
    auto face = std::make_shared<FontFace>(-1, BitmapFont::fetch("default"));
    face->isDefault = true;
    return face;
}

} // namespace kestrum
