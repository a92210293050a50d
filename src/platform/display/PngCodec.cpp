#include "platform/display/PngCodec.h"

#include "platform/runtime/FileIO.h"

#include <algorithm>
#include <cstdio>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace kestrum::display::PngCodec {

namespace {
void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The decoder grows its buffer to each chunk's declared length before reading the chunk, so a short file that
// declares a huge chunk would make it allocate gigabytes. A PNG's chunks must fit in the bytes there are.
bool chunksFitTheFile(const std::vector<uint8_t>& bytes)
{
    static constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
        return true; // not a PNG at all: the decoder names that itself
    }
    size_t at = 8;
    while (bytes.size() - at >= 8) {
        const uint32_t length = (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
                                (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
        const size_t rest = bytes.size() - at - 8;
        if (length > rest) {
            return false;
        }
        if (std::equal(bytes.begin() + at + 4, bytes.begin() + at + 8, "IEND")) {
            return true;
        }
        at += 8 + size_t(length) + std::min<size_t>(4, rest - length);
    }
    return true;
}
} // namespace

std::vector<uint8_t> encode(const uint32_t* pixels, int width, int height)
{
    if (width <= 0 || height <= 0 || !pixels) {
        return {};
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        const uint32_t p = pixels[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        rgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
    std::vector<uint8_t> out;
    if (!stbi_write_png_to_func(appendBytes, &out, width, height, 4, rgba.data(), width * 4)) {
        return {};
    }
    return out;
}

std::optional<DecodedImage> decode(const std::vector<uint8_t>& bytes, std::string* error)
{
    if (!chunksFitTheFile(bytes)) {
        if (error) {
            *error = "a chunk runs past the end of the image data";
        }
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // The size comes from the header alone; the decoder would otherwise inflate everything the header declares
    // first, so a few hundred kilobytes could make it hold gigabytes for seconds.
    if (!bytes.empty() && stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) != 0 &&
        (w > kMaxSide || h > kMaxSide || int64_t{w} * h > kMaxPixels)) {
        if (error) {
            *error = "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                     std::to_string(kMaxSide) + " on a side and " + std::to_string(kMaxPixels) + " in all are read";
        }
        return std::nullopt;
    }
    stbi_uc* data = bytes.empty()
                        ? nullptr
                        : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        if (error) {
            // Some of the decoder's refusals leave its reason empty; the caller still gets one.
            const char* reason = stbi_failure_reason();
            *error = bytes.empty() ? "no image data" : reason && *reason ? reason : "damaged image data";
        }
        return std::nullopt;
    }
    DecodedImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const stbi_uc* p = data + i * 4;
        image.pixels[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    stbi_image_free(data);
    return image;
}

std::optional<DecodedImage> load(const std::string& path, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!rt::readFile(path, bytes)) {
        if (error) {
            *error = "cannot open " + path;
        }
        return std::nullopt;
    }
    return decode(bytes, error);
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string reason;
    if (!rt::writeFileAtomically(path, view, &reason)) {
        if (error) {
            *error = "cannot write " + path + ": " + reason;
        }
        return false;
    }
    return true;
}

} // namespace kestrum::display::PngCodec
