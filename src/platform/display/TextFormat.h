// How a text field's characters look: font, size, colour, alignment and spacing. Lifetime: a plain value.
#pragma once

#include <cstdint>
#include <string>

namespace kestrum::display {

enum class TextFormatAlign { Left, Center, Right };

struct TextFormat {
    /// A font file path, or a family name ("DejaVu Sans", "_sans", "_typewriter"); unknown names use the default.
    std::string font = "_sans";
    double size = 12.0;        ///< Pixels per em.
    uint32_t color = 0x000000; ///< 0xRRGGBB.
    bool bold = false;
    TextFormatAlign align = TextFormatAlign::Left;
    double leading = 0.0;       ///< Extra pixels between lines.
    double letterSpacing = 0.0; ///< Extra pixels between characters.
    bool operator==(const TextFormat&) const = default;
};

} // namespace kestrum::display
