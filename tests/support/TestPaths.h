// Where the tests find the build's outputs and the project's sources: the folders named in TOVRIN_BUILD_DIR and
// TOVRIN_SOURCE_DIR (ctest sets both), else the build folder the tests were compiled in and the sources it was
// configured from, so that a test program run by hand finds them too.
#pragma once

#include <filesystem>
#include <string>

namespace tovrin::test {

std::filesystem::path buildDir();
std::filesystem::path sourceDir();
/// The game's compiled content, buildDir()/bin (it need not exist).
std::filesystem::path compiledContentDir();
/// Whether the compiled content is there; when it is not, `why` says what to build or set.
bool hasCompiledContent(std::string& why);

/// A fresh copy of the project's `content/` for one case of a tool's test: `content/` inside
/// buildDir()/tests/`area`/`caseName` (its spaces as dashes), emptied first. Returns that case folder.
std::filesystem::path freshContentCopy(const std::string& area, std::string caseName);
/// A case name as a test parameter's name: every character but letters and digits as '_'.
std::string parameterName(std::string caseName);

} // namespace tovrin::test
