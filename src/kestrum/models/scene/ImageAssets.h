// Uncached image loading for tiles, tilesets and backgrounds: every call decodes the file anew.
// Lifetime: static operations; the caller owns what it gets.
#pragma once

#include "platform/display/BitmapData.h"

#include <string>

namespace kestrum {

class ImageAssets {
public:
    /// The decoded image of asset `id` (an "assets/graphics/..." path), or null with a trace when it is
    /// missing or not an image.
    static display::BitmapDataPtr getBitmapData(const std::string& id);
};

} // namespace kestrum
