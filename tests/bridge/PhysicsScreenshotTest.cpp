// The program itself, run headless, on scene 0 in normal physics with a ball and coins dropped into it: after a
// few seconds the player and the coins stand on the floor.
#include "support/GoldenImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

int run(const std::string& command)
{
    const int status = std::system((command + " > /dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A placed actor of scene 0's play layers (layer 8 holds the player).
nlohmann::ordered_json instance(int aid, int type, int x, int y)
{
    return {{"aid", aid},    {"id", type},       {"name", ""},          {"x", x},
            {"y", y},        {"z", 8},           {"angle", 0.0},        {"scaleX", 1.0},
            {"scaleY", 1.0}, {"groupID", -1000}, {"customized", false}, {"snippets", nlohmann::ordered_json::array()}};
}

} // namespace

TEST(PhysicsScreenshot, ThePlayerAndTheCoinsComeToRestOnTheFloorOfSceneZero)
{
    const fs::path dir = fs::temp_directory_path() / ("tovrin-physics-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The game's own content, its images and sounds, with three coins high above the floor and the ball.
    fs::copy(TOVRIN_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
    fs::copy(fs::path(TOVRIN_BIN_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
    const fs::path scenePath = dir / "content" / "data" / "scene-0.json";
    nlohmann::ordered_json scene;
    {
        std::ifstream in(scenePath);
        in >> scene;
    }
    auto& instances = scene["actorInstances"];
    instances.push_back(instance(101, 26, 420, 380));
    instances.push_back(instance(102, 26, 520, 250));
    instances.push_back(instance(103, 26, 780, 330));
    instances.push_back(instance(104, 0, 940, 420));
    {
        std::ofstream out(scenePath);
        out << scene.dump(2);
    }
    const std::string zrbc = "\"" + std::string(ZRBC_EXE) + "\"";
    ASSERT_EQ(run(zrbc + " --content \"" + (dir / "content").string() + "\" --out \"" + dir.string() + "\""), 0);
    ASSERT_EQ(run(zrbc + " --out \"" + dir.string() + "\" --manifest"), 0);

    // 400 frames of 16 ms: six and a half seconds of play, saved in the run's own folder: the game saves as it
    // plays, and the user's save is neither read nor overwritten.
    const fs::path shot = dir / "shot.png";
    ASSERT_EQ(run("XDG_DATA_HOME=\"" + dir.string() + "\" \"" + std::string(TOVRIN_EXE) + "\" --root \"" +
                  dir.string() + "/\" --headless --seed 7 --frames 400 --frame-ms 16 --screenshot \"" + shot.string() +
                  "\""),
              0);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    const bool read = tovrin::test::readPng(shot.string(), pixels, width, height);
    fs::remove_all(dir);
    ASSERT_TRUE(read) << "no readable screenshot at " << shot;
    EXPECT_TRUE(tovrin::test::matchesGolden("bridge/scene0_physics", pixels, width, height,
                                            {.channelTolerance = 8, .allowedFraction = 0.002}));
}
