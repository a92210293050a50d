// Whole-file reads, shared by every layer that loads a file at once (assets, images, saves, scripts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum::rt {

/// The most a whole-file read takes (256 MiB): far above any asset, save or data file, and a clear stop for a
/// path that never ends, such as "/dev/zero".
inline constexpr size_t kMaxFileBytes = size_t{256} << 20;

/// Reads the whole file at `path` into `out`; false (and `out` untouched) when it cannot be opened or read, or
/// holds more than `maxBytes`. `error`, when given, then says why, naming the path; a file over the limit is
/// also traced, so that callers which only say "missing" leave a clear cause in the log.
[[nodiscard]] bool readFile(const std::string& path, std::string& out, std::string* error = nullptr,
                            size_t maxBytes = kMaxFileBytes);
/// The same into bytes.
[[nodiscard]] bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr,
                            size_t maxBytes = kMaxFileBytes);
/// The same into a buffer of `size` bytes that is not zeroed before the read fills it (large data files),
/// followed by `zeroedTail` zero bytes that belong to the buffer.
[[nodiscard]] bool readFile(const std::string& path, std::unique_ptr<uint8_t[]>& out, size_t& size,
                            std::string* error = nullptr, size_t maxBytes = kMaxFileBytes, size_t zeroedTail = 0);

/// Writes `bytes` to `path` through a temporary file beside it that is renamed into place, so a failed write
/// never leaves half a file. False (with the temporary removed) when it cannot be written; `error`, when given, then
/// says why ("No such file or directory").
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

} // namespace kestrum::rt
