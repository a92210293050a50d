/*
 * Translates an SDL key code in three independent ways: to a kit key code, to a location on the
 * keyboard and to a typed character. The functions share no state and can be called in any order.
 * Contiguous SDL ranges are mapped by offset, other keys one by one. Left and right modifiers fold
 * into one kit code, so only locationFromSdl still tells them apart.
 */
#include "platform/display/Keyboard.h"

#include <SDL2/SDL_keycode.h>

#include <cstring>

namespace kestrum::display::Keyboard {

uint32_t fromSdl(int32_t key)
{
    // SDL letter codes are the lowercase ASCII values: 'c' (99) gives 65 + 2 = 67.
    if (key >= SDLK_a && key <= SDLK_z) {
        return A + static_cast<uint32_t>(key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return NUMBER_0 + static_cast<uint32_t>(key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return F1 + static_cast<uint32_t>(key - SDLK_F1);
    }
    // SDL numbers F13 to F15 apart from F1 to F12, so they need an offset of their own: F14 gives
    // 112 + 12 + 1 = 125.
    if (key >= SDLK_F13 && key <= SDLK_F15) {
        return F1 + 12 + static_cast<uint32_t>(key - SDLK_F13);
    }
    // SDL places keypad 0 after keypad 9, so it has its own case below. Keypad 5 gives 96 + 1 + 4
    // = 101.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return NUMPAD_0 + 1 + static_cast<uint32_t>(key - SDLK_KP_1);
    }
    switch (key) {
    case SDLK_BACKSPACE:
        return BACKSPACE;
    case SDLK_TAB:
        return TAB;
    case SDLK_RETURN:
        return ENTER;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return ALTERNATE;
    case SDLK_LGUI:
    case SDLK_RGUI:
        return COMMAND;
    case SDLK_CAPSLOCK:
        return CAPS_LOCK;
    case SDLK_ESCAPE:
        return ESCAPE;
    case SDLK_SPACE:
        return SPACE;
    case SDLK_PAGEUP:
        return PAGE_UP;
    case SDLK_PAGEDOWN:
        return PAGE_DOWN;
    case SDLK_END:
        return END;
    case SDLK_HOME:
        return HOME;
    case SDLK_LEFT:
        return LEFT;
    case SDLK_UP:
        return UP;
    case SDLK_RIGHT:
        return RIGHT;
    case SDLK_DOWN:
        return DOWN;
    case SDLK_INSERT:
        return INSERT;
    case SDLK_DELETE:
        return DELETE;
    case SDLK_KP_0:
        return NUMPAD_0;
    case SDLK_KP_MULTIPLY:
        return NUMPAD_MULTIPLY;
    case SDLK_KP_PLUS:
        return NUMPAD_ADD;
    case SDLK_KP_ENTER:
        return NUMPAD_ENTER;
    case SDLK_KP_MINUS:
        return NUMPAD_SUBTRACT;
    case SDLK_KP_PERIOD:
        return NUMPAD_DECIMAL;
    case SDLK_KP_DIVIDE:
        return NUMPAD_DIVIDE;
    case SDLK_SEMICOLON:
        return SEMICOLON;
    case SDLK_EQUALS:
        return EQUAL;
    case SDLK_COMMA:
        return COMMA;
    case SDLK_MINUS:
        return MINUS;
    case SDLK_PERIOD:
        return PERIOD;
    case SDLK_SLASH:
        return SLASH;
    case SDLK_BACKQUOTE:
        return BACKQUOTE;
    case SDLK_LEFTBRACKET:
        return LEFTBRACKET;
    case SDLK_BACKSLASH:
        return BACKSLASH;
    case SDLK_RIGHTBRACKET:
        return RIGHTBRACKET;
    case SDLK_QUOTE:
        return QUOTE;
    default:
        break;
    }
    // No code of our own: keep SDL's value, lifted above 7000 when it would collide with ours.
    const auto raw = static_cast<uint32_t>(key);
    // Unlifted, '!' (33) would read as PAGE_UP; it becomes 7034.
    return raw > 7000 ? raw : 7001 + raw;
}

int locationFromSdl(int32_t key)
{
    switch (key) {
    case SDLK_LSHIFT:
    case SDLK_LCTRL:
    case SDLK_LALT:
    case SDLK_LGUI:
        return 1;
    case SDLK_RSHIFT:
    case SDLK_RCTRL:
    case SDLK_RALT:
    case SDLK_RGUI:
        return 2;
    default:
        break;
    }
    // SDL's keypad operators, Enter, digits and period are contiguous from divide to period.
    return (key >= SDLK_KP_DIVIDE && key <= SDLK_KP_PERIOD) ? 3 : 0;
}

uint32_t charCodeFromSdl(int32_t key, bool shift)
{
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<uint32_t>(shift ? key - 32 : key);
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return '1' + static_cast<uint32_t>(key - SDLK_KP_1);
    }
    if (key == SDLK_KP_0) {
        return '0';
    }
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        return 13;
    }
    if (key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_ESCAPE || key == SDLK_DELETE) {
        return static_cast<uint32_t>(key == SDLK_DELETE ? 127 : key);
    }
    // Arrow and function keys lie far above 126 and type nothing. Past this check the key fits a
    // char and is not 0, which strchr would match at the terminator.
    if (key < 32 || key > 126) {
        return 0;
    }
    if (!shift) {
        return static_cast<uint32_t>(key);
    }
    // Paired by index, so both strings must keep the same length and order: '2' at index 1 gives
    // '@'.
    static const char plain[] = "1234567890-=[]\\;',./`";
    static const char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
    if (const char* p = std::strchr(plain, static_cast<char>(key))) {
        return static_cast<uint32_t>(static_cast<unsigned char>(shifted[p - plain]));
    }
    // Shift changes nothing for keys outside the table, such as space.
    return static_cast<uint32_t>(key);
}

} // namespace kestrum::display::Keyboard
