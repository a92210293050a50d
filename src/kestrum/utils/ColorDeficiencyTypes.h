// ColorDeficiencyTypes: the eight simulated colour-vision deficiencies (com.kestrum.utils.ColorDeficiencyTypes).
// Values only; no state.
#pragma once

#include <string>
#include <string_view>

namespace kestrum {

enum class ColorDeficiencyTypes {
    Protanopia = 0,
    Protanomaly = 1,
    Deuteranopia = 2,
    Deuteranomaly = 3,
    Tritanopia = 4,
    Tritanomaly = 5,
    Achromatopsia = 6,
    Achromatomaly = 7,
};

/// The value's text form, "ColorDeficiencyTypes." followed by its name.
std::string toString(ColorDeficiencyTypes type);

/// The value named `name` ("Protanopia" ...); throws TextError for any other name.
ColorDeficiencyTypes colorDeficiencyFromName(std::string_view name);

} // namespace kestrum
