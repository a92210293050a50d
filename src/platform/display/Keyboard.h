// The kit's key codes and their translation from SDL key codes. Keys without a code of their own keep their
// SDL value, which is always above 7000, so input code can tell them apart.
// Lifetime: constants and stateless functions.
#pragma once

#include <cstdint>

namespace kestrum::display::Keyboard {

constexpr uint32_t BACKSPACE = 8, TAB = 9, ENTER = 13, COMMAND = 15, SHIFT = 16, CONTROL = 17, ALTERNATE = 18,
                   CAPS_LOCK = 20, ESCAPE = 27, SPACE = 32, PAGE_UP = 33, PAGE_DOWN = 34, END = 35, HOME = 36,
                   LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40, INSERT = 45, DELETE = 46, NUMBER_0 = 48, A = 65, Z = 90,
                   NUMPAD_0 = 96, NUMPAD_MULTIPLY = 106, NUMPAD_ADD = 107, NUMPAD_ENTER = 108, NUMPAD_SUBTRACT = 109,
                   NUMPAD_DECIMAL = 110, NUMPAD_DIVIDE = 111, F1 = 112, F15 = 126, SEMICOLON = 186, EQUAL = 187,
                   COMMA = 188, MINUS = 189, PERIOD = 190, SLASH = 191, BACKQUOTE = 192, LEFTBRACKET = 219,
                   BACKSLASH = 220, RIGHTBRACKET = 221, QUOTE = 222;

/// The kit's code of an SDL key code (SDL_Keycode); keys without one keep the SDL value (above 7000).
uint32_t fromSdl(int32_t sdlKey);
/// The key location: 0 standard, 1 left, 2 right, 3 numeric pad.
int locationFromSdl(int32_t sdlKey);
/// The character an SDL key types with or without Shift (US layout), 0 for none.
uint32_t charCodeFromSdl(int32_t sdlKey, bool shift);

} // namespace kestrum::display::Keyboard
