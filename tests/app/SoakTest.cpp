// The real program, headless, under random scripted input: the short form of the soak (make soak runs the full
// one) through the same script, and a replay of one play script twice, which must give the same last frame and
// the same save.
#include "support/ShellRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using tovrin::test::runShell;
using tovrin::test::ShellRun;

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// FNV-1a, printed in hex: enough to tell two runs apart in the log.
std::string hashText(const std::string& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h = (h ^ c) * 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

TEST(SoakTest, AShortRandomRunEndsCleanlyQuietAndSmall)
{
    // Under the sanitizers every block carries its shadow and guards: the size limit allows for them.
    const int maxRssMb = TOVRIN_SANITIZED ? 1500 : 400;
    const ShellRun run = runShell("SOAK_FRAMES=2000 SOAK_SEED=11 SOAK_BIN_DIR=" + std::string(TOVRIN_BIN) +
                                  " SOAK_MAX_RSS_MB=" + std::to_string(maxRssMb) + " bash " + TOVRIN_SOAK_SCRIPT);
    std::printf("%s", run.output.c_str());
    EXPECT_TRUE(run.ok()) << run.output;
    EXPECT_NE(run.output.find("resident size start"), std::string::npos) << run.output;
}

// One play script of random input, played twice from an empty save folder with the same seed and frame time:
// the last frames are the same picture and the saves left behind the same bytes.
TEST(ReplayTest, TheSameSeedFrameTimeAndInputGiveTheSameFrameAndSave)
{
    const fs::path work = fs::temp_directory_path() / ("tovrin-replay-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string bin = TOVRIN_BIN;
    const std::string input = (work / "input.txt").string();
    const ShellRun made =
        runShell(bin + "/inputgen --config " + bin + "/config/game-config.json --frames 300 --seed 5 --out " + input);
    ASSERT_TRUE(made.ok()) << made.output;

    struct Play {
        std::string screenshot;
        std::map<std::string, std::string> saves; // path under the save folder -> bytes
    };
    auto play = [&](int n) {
        const fs::path data = work / ("data-" + std::to_string(n));
        const fs::path shot = work / ("last-" + std::to_string(n) + ".png");
        const ShellRun run = runShell("XDG_DATA_HOME=" + data.string() + " " + TOVRIN_EXE +
                                      " --headless --frames 300 --frame-ms 10 --seed 5 --input " + input +
                                      " --screenshot " + shot.string());
        EXPECT_TRUE(run.ok()) << run.output;
        Play result;
        result.screenshot = readBytes(shot);
        if (fs::exists(data)) {
            for (const auto& entry : fs::recursive_directory_iterator(data)) {
                if (entry.is_regular_file()) {
                    result.saves[fs::relative(entry.path(), data).string()] = readBytes(entry.path());
                }
            }
        }
        return result;
    };
    const Play first = play(1);
    const Play second = play(2);
    ASSERT_FALSE(first.screenshot.empty());
    std::string saves;
    for (const auto& [path, bytes] : first.saves) {
        saves += path + "=" + hashText(bytes) + " ";
    }
    std::printf("replay: last frame %s / %s; saves %s\n", hashText(first.screenshot).c_str(),
                hashText(second.screenshot).c_str(), saves.empty() ? "(none written)" : saves.c_str());
    EXPECT_EQ(hashText(first.screenshot), hashText(second.screenshot));
    EXPECT_EQ(first.saves, second.saves);
    fs::remove_all(work);
}

} // namespace
