// The program itself, run headless on a small simple-physics scene compiled by zrbc from this area's content:
// two crates fall, one onto tiles and one onto a platform of the terrain group, stop and stay. The positions
// are read from the program's screenshot, where every actor is a box of its own flat colour.
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

using kestrum::display::BitmapData;

constexpr uint32_t BLUE = 0xFF2040E0, GREEN = 0xFF20C040, RED = 0xFFD03020, GREY = 0xFF808080;

/// A box of `argb` pixels, as found in a screenshot.
struct Box {
    int left, top, right, bottom; // right and bottom exclusive
};

int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writePng(const fs::path& path, int w, int h, uint32_t argb)
{
    fs::create_directories(path.parent_path());
    const std::vector<uint8_t> bytes = BitmapData(w, h, true, argb).encodePng();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// The bounding box of the pixels of one colour, or none.
std::optional<Box> find(const BitmapData& image, uint32_t argb)
{
    std::optional<Box> box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.getPixel32(x, y) != argb) {
                continue;
            }
            if (!box) {
                box = Box{x, y, x + 1, y + 1};
            }
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x + 1);
            box->bottom = std::max(box->bottom, y + 1);
        }
    }
    return box;
}

class SimplePhysicsProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("tovrin-simple-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        bin = dir / "bin";
        ASSERT_EQ(run("\"" + std::string(ZRBC_EXE) + "\" --content \"" + COLLISION_CONTENT_DIR + "\" --out \"" +
                      bin.string() + "\" > /dev/null"),
                  0);
        const fs::path graphics = bin / "assets/graphics/1x";
        writePng(graphics / "sprite-2-0.png", 16, 16, BLUE);
        writePng(graphics / "sprite-4-0.png", 16, 16, GREEN);
        writePng(graphics / "sprite-6-0.png", 96, 16, RED);
        writePng(graphics / "tileset-7.png", 16, 16, GREY);
        ASSERT_EQ(run("\"" + std::string(ZRBC_EXE) + "\" --out \"" + bin.string() + "\" --manifest > /dev/null"), 0);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// The last frame after `frames` frames of 20 ms.
    std::shared_ptr<BitmapData> shot(int frames)
    {
        const fs::path file = dir / ("shot-" + std::to_string(frames) + ".png");
        const std::string command = "\"" + std::string(TOVRIN_EXE) + "\" --headless --root \"" + bin.string() +
                                    "\" --frames " + std::to_string(frames) + " --frame-ms 20 --screenshot \"" +
                                    file.string() + "\" > \"" + (dir / "out.txt").string() + "\" 2>&1";
        EXPECT_EQ(run(command), 0) << command;
        std::string error;
        auto image = BitmapData::fromFile(file.string(), &error);
        EXPECT_NE(image, nullptr) << error;
        return image;
    }

    fs::path dir, bin;
};

TEST_F(SimplePhysicsProgram, CratesFallOntoTilesAndTerrainStopAndStay)
{
    auto early = shot(5);
    auto landed = shot(100); // 2 s: both crates have long landed
    auto later = shot(250);  // 5 s
    ASSERT_TRUE(early && landed && later);
    ASSERT_EQ(landed->width(), 320);

    const auto blueStart = find(*early, BLUE);
    ASSERT_TRUE(blueStart);
    EXPECT_LT(blueStart->top, 60) << "the blue crate starts high";

    for (const auto* image : {landed.get(), later.get()}) {
        const auto blue = find(*image, BLUE), green = find(*image, GREEN), red = find(*image, RED),
                   grey = find(*image, GREY);
        ASSERT_TRUE(blue && green && red && grey);
        // The blue crate stands on the tiles (their top at y 208), where it fell.
        EXPECT_EQ(blue->left, 40);
        EXPECT_EQ(blue->top, 192);
        EXPECT_EQ(blue->bottom, grey->top);
        // The green crate stands on the platform (its top at y 160), which stays where it was placed.
        EXPECT_EQ(red->left, 200);
        EXPECT_EQ(red->top, 160);
        EXPECT_EQ(green->left, 232);
        EXPECT_EQ(green->top, 144);
        EXPECT_EQ(green->bottom, red->top);
        EXPECT_EQ(grey->top, 208);
        EXPECT_EQ(grey->right, 160);
    }
}

} // namespace
