// The ways the game area is fitted to the window: plain ints with names.
#pragma once

#include <string>
#include <string_view>

namespace kestrum::ScaleMode {

constexpr int NO_SCALING = 0;
constexpr int FULLSCREEN = 1;
constexpr int STRETCH_TO_FIT = 2;
constexpr int SCALE_TO_FIT_LETTERBOX = 3;
constexpr int SCALE_TO_FIT_FILL = 4;
constexpr int SCALE_TO_FIT_FULLSCREEN = 5;

/// The mode named exactly by `text`; any other text gives NO_SCALING.
int fromString(std::string_view text);
/// The name of `mode`; 0 and unknown numbers give "NO_SCALING".
std::string toString(int mode);

} // namespace kestrum::ScaleMode
