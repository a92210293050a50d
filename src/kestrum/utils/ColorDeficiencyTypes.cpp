/*
 * Converts the enum to and from text through one name table indexed by the enum's numeric value,
 * so table order and enum values must stay in step.
 */
#include "kestrum/utils/ColorDeficiencyTypes.h"

#include "platform/runtime/TextError.h"

#include <array>

namespace kestrum {

namespace {
constexpr std::array<std::string_view, 8> kNames = {"Protanopia", "Protanomaly", "Deuteranopia",  "Deuteranomaly",
                                                    "Tritanopia", "Tritanomaly", "Achromatopsia", "Achromatomaly"};
}

std::string toString(ColorDeficiencyTypes type)
{
    auto index = static_cast<size_t>(type);
    // A value outside the table prints its number, so 9 gives "ColorDeficiencyTypes.9".
    std::string name = index < kNames.size() ? std::string(kNames[index]) : std::to_string(index);
    return "ColorDeficiencyTypes." + name;
}

ColorDeficiencyTypes colorDeficiencyFromName(std::string_view name)
{
    for (size_t i = 0; i < kNames.size(); ++i) {
        // The match is exact and takes the bare name, without the prefix toString adds.
        if (kNames[i] == name) {
            return static_cast<ColorDeficiencyTypes>(i);
        }
    }
    throw rt::TextError("Unknown ColorDeficiencyTypes constructor " + std::string(name));
}

} // namespace kestrum
