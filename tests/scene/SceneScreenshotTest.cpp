// The program itself, run headless from its build folder, shows the authored first scene.
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(SceneScreenshot, TheProgramShowsTheFirstScene)
{
    const fs::path shot = fs::temp_directory_path() / ("tovrin-scene-" + std::to_string(::getpid()) + ".png");
    // A save folder of its own: the first scene shows what a save holds (the player's facing, the money), and the
    // player's own save is neither read nor written.
    const fs::path data = fs::temp_directory_path() / ("tovrin-scene-data-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const std::string command = "cd \"" + std::string(TOVRIN_BIN_DIR) + "\" && XDG_DATA_HOME=\"" + data.string() +
                                "\" \"" + std::string(TOVRIN_EXE) +
                                "\" --headless --seed 7 --frames 30 --frame-ms 16 --screenshot \"" + shot.string() +
                                "\" > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    fs::remove_all(data);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    const bool read = tovrin::test::readPng(shot.string(), pixels, width, height);
    fs::remove(shot);
    ASSERT_TRUE(read) << "no readable screenshot at " << shot;
    EXPECT_TRUE(tovrin::test::matchesGolden("scene/scene0", pixels, width, height,
                                            {.channelTolerance = 8, .allowedFraction = 0.002}));
}
