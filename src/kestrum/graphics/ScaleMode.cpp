/*
 * Converts fit modes to and from their names by walking one table, so both directions stay in
 * step.
 */
#include "kestrum/graphics/ScaleMode.h"

#include <array>
#include <utility>

namespace kestrum::ScaleMode {

namespace {
// A new mode needs a row here and a larger array size; without its row both lookups fall back to
// NO_SCALING.
constexpr std::array<std::pair<std::string_view, int>, 6> kNames{{
    {"NO_SCALING", NO_SCALING},
    {"FULLSCREEN", FULLSCREEN},
    {"STRETCH_TO_FIT", STRETCH_TO_FIT},
    {"SCALE_TO_FIT_LETTERBOX", SCALE_TO_FIT_LETTERBOX},
    {"SCALE_TO_FIT_FILL", SCALE_TO_FIT_FILL},
    {"SCALE_TO_FIT_FULLSCREEN", SCALE_TO_FIT_FULLSCREEN},
}};
} // namespace

int fromString(std::string_view text)
{
    for (const auto& [name, value] : kNames) {
        if (name == text) {
            return value;
        }
    }
    return NO_SCALING;
}

std::string toString(int mode)
{
    for (const auto& [name, value] : kNames) {
        if (value == mode) {
            return std::string(name);
        }
    }
    return "NO_SCALING";
}

} // namespace kestrum::ScaleMode
