// Fuzz target for image decoding as the engine reads its pictures (tilesets, backgrounds, sprites, font sheets):
// any bytes either give no image with a reason, or an image whose every pixel can be read.
#include "FuzzSupport.h"

#include "platform/display/BitmapData.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string error;
    auto image = kestrum::display::BitmapData::fromPngBytes(std::vector<uint8_t>(data, data + size), &error);
    if (!image) {
        if (error.empty()) {
            std::abort(); // a refused image must say why
        }
        return 0;
    }
    static volatile uint32_t sink;
    uint32_t sum = 0;
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            sum += image->getPixel32(x, y);
        }
    }
    sink = sum;
    return 0;
}
