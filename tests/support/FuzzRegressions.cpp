/*
 * Loads a harness's kept inputs into memory, in an order independent of the file system.
 */
#include "support/FuzzRegressions.h"

#include "support/FileText.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tovrin::test {

std::vector<FuzzInput> fuzzRegressions(const std::string& harness)
{
    namespace fs = std::filesystem;
    const fs::path folder = sourceDir() / "tests" / "regressions" / harness;
    std::vector<FuzzInput> inputs;
    std::error_code ec;
    // Errors land in ec instead of being thrown, so a missing folder just gives an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        inputs.push_back({it->path().filename().string(), fileText(it->path())});
    }
    std::sort(inputs.begin(), inputs.end(), [](const FuzzInput& a, const FuzzInput& b) { return a.name < b.name; });
    // EXPECT records the failure and still returns the list.
    EXPECT_FALSE(inputs.empty()) << "no kept inputs in " << folder;
    return inputs;
}

} // namespace tovrin::test
