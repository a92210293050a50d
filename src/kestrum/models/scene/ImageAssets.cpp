/*
 * Fetches an asset's bytes and decodes them as PNG, with a different trace for each of the two
 * failures.
 */
#include "kestrum/models/scene/ImageAssets.h"

#include "platform/app/Assets.h"
#include "platform/runtime/Trace.h"

namespace kestrum {

display::BitmapDataPtr ImageAssets::getBitmapData(const std::string& id)
{
    std::string bytes;
    if (!app::Assets::getBytes(id, bytes)) {
        rt::trace("Missing image: " + id);
        return nullptr;
    }
    std::string error;
    auto image = display::BitmapData::fromPngBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error);
    if (!image) {
        // Execution goes on to return the null image, so callers must test the result.
        rt::trace("Could not decode " + id + ": " + error);
    }
    return image;
}

} // namespace kestrum
