// The save through the real program: a run writes "mySave", the next run starts from it, a damaged save starts a
// fresh game (a field the game refuses keeps the game's value) and is kept aside.
#include "platform/runtime/DynamicJson.h"
#include "support/FileText.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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
        const char* build = std::getenv("TOVRIN_BUILD_DIR");
        if (!build || !fs::exists(fs::path(build) / "bin/assets/data/game.zrb")) {
            GTEST_SKIP() << "no compiled content";
        }
        bin = fs::path(build) / "bin";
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

    /// Runs the program headless for `frames` frames of 16 ms; its output, or "exit N" on a failure.
    std::string run(int frames, const std::string& extra = {})
    {
        const std::string command = "XDG_DATA_HOME=" + data.string() + " " + TOVRIN_EXE +
                                    " --headless --frame-ms 16 --frames " + std::to_string(frames) + " --root " +
                                    bin.string() + " " + extra + " 2>&1";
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
