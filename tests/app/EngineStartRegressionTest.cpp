// The inputs that once crashed the engine-start fuzz harness, replayed on the real program: an input's first byte
// picks one of the game-data and tile files (its index, modulo their number, in the byte order of the names) and
// the rest replaces it. The program must then play and end, or end in its "Error" exit: never by a signal.
#include "support/FuzzRegressions.h"
#include "support/ShellRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> dataFiles(const fs::path& bin)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(bin / "assets/data")) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".zrb" || ext == ".scn") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A game folder of links to the built one, so that one file can be replaced.
void linkGame(const fs::path& from, const fs::path& to)
{
    for (const char* part : {"assets", "config", "manifest"}) {
        for (const auto& entry : fs::recursive_directory_iterator(from / part)) {
            const fs::path target = to / fs::relative(entry.path(), from);
            if (entry.is_directory()) {
                fs::create_directories(target);
            } else {
                fs::create_directories(target.parent_path());
                fs::create_symlink(entry.path(), target);
            }
        }
    }
}

} // namespace

TEST(EngineStartRegressions, DamagedGameDataEndsInAnErrorExitOrACleanRun)
{
    const fs::path bin(TOVRIN_BIN);
    const std::vector<std::string> names = dataFiles(bin);
    ASSERT_FALSE(names.empty());
    const fs::path dir = fs::temp_directory_path() / ("tovrin-engine-start-" + std::to_string(getpid()));
    for (const tovrin::test::FuzzInput& input : tovrin::test::fuzzRegressions("engine_start")) {
        if (input.bytes.empty()) {
            continue;
        }
        const std::string& name = names[static_cast<unsigned char>(input.bytes[0]) % names.size()];
        SCOPED_TRACE(input.name + " as " + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        linkGame(bin, dir);
        const fs::path file = dir / "assets/data" / name;
        fs::remove(file);
        std::ofstream(file, std::ios::binary) << input.bytes.substr(1);
        const tovrin::test::ShellRun run =
            tovrin::test::runShell("XDG_DATA_HOME='" + (dir / "data").string() + "' '" + TOVRIN_EXE +
                                   "' --headless --frame-ms 16 --frames 3 --seed 1 --root '" + dir.string() + "/'");
        const int code = run.exitCode();
        EXPECT_TRUE(code == 0 || code == 255) << "exit " << code << ", status " << run.status << "\n" << run.output;
    }
    fs::remove_all(dir);
}
