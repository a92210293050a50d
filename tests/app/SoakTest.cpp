// The real program, headless, under random scripted input: the short form of the soak (make soak runs the full
// one) through the same script, and a replay of one script of random play twice, which must give the same last
// frame and the same save; and inputgen, which makes the scripts, on a configuration it cannot use.
#include "platform/runtime/DynamicJson.h"
#include "support/FileText.h"
#include "support/ShellRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

using tovrin::test::fileText;
using tovrin::test::runShell;
using tovrin::test::ShellRun;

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

// inputgen on a configuration it cannot use: a clear message that names the file, and no script.
TEST(InputgenTest, AConfigurationItCannotUseIsNamedInTheError)
{
    const fs::path dir = fs::temp_directory_path() / ("tovrin-inputgen-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::pair<const char*, std::string> cases[] = {
        {"malformed", "{\"keys\": "},
        {"tooDeep", std::string(300, '[') + std::string(300, ']')},
        {"noControls", "{\"keys\": {\"left\": []}}"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const fs::path config = dir / (std::string(name) + ".json");
        std::FILE* f = std::fopen(config.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        const fs::path out = dir / (std::string(name) + ".txt");
        const ShellRun made = runShell(std::string(TOVRIN_BIN) + "/inputgen --config " + config.string() +
                                       " --frames 10 --out " + out.string());
        EXPECT_EQ(made.exitCode(), 1) << made.output;
        EXPECT_NE(made.output.find("inputgen: " + config.string()), std::string::npos) << made.output;
        EXPECT_FALSE(fs::exists(out));
    }
    fs::remove_all(dir);
}

// One script of random play (inputgen --play: a walk to the ball, steps both ways, swings and jumps), played twice
// from an empty save folder with the same seed and frame time. The play reaches the ball: the save it leaves holds
// hits, a distance and the money they earned. Both runs leave the same save, byte for byte, and the same last
// frame; the hashes of both are printed.
TEST(ReplayTest, TheSameSeedFrameTimeAndInputGiveTheSameFrameAndSave)
{
    const fs::path work = fs::temp_directory_path() / ("tovrin-replay-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string bin = TOVRIN_BIN;
    const std::string frames = "450";
    const std::string input = (work / "input.txt").string();
    const ShellRun made = runShell(bin + "/inputgen --config " + bin + "/config/game-config.json --play --frames " +
                                   frames + " --seed 1 --out " + input);
    ASSERT_TRUE(made.ok()) << made.output;

    struct Play {
        std::string screenshot;
        std::map<std::string, std::string> saves; // path under the save folder -> bytes
    };
    auto play = [&](int n) {
        const fs::path data = work / ("data-" + std::to_string(n));
        const fs::path shot = work / ("last-" + std::to_string(n) + ".png");
        const ShellRun run =
            runShell("XDG_DATA_HOME=" + data.string() + " " + TOVRIN_EXE + " --headless --frames " + frames +
                     " --frame-ms 16 --seed 5 --input " + input + " --screenshot " + shot.string());
        EXPECT_TRUE(run.ok()) << run.output;
        Play result;
        result.screenshot = fileText(shot);
        if (fs::exists(data)) {
            // A lock file names the process that held the save: no part of the game's state.
            for (const auto& entry : fs::recursive_directory_iterator(data)) {
                if (entry.is_regular_file() && entry.path().extension() != ".lock") {
                    result.saves[fs::relative(entry.path(), data).string()] = fileText(entry.path());
                }
            }
        }
        return result;
    };
    const Play first = play(1);
    const Play second = play(2);
    ASSERT_FALSE(first.screenshot.empty());

    // What the game kept of the run.
    const auto save = first.saves.find("tovrin/mySave.json");
    ASSERT_NE(save, first.saves.end()) << "the play left no save";
    const kestrum::rt::Dynamic fields = kestrum::rt::parseJson(save->second);
    auto field = [&](const char* name) { return fields.member(name).toFloat(); };
    std::printf("replay: %g hits, record distance %g, money %g with %g owed in coins\n", field("totalHits"),
                field("recordDistance"), field("money"), field("coinsOwed"));
    EXPECT_GT(field("totalHits"), 0) << "the random play never hit the ball (its walk or swings no longer meet it)";
    EXPECT_GT(field("money") + field("coinsOwed"), 0) << "the hits earned nothing";

    auto stateHash = [](const Play& p) {
        std::string all;
        for (const auto& [path, bytes] : p.saves) {
            all += path + '\0' + bytes + '\0';
        }
        return hashText(all);
    };
    std::printf("replay: final state %s / %s; last frame %s / %s\n", stateHash(first).c_str(),
                stateHash(second).c_str(), hashText(first.screenshot).c_str(), hashText(second.screenshot).c_str());
    EXPECT_EQ(first.saves, second.saves);
    EXPECT_EQ(hashText(first.screenshot), hashText(second.screenshot));
    fs::remove_all(work);
}

} // namespace
