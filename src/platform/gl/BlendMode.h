// The kit's blend modes with their numeric codes, and their lower-case names.
// Lifetime: plain values.
#pragma once

#include <optional>
#include <string_view>

namespace kestrum::gl {

enum class BlendMode {
    Add = 0,
    Alpha = 1,
    Darken = 2,
    Difference = 3,
    Erase = 4,
    Hardlight = 5,
    Invert = 6,
    Layer = 7,
    Lighten = 8,
    Multiply = 9,
    Normal = 10,
    Overlay = 11,
    Screen = 12,
    Shader = 13,
    Subtract = 14,
};

/// The mode named `name` ("normal", "add", ...; exact, case-sensitive), or nothing for an unknown name.
std::optional<BlendMode> blendModeFromName(std::string_view name);
/// The lower-case name of a mode.
std::string_view blendModeName(BlendMode mode);

} // namespace kestrum::gl
