#include "support/TestPaths.h"

#include <cstdlib>

namespace tovrin::test {

namespace {

std::filesystem::path folderOf(const char* variable)
{
    const char* folder = std::getenv(variable);
    return folder && *folder ? std::filesystem::path(folder) : std::filesystem::current_path();
}

} // namespace

std::filesystem::path buildDir()
{
    return folderOf("TOVRIN_BUILD_DIR");
}

std::filesystem::path sourceDir()
{
    return folderOf("TOVRIN_SOURCE_DIR");
}

} // namespace tovrin::test
