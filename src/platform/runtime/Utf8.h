// UTF-8 text taken apart by characters: text is measured, cut and drawn a character at a time, never inside a
// character's bytes. Free functions; no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrum::rt {

/// The number of bytes of the character starting at byte `i` of `text`: 2 to 4 for a whole multi-byte
/// sequence, else 1 (a plain byte, or a broken or cut sequence, which counts byte by byte). 0 at the end.
size_t utf8Length(std::string_view text, size_t i);

/// The code of the character at byte `i`, moving `i` past it. A byte that starts no whole sequence reads as
/// its own value, so that damaged text still advances one byte at a time.
int32_t decodeUtf8(std::string_view text, size_t& i);

/// `text` without its last character (empty stays empty).
std::string_view withoutLastCharacter(std::string_view text);

} // namespace kestrum::rt
