// PNG encode and decode of 0xAARRGGBB pixel arrays (straight alpha), and whole-file helpers.
// Lifetime: stateless functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::display {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; ///< Straight 0xAARRGGBB, rows top to bottom.
};

namespace PngCodec {
/// The largest picture that is decoded, as the largest surface: a side of at most 16384 pixels and at most 16777216
/// pixels in all (64 MiB of pixels). More is a mistake in the data, or a few compressed bytes asking for gigabytes.
inline constexpr int kMaxSide = 16384;
inline constexpr int64_t kMaxPixels = 16777216;

/// Encodes straight 0xAARRGGBB pixels as PNG bytes; empty on failure.
std::vector<uint8_t> encode(const uint32_t* pixels, int width, int height);
/// Decodes PNG (or any image stb understands); nothing on failure, with the reason in `error`. A picture whose
/// header declares more than `kMaxSide` on a side or `kMaxPixels` in all is refused before any of it is decoded.
std::optional<DecodedImage> decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
/// Reads and decodes an image file.
std::optional<DecodedImage> load(const std::string& path, std::string* error = nullptr);
/// Writes `bytes` to `path` through a temporary file and a rename, so a failed write leaves no half file.
[[nodiscard]] bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
} // namespace PngCodec

} // namespace kestrum::display
