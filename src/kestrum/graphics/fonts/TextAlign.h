// The horizontal alignment codes of text labels. Lifetime: constants.
#pragma once

namespace kestrum::TextAlign {

inline constexpr int LEFT = 1;
inline constexpr int RIGHT = 2;
inline constexpr int CENTER = 3;

} // namespace kestrum::TextAlign
