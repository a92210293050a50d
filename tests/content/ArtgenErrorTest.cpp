// artgen on sources it cannot paint from: each must fail with a message that names the file and the resource,
// never crash on an image too small for its painter or too large to make.
#include "support/ShellRun.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// artgen with `arguments`, as the build runs it.
tovrin::test::ShellRun runArtgen(const std::string& arguments)
{
    return tovrin::test::runShell((tovrin::test::buildDir() / "bin" / "artgen").string() + " " + arguments);
}

// Returns a reference into the document, so a change through it is a change to the source that
// gets written back. A missing ID throws, so a case cannot quietly run on sources it failed to
// break.
Json& resourceById(Json& resources, int id)
{
    for (Json& r : resources["resources"])
        if (r["id"] == id)
            return r;
    throw std::runtime_error("no resource " + std::to_string(id));
}

// `breakIt` receives the parsed root of `file` and edits it in place. `name` labels both the
// content copy and the test, so it should differ from case to case.
struct UnpaintableCase {
    const char* name;
    const char* file; // below content/
    std::function<void(Json&)> breakIt;
    const char* expected; // part of the message
};

// Each case spoils one value or removes one field, so the rest of the content stays as it was and
// the message can be pinned to that change. The messages quote IDs, names and sizes from the real
// content: renaming font 38 or changing the height of background 89 means editing them here.
// Tileset 88 made 100000 tiles across asks for 400000 pixels, 4 for each tile. The oversized
// font's text stops before the size, which is left unchecked.
const UnpaintableCase kUnpaintable[] = {
    {"tiles too small for the painter", "data/resources.json", [](Json& j) { resourceById(j, 88)["tileWidth"] = 0; },
     "resources.json: ZrbTileset 88 \"ground\": a painted tileset needs at least 1 x 1 tiles of 8 pixels"},
    {"tileset too wide to make", "data/resources.json", [](Json& j) { resourceById(j, 88)["across"] = 100000; },
     "resources.json: ZrbTileset 88: cannot make a 400000 x 4 image"},
    {"background too small for the painter", "data/resources.json", [](Json& j) { resourceById(j, 89)["height"] = 4; },
     "resources.json: ZrbBackground 89 \"hills\": a painted background needs at least 8 x 8 pixels"},
    {"background too wide to make", "data/resources.json", [](Json& j) { resourceById(j, 89)["width"] = 100000; },
     "resources.json: ZrbBackground 89: cannot make a 100000 x 720 image"},
    {"font too large to make", "data/resources.json",
     [](Json& j) { resourceById(j, 17)["_art"]["pixelSize"] = 100000; },
     "resources.json: ZrbFont 17 \"fStreakShadow\": cannot make a "},
    {"sound of a recipe artgen does not know", "data/resources.json",
     [](Json& j) { resourceById(j, 45)["_art"]["synth"] = "swoosh"; },
     "resources.json: ZrbMusic 45 \"swing\": unknown sound recipe \"swoosh\""},
    {"font of no size", "data/resources.json", [](Json& j) { resourceById(j, 38)["_art"]["pixelSize"] = 0; },
     "resources.json: ZrbFont 38 \"fMoney\": \"_art\" pixelSize must be above 0, not 0"},
    {"font without its art", "data/resources.json", [](Json& j) { resourceById(j, 38).erase("_art"); },
     "resources.json: ZrbFont 38 \"fMoney\": \"_art\" is missing: it tells artgen how to make this resource"},
    {"sound without its recipe", "data/resources.json", [](Json& j) { resourceById(j, 45)["_art"].erase("synth"); },
     "resources.json: ZrbMusic 45 \"swing\": \"synth\" is missing: the sound's recipe"},
    {"image folder that is no name", "config/game-config.json", [](Json& j) { j["scales"] = {1}; },
     "game-config.json: \"scales\" must list folder names, not 1"},
};

class ArtgenUnpaintableSource : public testing::TestWithParam<UnpaintableCase> {};

TEST_P(ArtgenUnpaintableSource, FailsNamingTheFileAndTheResource)
{
    const UnpaintableCase& c = GetParam();
    // The case works on its own copy, so the real content is never edited.
    const fs::path dir = tovrin::test::freshContentCopy("artgen-broken", c.name);
    const fs::path file = dir / "content" / c.file;
    Json j;
    {
        // The inner block closes the reader before the same file is opened for writing.
        std::ifstream in(file);
        j = Json::parse(in);
    }
    c.breakIt(j);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before artgen starts.
    std::ofstream(file) << j.dump(1);

    const tovrin::test::ShellRun outcome =
        runArtgen("--content " + (dir / "content").string() + " --out " + (dir / "out").string());
    // Exactly 1 is asked for, not just any failure, because a crash ends with a different status.
    ASSERT_EQ(outcome.exitCode(), 1) << "artgen must fail, not crash\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.expected), std::string::npos) << outcome.output;
    EXPECT_FALSE(fs::exists(dir / "out" / "assets")) << "nothing is written from sources that cannot be painted";
}

// Test names may hold only letters, digits and underscores, so the readable case names are
// converted first.
INSTANTIATE_TEST_SUITE_P(Cases, ArtgenUnpaintableSource, testing::ValuesIn(kUnpaintable),
                         [](const auto& info) { return tovrin::test::parameterName(info.param.name); });

// Every file below `dir`, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& dir)
{
    // Keys are paths relative to `dir`, such as "assets/data/resources.zrb", so two snapshots can
    // be compared directly. Directories are not recorded; an empty file still gets an entry.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            files[fs::relative(e.path(), dir).string()].assign(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

// The content build as the content target runs it: a source that artgen refuses, after zrbc accepted it, leaves
// the built game whole, never new game data beside no pictures and an old manifest.
TEST(ContentBuild, ASourceArtgenRefusesLeavesTheBuiltGameAsItWas)
{
    const fs::path dir = tovrin::test::freshContentCopy("content-build", "refused by artgen");
    const fs::path bin = tovrin::test::buildDir() / "bin";
    // In CMake's script mode the -D values must come before -P, or the script does not see them.
    const std::string build = std::string(TOVRIN_CMAKE_COMMAND) + " -DZRBC=" + (bin / "zrbc").string() +
                              " -DARTGEN=" + (bin / "artgen").string() + " -DCONTENT=" + (dir / "content").string() +
                              " -DOUT=" + (dir / "out").string() + " -DSTAGING=" + (dir / "staging").string() + " -P " +
                              (tovrin::test::sourceDir() / "content" / "BuildContent.cmake").string();
    const tovrin::test::ShellRun first = tovrin::test::runShell(build);
    // The first build on unchanged content gives the baseline; without it the comparison at the
    // end would mean nothing.
    ASSERT_TRUE(first.ok()) << first.output;
    const std::map<std::string, std::string> built = filesBelow(dir / "out");
    // One file from the manifest and one from the game data must be there, so the snapshot cannot
    // be empty.
    ASSERT_TRUE(built.count("manifest/default.json") && built.count("assets/data/resources.zrb"));

    // A new sprite with nothing to paint it: zrbc takes it, artgen refuses it.
    const fs::path file = dir / "content" / "data" / "resources.json";
    Json j;
    {
        std::ifstream in(file);
        j = Json::parse(in);
    }
    // This is a copy, not a reference: push_back may move the array's elements. Only the ID and
    // the name differ from sprite 33, which keeps the record well formed for zrbc.
    Json sprite = resourceById(j, 33);
    sprite["id"] = 95;
    sprite["name"] = "aRock";
    j["resources"].push_back(sprite);
    std::ofstream(file) << j.dump(1);

    const tovrin::test::ShellRun second = tovrin::test::runShell(build);
    EXPECT_FALSE(second.ok()) << second.output;
    // The message shows that the build stopped at artgen and for the expected reason, not earlier
    // in zrbc.
    EXPECT_NE(second.output.find("ZrbSprite 95 \"aRock\": no painter for animation"), std::string::npos)
        << second.output;
    // Catches added, missing and altered files alike. Comparing inside EXPECT_TRUE keeps a failure
    // from printing the contents of both maps.
    EXPECT_TRUE(filesBelow(dir / "out") == built) << "the built game changed\n" << second.output;
}

} // namespace
