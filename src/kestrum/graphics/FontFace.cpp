/*
 * Makes plain font faces, either from the stored "default" bitmap font, generated when the store
 * lacks it, or from a font resource.
 */
#include "kestrum/graphics/FontFace.h"

#include "kestrum/graphics/fonts/DefaultFontGenerator.h"
#include "kestrum/models/Font.h"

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

std::shared_ptr<FontFace> FontFace::of(const Font* resource)
{
    if (!resource) {
        return nullptr;
    }
    // Scale and spacing are copied, so later changes to them in the resource do not reach this
    // face.
    auto face = std::make_shared<FontFace>(resource->ID, resource->font, resource->fontScale, resource->letterSpacing);
    face->isDefault = resource->isDefault;
    return face;
}

} // namespace kestrum
