/*
 * Both lookups scan one table of pairs, so each listed mode converts to its name and back
 * unchanged.
 */
#include "platform/gl/BlendMode.h"

#include <array>
#include <utility>

namespace kestrum::gl {

namespace {
// A new mode needs a row and a larger size here, or blendModeName calls it "normal".
constexpr std::array<std::pair<std::string_view, BlendMode>, 15> names{{
    {"add", BlendMode::Add},
    {"alpha", BlendMode::Alpha},
    {"darken", BlendMode::Darken},
    {"difference", BlendMode::Difference},
    {"erase", BlendMode::Erase},
    {"hardlight", BlendMode::Hardlight},
    {"invert", BlendMode::Invert},
    {"layer", BlendMode::Layer},
    {"lighten", BlendMode::Lighten},
    {"multiply", BlendMode::Multiply},
    {"normal", BlendMode::Normal},
    {"overlay", BlendMode::Overlay},
    {"screen", BlendMode::Screen},
    {"shader", BlendMode::Shader},
    {"subtract", BlendMode::Subtract},
}};
} // namespace

std::optional<BlendMode> blendModeFromName(std::string_view name)
{
    for (const auto& [text, mode] : names) {
        if (text == name) {
            return mode;
        }
    }
    return std::nullopt;
}

std::string_view blendModeName(BlendMode mode)
{
    for (const auto& [text, m] : names) {
        if (m == mode) {
            return text;
        }
    }
    // Reached by a value without a row, such as a cast 15, which then reads back as Normal.
    return "normal";
}

} // namespace kestrum::gl
