// Asset names from game data and behaviours reach only files below the root; the manifest alone may point
// elsewhere.
#include "platform/app/Assets.h"
#include "platform/app/AssetLibrary.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using kestrum::app::Assets;

TEST(Assets, NamesThatLeadOutOfTheRootOrAreCutShortReadNothing)
{
    const fs::path dir = fs::temp_directory_path() / ("tovrin-assets-" + std::to_string(::getpid()));
    const fs::path root = dir / "root";
    fs::create_directories(root / "assets");
    fs::create_directories(root / "manifest");
    std::ofstream(root / "assets" / "a.txt") << "inside";
    std::ofstream(dir / "secret.txt") << "outside";
    const std::string secret = (dir / "secret.txt").string();
    std::ofstream(root / "manifest" / "default.json")
        << R"({"assets": [{"id": "listed", "path": ")" << secret << R"("}]})";
    Assets::reset();
    Assets::defaultRootPath = root.string() + "/";
    Assets::libraryPaths["default"] = (root / "manifest" / "default.json").string();

    const std::string outside[] = {"../secret.txt", "assets/../../secret.txt", "..", secret,
                                   std::string("assets/a.txt\0.png", 17)};
    // Without a library and with one, unlisted names resolve the same way.
    for (bool withLibrary : {false, true}) {
        if (withLibrary) {
            std::string error;
            ASSERT_NE(Assets::loadLibrary("default", error), nullptr) << error;
        }
        std::string bytes;
        EXPECT_TRUE(Assets::getBytes("assets/a.txt", bytes));
        EXPECT_EQ(bytes, "inside");
        for (const std::string& name : outside) {
            tovrin::test::LogCapture log;
            bytes = "untouched";
            EXPECT_FALSE(Assets::getBytes(name, bytes)) << name << " with library " << withLibrary;
            EXPECT_EQ(bytes, "untouched") << name;
            EXPECT_FALSE(Assets::exists(name)) << name;
            EXPECT_EQ(Assets::getPath(name), "") << name;
            EXPECT_TRUE(log.contains("names no file below the asset folder")) << name;
        }
    }
    // A path the manifest lists is the program's own and is read where it points.
    std::string bytes;
    EXPECT_TRUE(Assets::getBytes("listed", bytes));
    EXPECT_EQ(bytes, "outside");
    Assets::reset();
    Assets::defaultRootPath.clear();
    fs::remove_all(dir);
}
