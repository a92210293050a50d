// Where the tests find the build's outputs and the project's sources: the folders ctest names in TOVRIN_BUILD_DIR
// and TOVRIN_SOURCE_DIR, else the working folder.
#pragma once

#include <filesystem>
#include <string>

namespace tovrin::test {

std::filesystem::path buildDir();
std::filesystem::path sourceDir();

/// A fresh copy of the project's `content/` for one case of a tool's test: `content/` inside
/// buildDir()/tests/`area`/`caseName` (its spaces as dashes), emptied first. Returns that case folder.
std::filesystem::path freshContentCopy(const std::string& area, std::string caseName);
/// A case name as a test parameter's name: every character but letters and digits as '_'.
std::string parameterName(std::string caseName);

} // namespace tovrin::test
