// OggHeaderCheck: the checks an Ogg Vorbis stream must pass before the decoder reads its headers. The decoder
// trusts the comment header's count of comments: a count whose table size overflows makes it write past the
// table it allocated. The check reads the comment header from the stream's first pages and refuses it unless
// every length it declares (vendor text, comment count, each comment) fits inside it.
// Lifetime: stateless functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kestrum::audio::OggHeaderCheck {

/// Reads up to `size` bytes of the stream at `offset` into `out`; returns how many it read.
using Reader = std::function<size_t(uint64_t offset, uint8_t* out, size_t size)>;

/// The largest comment header accepted (pictures embedded as comments stay far below it).
inline constexpr size_t kMaxCommentBytes = size_t{16} << 20;

/// True when the stream's comment header is sound, or the stream ends or stops being Ogg before it (the decoder
/// then refuses it on its own); false with `error` set when the header declares more than it holds.
[[nodiscard]] bool commentsFit(const Reader& read, std::string& error);

} // namespace kestrum::audio::OggHeaderCheck
