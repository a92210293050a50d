/*
 * Checks three lookups around the engine's key codes: configuration name to code, code to display
 * name, and SDL key to code and back. The two kinds of name differ, so a display name cannot be
 * fed back as a configuration name.
 */
#include "kestrum/input/Key.h"
#include "kestrum/input/SdlKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

using kestrum::Key;
using kestrum::SdlKeys;

// Lookup is exact: "a" and "CAPS LOCK" miss where "A" and "CAPS_LOCK" hit, and a miss gives 0.
TEST(KeyTest, NameTableHasTheConfiguredNames)
{
    EXPECT_EQ(Key::keyboardNameMap().size(), 101u);
    // clang-format off
    const std::pair<const char*, int> cases[] = {
        {"NUMBER_5", 53}, {"A", 65},         {"Z", 90},         {"NUMPAD_0", 96},  {"NUMPAD_DIVIDE", 111},
        {"F15", 126},     {"COMMAND", 15},   {"CAPS_LOCK", 20}, {"SPACE", 32},     {"LEFT", 37},
        {"QUOTE", 222},   {"LEFTBRACKET", 219}, {"a", 0},       {"CAPS LOCK", 0},  {"", 0},
    };
    // clang-format on
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(Key::keyFromName(name), code) << name;
    }
}

TEST(KeyTest, DisplayNames)
{
    // clang-format off
    const std::pair<int, const char*> cases[] = {
        {65, "A"},          {112, "F1"},          {126, "F15"},         {97, "NUMPAD 1"}, {106, "NUMPAD MULTIPLY"},
        {48, "0"},          {20, "CAPS LOCK"},    {33, "PAGE UP"},      {8, "BACKSPACE"}, {111, "NUMPAD DIVIDE"},
        {186, "\u00BA"},    {222, "\u00DE"},     {255, "\u00FF"},
    };
    // clang-format on
    for (const auto& [code, name] : cases) {
        // Some codes show the character of the same number instead of a key name: 222 is
        // configured as QUOTE but displays as U+00DE.
        EXPECT_EQ(Key::nameOfKey(code), std::optional<std::string>(name)) << code;
    }
    // 255 still has a name, so 256 and -1 are the first values outside the range on either side.
    EXPECT_EQ(Key::nameOfKey(256), std::nullopt);
    EXPECT_EQ(Key::nameOfKey(-1), std::nullopt);
}

TEST(KeyTest, SdlKeysTranslateToEngineCodes)
{
    // clang-format off
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_a, 65},         {SDLK_z, 90},        {SDLK_0, 48},          {SDLK_9, 57},       {SDLK_F1, 112},
        {SDLK_F12, 123},      {SDLK_F15, 126},     {SDLK_KP_0, 96},       {SDLK_KP_9, 105},   {SDLK_KP_ENTER, 108},
        {SDLK_LEFT, 37},      {SDLK_DOWN, 40},     {SDLK_LSHIFT, 16},     {SDLK_RSHIFT, 16},  {SDLK_RCTRL, 17},
        {SDLK_SPACE, 32},     {SDLK_RETURN, 13},   {SDLK_ESCAPE, 27},     {SDLK_BACKSPACE, 8}, {SDLK_QUOTE, 222},
        {SDLK_LEFTBRACKET, 219}, {SDLK_AC_BACK, 0x4000010E},
    };
    // clang-format on
    for (const auto& [sdl, code] : cases) {
        // The numbers cannot simply be passed through: SDLK_a is 97, which is NUMPAD 1 to the
        // engine.
        EXPECT_EQ(SdlKeys::toKeyCode(sdl), code) << SDL_GetKeyName(sdl);
        // The round trip compares engine codes, not SDL keys, because both shift keys become 16
        // and the way back can give just one of them.
        EXPECT_EQ(SdlKeys::toKeyCode(SdlKeys::toSdl(code)), code) << code;
    }
    // Keys without a code of their own never pose as another key: '!' (33) is not PAGE UP.
    EXPECT_GT(SdlKeys::toKeyCode(SDLK_EXCLAIM), 7000);
    EXPECT_GT(SdlKeys::toKeyCode(SDLK_VOLUMEUP), 7000);
}
