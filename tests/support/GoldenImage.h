// Compares rendered pixels with a PNG under tests/golden/ within a tolerance. On a mismatch the actual image and
// a diff are written under <build>/golden-out/; goldens are (re)written only when TOVRIN_UPDATE_GOLDEN=1.
// Lifetime: stateless functions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tovrin::test {

struct GoldenOptions {
    int channelTolerance = 3;     ///< Largest per-channel difference (0..255) that still counts as equal.
    double allowedFraction = 0.0; ///< Share of pixels (0..1) that may exceed the tolerance.
};

/// Checks straight 0xAARRGGBB pixels (rows top to bottom) against tests/golden/<name>.png.
::testing::AssertionResult matchesGolden(const std::string& name, const std::vector<uint32_t>& pixels, int width,
                                         int height, GoldenOptions options = {});

/// Reads a PNG as straight 0xAARRGGBB pixels, rows top to bottom; false when it cannot be read.
bool readPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);

/// Writes straight 0xAARRGGBB pixels as a PNG (for looking at a result by hand); false on failure.
bool writePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);

} // namespace tovrin::test
