#include "kestrum/input/JoystickButton.h"

#include <cctype>
#include <sstream>

namespace kestrum {

namespace {

// Reads a decimal integer after leading blanks, stopping at the first non-digit; 0 when there is none, -1 when it
// is too large for an int (no device or input has such a number, and -1 names none: 0 would name the first).
int leadingInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i] - '0');
        if (value > 0x7fffffff) {
            return -1;
        }
        ++i;
    }
    return static_cast<int>(negative ? -value : value);
}

std::string_view afterLastBlank(std::string_view text)
{
    size_t blank = text.rfind(' ');
    return blank == std::string_view::npos ? text : text.substr(blank);
}

} // namespace

JoystickButton JoystickButton::fromID(std::string_view id)
{
    JoystickButton button;
    button.id = std::string(id);
    size_t comma = id.find(',');
    int device = leadingInt(comma == std::string_view::npos ? id : id.substr(0, comma));

    if (size_t axis = id.find("axis"); axis != std::string_view::npos) {
        int direction = axis > 0 && id[axis - 1] == '+' ? 1 : -1;
        button.a = {device, AXIS, leadingInt(afterLastBlank(id)), direction};
    } else if (id.find("hat") != std::string_view::npos) {
        std::istringstream words{std::string(id)};
        std::string first, second;
        words >> first >> second;
        if (second == "down") {
            button.a = {device, HAT, 1, 1};
        } else if (second == "left") {
            button.a = {device, HAT, 0, -1};
        } else if (second == "right") {
            button.a = {device, HAT, 0, 1};
        } else if (second == "up") {
            button.a = {device, HAT, 1, -1};
        } else {
            button.a = {device, HAT, 0, 0};
        }
    } else {
        button.a = {device, BUTTON, leadingInt(afterLastBlank(id))};
    }
    return button;
}

} // namespace kestrum
