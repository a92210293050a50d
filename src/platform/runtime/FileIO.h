// Whole-file reads, shared by every layer that loads a file at once (assets, images, saves, scripts).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum::rt {

/// Reads the whole file at `path` into `out`; false (and `out` untouched) when it cannot be opened or read.
[[nodiscard]] bool readFile(const std::string& path, std::string& out);
/// The same into bytes.
[[nodiscard]] bool readFile(const std::string& path, std::vector<uint8_t>& out);

/// Writes `bytes` to `path` through a temporary file beside it that is renamed into place, so a failed write
/// never leaves half a file. False (with the temporary removed) when it cannot be written.
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace kestrum::rt
