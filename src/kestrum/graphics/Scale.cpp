/*
 * Converts between the shared scales and their text: fromString hands out addresses of the five
 * instances defined here, and toString picks a text by the stored number.
 */
#include "kestrum/graphics/Scale.h"

namespace kestrum {

const Scale Scale::_1X(1.0);
const Scale Scale::_1_5X(1.5);
const Scale Scale::_2X(2.0);
const Scale Scale::_3X(3.0);
const Scale Scale::_4X(4.0);

const Scale* Scale::fromString(std::string_view text)
{
    if (text == "1.5x") {
        return &_1_5X;
    }
    if (text == "2x") {
        return &_2X;
    }
    if (text == "3x") {
        return &_3X;
    }
    if (text == "4x") {
        return &_4X;
    }
    return &_1X;
}

std::string Scale::toString() const
{
    // Exact comparison works because these values have exact binary forms.
    if (value == 1.0) {
        return "1x";
    }
    if (value == 1.5) {
        return "1.5x";
    }
    if (value == 2.0) {
        return "2x";
    }
    if (value == 3.0) {
        return "3x";
    }
    if (value == 4.0) {
        return "4x";
    }
    return "";
}

} // namespace kestrum
