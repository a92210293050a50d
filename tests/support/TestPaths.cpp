#include "support/TestPaths.h"

#include <algorithm>
#include <cctype>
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

std::filesystem::path freshContentCopy(const std::string& area, std::string caseName)
{
    namespace fs = std::filesystem;
    std::replace(caseName.begin(), caseName.end(), ' ', '-');
    const fs::path dir = buildDir() / "tests" / area / caseName;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(sourceDir() / "content", dir / "content", fs::copy_options::recursive);
    return dir;
}

std::string parameterName(std::string caseName)
{
    for (char& c : caseName) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return caseName;
}

} // namespace tovrin::test
