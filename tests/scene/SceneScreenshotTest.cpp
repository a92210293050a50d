// The program itself, run headless from its build folder, shows the authored first scene.
#include "platform/display/BitmapData.h"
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
    const std::string command = "cd \"" + std::string(TOVRIN_BIN_DIR) + "\" && \"" + std::string(TOVRIN_EXE) +
                                "\" --headless --seed 7 --frames 30 --frame-ms 16 --screenshot \"" + shot.string() +
                                "\" > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::string error;
    auto image = kestrum::display::BitmapData::fromFile(shot.string(), &error);
    fs::remove(shot);
    ASSERT_NE(image, nullptr) << error;
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(image->width()) * image->height());
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            pixels.push_back(image->getPixel32(x, y));
        }
    }
    EXPECT_TRUE(tovrin::test::matchesGolden("scene/scene0", pixels, image->width(), image->height(),
                                            {.channelTolerance = 8, .allowedFraction = 0.002}));
}
