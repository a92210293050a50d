/*
 * Compares an image with a stored PNG, pixel by pixel, within the tolerances the caller gives.
 * Pixels are 0xAARRGGBB words in memory and RGBA bytes in the PNG library, so readPng and writePng
 * must stay each other's inverse. matchesGolden takes the golden from the source tree and puts the
 * images of a failed comparison in the build tree. In update mode it overwrites the golden and
 * compares nothing.
 */
#include "support/GoldenImage.h"

#include "support/TestPaths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace tovrin::test {

namespace fs = std::filesystem;

namespace {

std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

int channelDiff(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // The result is the largest single channel difference, not the sum: 0xFF102030 against
        // 0xFF122B30 differs by 2 and 11, which gives 11. The int casts let a difference go
        // negative before abs.
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return worst;
}

} // namespace

bool readPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height)
{
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, which the i * 4 indexing
    // below relies on.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        return false;
    }
    pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const stbi_uc* p = data + i * 4;
        // Bytes 11 22 33 FF become 0xFF112233.
        pixels[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    stbi_image_free(data);
    return true;
}

bool writePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height)
{
    std::vector<uint8_t> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The cast keeps the low eight bits: 0xFF112233 >> 16 is 0xFF11, stored as 0x11.
        rgba[i * 4 + 0] = static_cast<uint8_t>(pixels[i] >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(pixels[i]);
        rgba[i * 4 + 3] = static_cast<uint8_t>(pixels[i] >> 24);
    }
    std::error_code ec;
    // The error is not checked here; without the folder the write below fails and returns false.
    fs::create_directories(fs::path(path).parent_path(), ec);
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

::testing::AssertionResult matchesGolden(const std::string& name, const std::vector<uint32_t>& pixels, int width,
                                         int height, GoldenOptions options)
{
    // Zero by zero with no pixels would pass the size test alone, hence the checks on each side.
    if (pixels.size() != static_cast<size_t>(width) * height || width <= 0 || height <= 0) {
        return ::testing::AssertionFailure() << "image '" << name << "' has no pixels or a wrong size";
    }
    const fs::path source = sourceDir();
    const fs::path build = buildDir();
    const std::string golden = (source / "tests" / "golden" / (name + ".png")).string();
    const std::string actualPath = (build / "golden-out" / (name + ".actual.png")).string();
    const std::string diffPath = (build / "golden-out" / (name + ".diff.png")).string();

    if (envOr("TOVRIN_UPDATE_GOLDEN", "") == "1") {
        if (!writePng(golden, pixels, width, height)) {
            return ::testing::AssertionFailure() << "cannot write golden " << golden;
        }
        return ::testing::AssertionSuccess() << "golden " << golden << " written";
    }
    std::vector<uint32_t> expected;
    int ew = 0, eh = 0;
    if (!readPng(golden, expected, ew, eh)) {
        writePng(actualPath, pixels, width, height);
        return ::testing::AssertionFailure() << "no golden " << golden << " (actual image written to " << actualPath
                                             << "; set TOVRIN_UPDATE_GOLDEN=1 to bless it)";
    }
    // Sides are compared, not pixel counts, since 4x2 and 2x4 hold equally many. The loop below
    // also needs expected to be as long as pixels.
    if (ew != width || eh != height) {
        writePng(actualPath, pixels, width, height);
        return ::testing::AssertionFailure() << "golden " << name << " is " << ew << "x" << eh << ", actual is "
                                             << width << "x" << height << " (written to " << actualPath << ")";
    }
    size_t bad = 0;
    int worst = 0;
    std::vector<uint32_t> diff(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Fully transparent pixels are equal whatever colour they carry.
        const uint32_t a = (pixels[i] >> 24) ? pixels[i] : 0;
        const uint32_t b = (expected[i] >> 24) ? expected[i] : 0;
        const int d = channelDiff(a, b);
        worst = std::max(worst, d);
        if (d > options.channelTolerance) {
            ++bad;
            diff[i] = 0xFFFF0000u;
        } else {
            // Matching pixels show the golden as dimmed grey so the red ones stand out: white
            // gives 765 / 3 / 3 = 85.
            const uint32_t grey = ((b >> 16 & 0xFF) + (b >> 8 & 0xFF) + (b & 0xFF)) / 3 / 3;
            diff[i] = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
        }
    }
    // Reaching the limit still passes: with 100 pixels and a fraction of 0.25, 25 bad pixels pass
    // and 26 fail.
    if (static_cast<double>(bad) > options.allowedFraction * static_cast<double>(pixels.size())) {
        writePng(actualPath, pixels, width, height);
        writePng(diffPath, diff, width, height);
        return ::testing::AssertionFailure()
               << "image '" << name << "' differs from its golden in " << bad << " pixels (worst channel difference "
               << worst << "); see " << actualPath << " and " << diffPath;
    }
    return ::testing::AssertionSuccess();
}

} // namespace tovrin::test
