// ContactSheet: lays out many images with their names on one large picture, so a person can review the art.
// Lifetime: stateless; the returned canvas is owned by the caller.
#pragma once

#include "ArtGenerator.h"
#include "GlyphRasterizer.h"

#include <vector>

namespace artgen {

class ContactSheet {
public:
    // Small images are enlarged and big ones reduced by whole factors (never smoothed), then packed in rows.
    static PixelCanvas compose(const std::vector<GeneratedImage>& images, GlyphRasterizer& text, int width = 2400);
};

} // namespace artgen
