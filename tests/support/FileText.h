// A whole file's text for tests that look at what was written. Lifetime: a free function, nothing kept.
#pragma once

#include <filesystem>
#include <string>

namespace tovrin::test {

/// The bytes of the file at `path`, or "" when there is none or it cannot be read (a test then fails on the
/// text it expected, not on the read).
std::string fileText(const std::filesystem::path& path);

} // namespace tovrin::test
