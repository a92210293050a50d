/*
 * Looks up a blend-mode number by scanning a small constant table; an unknown name gives no value.
 */
#include "kestrum/graphics/BlendModes.h"

#include <array>
#include <utility>

namespace kestrum::BlendModes {

std::optional<int> get(std::string_view name)
{
    // Numbers are written out because they are not row positions: 7 and 13 are skipped, so
    // "lighten" in row 7 has number 8.
    static constexpr std::array<std::pair<std::string_view, int>, 13> table{{
        {"add", 0},
        {"alpha", 1},
        {"darken", 2},
        {"difference", 3},
        {"erase", 4},
        {"hardlight", 5},
        {"invert", 6},
        {"lighten", 8},
        {"multiply", 9},
        {"normal", 10},
        {"overlay", 11},
        {"screen", 12},
        {"subtract", 14},
    }};
    for (const auto& [key, value] : table) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace kestrum::BlendModes
