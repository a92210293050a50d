// Where the tests find the build's outputs and the project's sources: the folders ctest names in TOVRIN_BUILD_DIR
// and TOVRIN_SOURCE_DIR, else the working folder.
#pragma once

#include <filesystem>

namespace tovrin::test {

std::filesystem::path buildDir();
std::filesystem::path sourceDir();

} // namespace tovrin::test
