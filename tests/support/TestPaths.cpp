/*
 * Derives the test folders from a build root and a source root, and prepares per-case copies of
 * the content and names that gtest accepts.
 */
#include "support/TestPaths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tovrin::test {

namespace {

std::filesystem::path folderOf(const char* variable, const char* builtIn)
{
    const char* folder = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    return folder && *folder ? std::filesystem::path(folder) : std::filesystem::path(builtIn);
}

} // namespace

std::filesystem::path buildDir()
{
    return folderOf("TOVRIN_BUILD_DIR", TOVRIN_TEST_BUILD_DIR);
}

std::filesystem::path sourceDir()
{
    return folderOf("TOVRIN_SOURCE_DIR", TOVRIN_TEST_SOURCE_DIR);
}

std::filesystem::path compiledContentDir()
{
    return buildDir() / "bin";
}

bool hasCompiledContent(std::string& why)
{
    // This one file stands for the whole compiled content; the others are not checked.
    const std::filesystem::path game = compiledContentDir() / "assets/data/game.zrb";
    if (std::filesystem::exists(game)) {
        return true;
    }
    why = "no compiled content: " + game.string() +
          " is missing; build the target `content`, or set TOVRIN_BUILD_DIR to the build folder that holds it";
    return false;
}

std::filesystem::path freshContentCopy(const std::string& area, std::string caseName)
{
    namespace fs = std::filesystem;
    std::replace(caseName.begin(), caseName.end(), ' ', '-');
    const fs::path dir = buildDir() / "tests" / area / caseName;
    // Wipes what an earlier run left. Two cases in one area need different names after the dash
    // replacement: "a b" and "a-b" share a folder.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(sourceDir() / "content", dir / "content", fs::copy_options::recursive);
    return dir;
}

// "Quad.easeIn" becomes "Quad_easeIn". Names that differ only in punctuation become equal, while
// gtest needs unique ones.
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
