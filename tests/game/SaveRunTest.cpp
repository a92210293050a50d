// The save through the real program: a run writes "mySave", the next run starts from it, a damaged save starts a
// fresh game (a field the game refuses keeps the game's value) and is kept aside.
#include "platform/runtime/DynamicJson.h"
#include "support/FileText.h"
#include "support/KillDuringWrite.h"
#include "support/TestPaths.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using kestrum::rt::Dynamic;
using tovrin::test::fileText;

namespace {

class SaveRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(tovrin::test::hasCompiledContent(why)) << why;
        bin = tovrin::test::compiledContentDir();
        data = fs::temp_directory_path() / ("tovrin-saverun-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data);
        fs::create_directories(data / "tovrin");
    }
    void TearDown() override
    {
        if (!data.empty()) {
            fs::remove_all(data);
        }
    }

    /// Runs the program headless for `frames` frames of 16 ms; its output, or "exit N" on a failure. `before` runs
    /// in the shell first (limits for the program); `root` is where it reads its assets and configuration.
    std::string run(int frames, const std::string& extra = {}, const std::string& before = {},
                    const fs::path& root = {})
    {
        const std::string command = before + "XDG_DATA_HOME=" + data.string() + " " + TOVRIN_EXE +
                                    " --headless --frame-ms 16 --frames " + std::to_string(frames) + " --root " +
                                    (root.empty() ? bin : root).string() + " " + extra + " 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            return "no process";
        }
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            output.append(buffer.data(), n);
        }
        const int status = pclose(pipe);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            output += "\nexit " + std::to_string(status);
        }
        return output;
    }

    fs::path save() const { return data / "tovrin" / "mySave.json"; }
    Dynamic saved() const { return kestrum::rt::parseJson(fileText(save())); }

    fs::path bin;
    fs::path data;
};

} // namespace

TEST_F(SaveRun, MoneyRecordsAndEquipmentSurviveARestart)
{
    // A second after the scene starts the game saves (the money counter was drawn).
    std::string out = run(90);
    ASSERT_TRUE(fs::exists(save())) << out;
    EXPECT_EQ(saved().member("money").toFloat(), 0);

    Dynamic game = saved();
    game.asMap()->set("money", Dynamic(4321));
    game.asMap()->set("recordDistance", Dynamic(77.5));
    game.asMap()->set("hitStreak", Dynamic(9));
    kestrum::rt::DynamicList bought{Dynamic("slugger"), Dynamic("bouncy ball"), Dynamic("crimson scarf"),
                                    Dynamic("heavy ball")};
    game.asMap()->set("boughtItems", Dynamic::list(bought));
    kestrum::rt::DynamicList worn{Dynamic("slugger"), Dynamic("heavy ball"), Dynamic("crimson scarf")};
    game.asMap()->set("equippedItems", Dynamic::list(worn));
    std::ofstream(save()) << kestrum::rt::toJson(game).dump();

    out = run(90);
    EXPECT_EQ(out.find("exit"), std::string::npos) << out;
    const Dynamic after = saved();
    EXPECT_EQ(after.member("money").toFloat(), 4321);
    EXPECT_EQ(after.member("recordDistance").toFloat(), 77.5);
    EXPECT_EQ(after.member("hitStreak").toFloat(), 0) << "a run's streak starts again";
    EXPECT_EQ(after.member("equippedItems").asList()->at(1).toString(), "heavy ball");
    EXPECT_EQ(after.member("boughtItems").asList()->size(), 4u);
    // No temporary of the atomic write is left behind.
    for (const auto& entry : fs::directory_iterator(data / "tovrin")) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
    }
}

// A save a later version of the game wrote, with fields of its own among the game's: played on here, it goes back
// to that version with those fields where and as they were (whole numbers past 32 bits too), and the game's own
// progress loaded. What this version then writes reads back and is written again unchanged.
TEST_F(SaveRun, ASaveOfALaterVersionKeepsItsFieldsWhereAndAsTheyWere)
{
    const std::vector<std::pair<std::string, std::string>> later = {
        {"laterFirst", R"({"seen":[1,2],"at":1766025600123})"},
        {"laterId", "9007199254740993"},
        {"laterCount", "3000000000"},
        {"laterText", R"("tr\u00e8s")"},
    };
    std::ofstream(save()) << "{\"" << later[0].first << "\": " << later[0].second
                          << ", \"money\": 4321, \"recordHitStreak\": 7, \"" << later[1].first
                          << "\": " << later[1].second << ", \"boughtItems\": [\"slugger\", \"bouncy ball\", "
                          << "\"crimson scarf\", \"heavy ball\"], \"" << later[2].first << "\": " << later[2].second
                          << ", \"" << later[3].first << "\": " << later[3].second << "}";

    std::string out = run(90);
    EXPECT_EQ(out.find("exit"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(save().string() + ".damaged")) << "nothing in it was refused";
    const nlohmann::ordered_json written = nlohmann::ordered_json::parse(fileText(save()));
    std::vector<std::string> names;
    for (const auto& [key, value] : written.items()) {
        names.push_back(key);
    }
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 8),
              (std::vector<std::string>{"laterFirst", "money", "recordHitStreak", "laterId", "boughtItems",
                                        "laterCount", "laterText", names[7]}))
        << "the fields read keep their places, the game's others follow";
    for (const auto& [name, json] : later) {
        EXPECT_EQ(written[name].dump(), nlohmann::ordered_json::parse(json).dump()) << name;
    }
    EXPECT_EQ(written["money"], 4321);
    EXPECT_EQ(written["recordHitStreak"], 7);
    EXPECT_EQ(written["boughtItems"].size(), 4u);

    const std::string first = fileText(save());
    out = run(90);
    EXPECT_EQ(fileText(save()), first) << out;
}

TEST_F(SaveRun, ADamagedSaveStartsAFreshGameAndIsKeptAside)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"money": 12)", "a fresh game starts"},
        {R"({"money": {"a": 1}})", "the field money holds"},
        {std::string("\x89PNG\r\n\x1a\n\0\0 no save at all", 25), "a fresh game starts"},
    };
    for (const auto& [text, said] : cases) {
        SCOPED_TRACE(text);
        std::ofstream(save(), std::ios::binary | std::ios::trunc) << text;
        const std::string out = run(90);
        EXPECT_NE(out.find(said), std::string::npos) << out;
        EXPECT_EQ(fileText(save().string() + ".damaged"), text);
        EXPECT_EQ(saved().member("money").toFloat(), 0);
        fs::remove(save().string() + ".damaged");
    }
}

// A save its owner may not read (mode 000; the superuser runs the program held to file modes, having given up its
// power over them) is left whole: the game says it cannot be read and plays on without saving, and its saves,
// a second after the start, write nothing over it.
TEST_F(SaveRun, ASaveThatCannotBeReadIsLeftWholeAndTheGamePlaysWithoutSaving)
{
    const std::string game = R"({"money": 4321, "boughtItems": ["slugger", "bouncy ball", "crimson scarf", )"
                             R"("heavy ball"], "recordDistance": 77.5})";
    std::ofstream(save()) << game;
    fs::permissions(save(), fs::perms::none);
    const fs::path output = data / "output.txt";
    const int held = tovrin::test::runHeldToFileModes([&] {
        std::ofstream(output) << run(90);
        return 0;
    });
    fs::permissions(save(), fs::perms::owner_read | fs::perms::owner_write);
    if (held < 0) {
        GTEST_SKIP() << "cannot give up the power over file modes here";
    }
    const std::string out = fileText(output);
    EXPECT_EQ(out.find("exit"), std::string::npos) << out;
    EXPECT_NE(out.find("cannot be read"), std::string::npos) << out;
    EXPECT_NE(out.find("plays on without saving"), std::string::npos) << out;
    EXPECT_EQ(fileText(save()), game);
    EXPECT_FALSE(fs::exists(save().string() + ".damaged"));
}

// Two copies of the game on one save: the first holds it; the second, started while the first plays, says so once
// and plays without saving (its change of an option is not written over the first's save). The first copy's lock goes
// with it, however it ends: after it is killed the next copy saves as usual.
TEST_F(SaveRun, ASecondCopyOnOneSavePlaysWithoutSavingAndTheFirstKeepsIt)
{
    const std::string game = R"({"money": 4321, "optionTrail": true})";
    std::ofstream(save()) << game;
    const std::string firstLog = (data / "first.txt").string();
    const std::string command = "exec env XDG_DATA_HOME=" + data.string() + " " + TOVRIN_EXE +
                                " --headless --frame-ms 16 --frames 1000000 --root " + bin.string() + " > " + firstLog +
                                " 2>&1";
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t first = -1;
    ASSERT_EQ(posix_spawn(&first, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    struct Ending {
        pid_t& pid;
        void kill()
        {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                pid = -1;
            }
        }
        ~Ending() { kill(); }
    } ending{first};
    // The first copy plays: it has saved, a second after its start. It holds the save: its process id is in the
    // lock file.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (fileText(save()) == game) {
        ASSERT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first copy ended: " << fileText(firstLog);
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the first copy never saved";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(fileText(save().string() + ".lock"), std::to_string(first) + "\n");

    // The second copy clicks the ball-trail option off, which is saved at once, and saves a second after its start.
    std::ofstream(data / "pause.txt") << tovrin::test::fileText(fs::path(TOVRIN_SOURCE) /
                                                                "tests/game/scripts/pause.txt");
    std::string out = run(160, "--input " + (data / "pause.txt").string());
    EXPECT_EQ(out.find("exit"), std::string::npos) << out;
    EXPECT_NE(out.find("in use by another copy of the game (process " + std::to_string(first) + ")"), std::string::npos)
        << out;
    EXPECT_NE(out.find("plays on without saving"), std::string::npos) << out;
    // Said once, at the start: the option's save and the save a second later add nothing.
    EXPECT_EQ(out.find("plays on without saving"), out.rfind("plays on without saving")) << out;
    EXPECT_EQ(out.find("Failed to flush save file"), std::string::npos) << out;
    ASSERT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first copy ended before the second: " << fileText(firstLog);
    EXPECT_TRUE(saved().member("optionTrail").toBool()) << "the second copy saved over the first";
    EXPECT_EQ(saved().member("money").toFloat(), 4321);
    EXPECT_EQ(fileText(firstLog).find("in use"), std::string::npos) << fileText(firstLog);

    ending.kill();
    std::ofstream(save()) << game;
    out = run(90);
    EXPECT_EQ(out.find("in use"), std::string::npos) << out;
    EXPECT_NE(fileText(save()), game) << "the copy after a killed one did not save";
    EXPECT_EQ(saved().member("money").toFloat(), 4321);
}

// A save that fails is said in every configuration, a release one too, whose traces are off: here the disk is full
// (the shell lets the program's files grow to nothing). The save on disk stays whole.
TEST_F(SaveRun, AFailedSaveIsSaidInAReleaseConfigurationToo)
{
    const fs::path release = data / "release";
    fs::create_directories(release / "config");
    for (const char* folder : {"assets", "manifest"}) {
        fs::create_directory_symlink(bin / folder, release / folder);
    }
    auto config = nlohmann::ordered_json::parse(fileText(bin / "config" / "game-config.json"));
    config["releaseMode"] = true;
    std::ofstream(release / "config" / "game-config.json") << config.dump(1);

    const std::string game = R"({"money": 4321})";
    std::ofstream(save()) << game;
    const std::string out = run(90, {}, "trap '' XFSZ; ulimit -f 0; ", release);
    EXPECT_EQ(out.find("exit"), std::string::npos) << out;
    EXPECT_NE(out.find("Failed to flush save file"), std::string::npos) << out;
    EXPECT_NE(out.find("File too large"), std::string::npos) << out;
    EXPECT_EQ(fileText(save()), game);
}
