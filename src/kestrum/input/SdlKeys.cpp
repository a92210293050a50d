/*
 * Converts between SDL keycodes and the engine's key codes. Both directions first handle the
 * contiguous runs (letters, digits, F1 to F12, keypad digits) by arithmetic, then consult one
 * shared table of irregular keys, and finally fall back on a rule for keys with no engine code. A
 * key added to the table is therefore picked up by both directions.
 */
#include "kestrum/input/SdlKeys.h"

#include <unordered_map>

namespace kestrum {

namespace {

// Keys whose engine code is not simply derived from their SDL code.
const std::unordered_map<SDL_Keycode, int>& namedKeys()
{
    // clang-format off
    static const std::unordered_map<SDL_Keycode, int> keys = {
        {SDLK_BACKSPACE, 8},   {SDLK_TAB, 9},          {SDLK_RETURN, 13},       {SDLK_RETURN2, 13},
        {SDLK_LGUI, 15},       {SDLK_RGUI, 15},        {SDLK_LSHIFT, 16},       {SDLK_RSHIFT, 16},
        {SDLK_LCTRL, 17},      {SDLK_RCTRL, 17},       {SDLK_LALT, 18},         {SDLK_RALT, 18},
        {SDLK_PAUSE, 19},      {SDLK_CAPSLOCK, 20},    {SDLK_ESCAPE, 27},       {SDLK_SPACE, 32},
        {SDLK_PAGEUP, 33},     {SDLK_PAGEDOWN, 34},    {SDLK_END, 35},          {SDLK_HOME, 36},
        {SDLK_LEFT, 37},       {SDLK_UP, 38},          {SDLK_RIGHT, 39},        {SDLK_DOWN, 40},
        {SDLK_INSERT, 45},     {SDLK_DELETE, 46},      {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},
        {SDLK_KP_ENTER, 108},  {SDLK_KP_MINUS, 109},   {SDLK_KP_PERIOD, 110},   {SDLK_KP_DIVIDE, 111},
        {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187},    {SDLK_COMMA, 188},
        {SDLK_MINUS, 189},     {SDLK_PERIOD, 190},     {SDLK_SLASH, 191},       {SDLK_BACKQUOTE, 192},
        {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
        {SDLK_F13, 124},       {SDLK_F14, 125},        {SDLK_F15, 126},
    };
    // clang-format on
    return keys;
}

// Keys without an engine code of their own land above 7000; SDL's large codes (0x40000000 and up) already
// do, small ones are moved there so they cannot pose as another key's code.
constexpr int kNoCodeBase = 0x20000000;

} // namespace

int SdlKeys::toKeyCode(SDL_Keycode key)
{
    // SDL letter codes are lowercase ASCII while the engine uses uppercase: SDLK_c is 99, giving
    // 99 - 97 + 65 = 67.
    if (key >= SDLK_a && key <= SDLK_z) {
        return key - SDLK_a + 65;
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return key;
    }
    // The run stops at F12 because SDL does not number F13 directly after it; F13 to F15 come from
    // the table.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return key - SDLK_F1 + 112;
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return key - SDLK_KP_1 + 97;
    }
    // SDL places keypad 0 after keypad 9, so it cannot share the offset of the range above.
    if (key == SDLK_KP_0) {
        return 96;
    }
    const auto& named = namedKeys();
    if (auto it = named.find(key); it != named.end()) {
        return it->second;
    }
    // SDLK_LEFTPAREN, for example, is 40, the engine's DOWN; adding the base turns it into
    // 0x20000028.
    return key > 7000 ? key : kNoCodeBase + key;
}

SDL_Keycode SdlKeys::toSdl(int code)
{
    if (code >= 65 && code <= 90) {
        return SDLK_a + (code - 65);
    }
    if (code >= 48 && code <= 57) {
        return code;
    }
    if (code >= 112 && code <= 123) {
        return SDLK_F1 + (code - 112);
    }
    if (code >= 97 && code <= 105) {
        return SDLK_KP_1 + (code - 97);
    }
    if (code == 96) {
        return SDLK_KP_0;
    }
    // The table is searched by value, so this is linear. Where two keys share a code, as both
    // shift keys do with 16, the map's unspecified iteration order decides which one is returned.
    for (const auto& [key, mapped] : namedKeys()) {
        if (mapped == code) {
            return key;
        }
    }
    // Small codes with no match, such as 0 or the negative ANY, give SDLK_UNKNOWN.
    return code > 7000 ? code : SDLK_UNKNOWN;
}

} // namespace kestrum
