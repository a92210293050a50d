// Whole-file reads, shared by every layer that loads a file at once (assets, images, saves, scripts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum::rt {

/// Reads the whole file at `path` into `out`; false (and `out` untouched) when it cannot be opened or read.
[[nodiscard]] bool readFile(const std::string& path, std::string& out);
/// The same into bytes.
[[nodiscard]] bool readFile(const std::string& path, std::vector<uint8_t>& out);

} // namespace kestrum::rt
