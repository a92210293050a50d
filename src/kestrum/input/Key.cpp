/*
 * Translates between key names and key codes, with a different vocabulary for each direction. Name
 * lookups go through one shared hash table, filled from a few numeric ranges and a fixed list.
 * Code lookups run through range tests and a switch instead, and their results use spaces where
 * the table has underscores, so "CAPS LOCK" or "NUMPAD 1" passed back to the name lookup gives 0.
 */
#include "kestrum/input/Key.h"

namespace kestrum {

namespace {

std::unordered_map<std::string, int> buildNameMap()
{
    std::unordered_map<std::string, int> names;
    // One digit gets two entries, since the main row and the keypad have separate codes:
    // "NUMBER_5" is 53 and "NUMPAD_5" is 101.
    for (int i = 0; i <= 9; ++i) {
        names["NUMBER_" + std::to_string(i)] = 48 + i;
        names["NUMPAD_" + std::to_string(i)] = 96 + i;
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
        names[std::string(1, c)] = c;
    }
    for (int i = 1; i <= 15; ++i) {
        names["F" + std::to_string(i)] = 111 + i;
    }
    // clang-format off
    const std::pair<const char*, int> named[] = {
        {"NUMPAD_MULTIPLY", 106}, {"NUMPAD_ADD", 107}, {"NUMPAD_ENTER", 108}, {"NUMPAD_SUBTRACT", 109},
        {"NUMPAD_DECIMAL", 110}, {"NUMPAD_DIVIDE", 111}, {"BACKSPACE", 8}, {"TAB", 9}, {"ENTER", 13},
        {"COMMAND", 15}, {"SHIFT", 16}, {"CONTROL", 17}, {"ALTERNATE", 18}, {"BREAK", 19}, {"CAPS_LOCK", 20},
        {"NUMPAD", 21}, {"ESCAPE", 27}, {"SPACE", 32}, {"PAGE_UP", 33}, {"PAGE_DOWN", 34}, {"END", 35},
        {"HOME", 36}, {"LEFT", 37}, {"UP", 38}, {"RIGHT", 39}, {"DOWN", 40}, {"INSERT", 45}, {"DELETE", 46},
        {"NUMLOCK", 144}, {"SEMICOLON", 186}, {"EQUAL", 187}, {"COMMA", 188}, {"MINUS", 189}, {"PERIOD", 190},
        {"SLASH", 191}, {"BACKQUOTE", 192}, {"LEFTBRACKET", 219}, {"BACKSLASH", 220}, {"RIGHTBRACKET", 221},
        {"QUOTE", 222},
    };
    // clang-format on
    for (const auto& [name, code] : named) {
        names[name] = code;
    }
    return names;
}

} // namespace

const std::unordered_map<std::string, int>& Key::keyboardNameMap()
{
    // A function-local static is initialized once, even with concurrent first callers, and the
    // returned reference stays valid until the program exits.
    static const std::unordered_map<std::string, int> names = buildNameMap();
    return names;
}

int Key::keyFromName(std::string_view name)
{
    const auto& names = keyboardNameMap();
    // The map is keyed by std::string without transparent hashing, so the view has to be copied
    // for the lookup.
    auto it = names.find(std::string(name));
    return it == names.end() ? 0 : it->second;
}

std::optional<std::string> Key::nameOfKey(int code)
{
    if (code >= 65 && code <= 90) {
        return std::string(1, static_cast<char>(code));
    }
    // This range and the keypad range below must be tested before the plain character fallback,
    // which would name 112 "p" and 97 "a".
    if (code >= 112 && code <= 126) {
        return "F" + std::to_string(code - 111);
    }
    if (code >= 96 && code <= 105) {
        return "NUMPAD " + std::to_string(code - 96);
    }
    switch (code) {
    case 8:
        return "BACKSPACE";
    case 9:
        return "TAB";
    case 13:
        return "ENTER";
    case 16:
        return "SHIFT";
    case 17:
        return "CONTROL";
    case 20:
        return "CAPS LOCK";
    case 27:
        return "ESCAPE";
    case 32:
        return "SPACE";
    case 33:
        return "PAGE UP";
    case 34:
        return "PAGE DOWN";
    case 35:
        return "END";
    case 36:
        return "HOME";
    case 37:
        return "LEFT";
    case 38:
        return "UP";
    case 39:
        return "RIGHT";
    case 40:
        return "DOWN";
    case 45:
        return "INSERT";
    case 46:
        return "DELETE";
    case 106:
        return "NUMPAD MULTIPLY";
    case 107:
        return "NUMPAD ADD";
    case 108:
        return "NUMPAD ENTER";
    case 109:
        return "NUMPAD SUBTRACT";
    case 110:
        return "NUMPAD DECIMAL";
    case 111:
        return "NUMPAD DIVIDE";
    default:
        break;
    }
    // Main-row digits end up here, so 53 gives "5" rather than "NUMBER_5". Unnamed control codes
    // also give a one-character string, never an empty one: 0 yields a single NUL.
    if (code >= 0 && code < 0x80) {
        return std::string(1, static_cast<char>(code));
    }
    // Two bytes suffice up to 255: for 186 the top bits give 0xC2 and the low six bits 0xBA.
    if (code >= 0x80 && code <= 255) {
        // The character of that code in UTF-8, the encoding of every text here ("SEMICOLON" 186 gives U+00BA).
        return std::string{static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    }
    // Reached by negative codes, ANY included, and by codes above 255.
    return std::nullopt;
}

} // namespace kestrum
