// Shared set-up of the fuzz harnesses: the generated game folder they read real content from, a quiet trace
// sink, and a scratch folder in memory-backed storage. Lifetime: process-wide, made on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovrin::fuzz {

/// The generated game folder (assets/, config/, manifest/), ending in "/": $TOVRIN_FUZZ_ROOT, else the bin/
/// folder beside the harness's own folder (build-fuzz/bin/).
const std::string& gameRoot();

/// Sends traces nowhere (they are still formatted, so their code runs), unless $TOVRIN_FUZZ_TRACE is set.
void quietTraces();

/// A private folder for files a harness must write, removed at exit; ends in "/".
const std::string& scratchFolder();

/// A private copy of the generated game folder whose files are links to the real ones, made once under the scratch
/// folder as `name`/ (ends in "/"); a harness writes the file it fuzzes there with `writeFile`, replacing the link.
const std::string& mirrorGameRoot(const std::string& name);

/// Writes `size` bytes to the file `path` (replacing it).
void writeFile(const std::string& path, const uint8_t* data, std::size_t size);

/// The fuzzer's bytes as text.
inline std::string_view asText(const uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace tovrin::fuzz
