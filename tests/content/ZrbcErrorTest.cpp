// zrbc on deliberately broken sources: each must fail with a message that names the source file and the entry.
#include "support/ShellRun.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

using tovrin::test::buildDir;
using tovrin::test::sourceDir;

// Returns a reference into the caller's tree, so a change made through it lands in the document
// that is written back. A missing ID throws, so a case cannot quietly break nothing after the
// content has been renumbered.
Json& findById(Json& list, int id)
{
    for (Json& e : list)
        if (e["id"] == id)
            return e;
    throw std::runtime_error("no entry " + std::to_string(id));
}

// Works like findById(), but by name. value() supplies an empty text for layers without a name, so
// they are skipped and not changed by the search.
Json& layerNamed(Json& scene, const std::string& name)
{
    for (Json& l : scene["layers"])
        if (l.value("name", "") == name)
            return l;
    throw std::runtime_error("no layer " + name);
}

// One way to break the content and the message it must lead to. There are three ways, tried in
// this order: nesting replaces the whole file, breakIt edits the parsed JSON, and with neither of
// them stray text is appended to the file. The last three members have defaults, so most cases
// leave them out.
struct BrokenCase {
    // Used for the folder of the case's content copy and, turned into a valid identifier, for the
    // name of the test, so it must differ from case to case.
    const char* name;
    const char* file; // below content/
    std::function<void(Json&)> breakIt;
    const char* expected;         // part of the message after "<file>: "
    bool write = false;           // the writer (not the checker) must catch it, with --check and without
    int nesting = 0;              // when set, the file is replaced by arrays nested this deep
    const char* blamed = nullptr; // the file the message names (below content/), when not the broken one
};

// The IDs, names and positions used here are those of the project's own content. Renaming or
// renumbering an entry there, or changing the order of its animations or attributes, means
// changing the cases that touch it.
const BrokenCase kCases[] = {
    {"default animation", "data/resources.json", [](Json& j) { findById(j["resources"], 27)["defaultAnimation"] = 9; },
     "ZrbSprite 27 \"aCoin\": defaultAnimation 9 is not one of its animations"},
    {"atlas", "data/resources.json", [](Json& j) { findById(j["resources"], 45)["atlasID"] = 5; },
     "ZrbMusic 45 \"swing\": atlasID 5 is no atlas"},
    {"behaviour ID", "data/resources.json", [](Json& j) { findById(j["resources"], 0)["snippets"][0]["id"] = 77; },
     "ZrbActorType 0 \"aBall\" behaviour 77: no behaviour has this ID"},
    {"scene behaviour on an actor", "data/resources.json",
     [](Json& j) { findById(j["resources"], 0)["snippets"][0]["id"] = 19; },
     "ZrbActorType 0 \"aBall\" behaviour 19: \"sbGlobal\" is not an actor behaviour"},
    {"event sheet", "data/resources.json", [](Json& j) { findById(j["resources"], 26)["eventSnippetID"] = 16; },
     "ZrbActorType 26 \"aCoin\": eventSnippetID 16 is no actor event sheet"},
    {"group", "data/resources.json", [](Json& j) { findById(j["resources"], 4)["groupID"] = 42; },
     "ZrbActorType 4 \"aBat\": groupID 42 is no group"},
    {"shape kind", "data/resources.json",
     [](Json& j) { findById(j["resources"], 1)["animations"][0]["shapes"][0]["shape"]["_type"] = "ZrbPoint"; },
     "ZrbSprite 1 \"aBall\" animation \"ball\" shape 0: the shape must be a ZrbCircle or a ZrbPolygon, not "
     "\"ZrbPoint\""},
    {"concave polygon", "data/resources.json",
     [](Json& j) {
         findById(j["resources"], 3)["animations"][0]["shapes"][0]["shape"]["points"][1] = {{"x", 20}, {"y", 60}};
     },
     "ZrbSprite 3 \"aPlayer\" animation \"swingR\" shape 0: the polygon is not convex"},
    {"animation sheet of no width", "data/resources.json",
     [](Json& j) { findById(j["resources"], 27)["animations"][0]["width"] = 0; },
     "ZrbSprite 27 \"aCoin\" animation \"100\": the sheet size 0 x 40 must be above 0 on both sides"},
    {"tileset ID past what tile files hold", "data/resources.json",
     [](Json& j) { findById(j["resources"], 88)["id"] = 40000; },
     "ZrbTileset 40000 \"ground\": a tileset's ID must be 0 to 32767"},
    {"layer order gap", "data/scene-0.json", [](Json& j) { layerNamed(j, "pause")["order"] = 99; },
     "scene 0: layer orders must be 0..15 without gaps: 0 is missing"},
    {"layer name twice", "data/scene-0.json", [](Json& j) { layerNamed(j, "ball")["name"] = "bat"; },
     "layer 11 \"bat\": the layer name is used twice"},
    {"layer ID twice", "data/scene-0.json",
     [](Json& j) { layerNamed(j, "shopMoney")["id"] = layerNamed(j, "pause")["id"]; },
     "layer 1 \"shopMoney\": the layer ID is used twice"},
    {"instance layer", "data/scene-0.json", [](Json& j) { j["actorInstances"][0]["z"] = 500; },
     "actor instance 1: z 500 is no layer of the scene"},
    {"instance on a background", "data/scene-0.json", [](Json& j) { j["actorInstances"][0]["z"] = 100; },
     "actor instance 1: z 100 is an image background; actors stand on interactive layers"},
    {"instance group", "data/scene-0.json", [](Json& j) { j["actorInstances"][0]["groupID"] = 77; },
     "actor instance 1: groupID 77 is no group"},
    {"scene grid past the cells a scene holds", "data/scene-0.json",
     [](Json& j) {
         // The message shows tiles of 16 pixels: 60000 / 16 = 3750 a side, or 14,062,500 cells in
         // all. The expected text ends before the part that goes on to say where.
         j["width"] = 60000;
         j["height"] = 60000;
     },
     "scene 0: the grid of 3750 x 3750 tiles in "},
    {"instance behaviour attribute", "data/scene-0.json",
     [](Json& j) {
         // The outer braces make an array with one element, and the name and value pairs inside
         // make that element an object. The behaviour, 7, does exist; only attribute 99 does not,
         // so the message has to get as far as the attribute.
         j["actorInstances"][0]["customized"] = true;
         j["actorInstances"][0]["snippets"] = {
             {{"enabled", true}, {"id", 7}, {"properties", {{{"id", 99}, {"type", "number"}, {"value", 5.0}}}}}};
     },
     "actor instance 1 behaviour 7: the behaviour has no attribute 99"},
    {"value for a behaviour with no attributes", "data/behaviors.json",
     [](Json& j) { findById(j["behaviors"], 16).erase("attributes"); },
     "ZrbActorType 0 \"aBall\" behaviour 16: the behaviour has no attribute 5", false, 0, "data/resources.json"},
    {"behaviour value of the wrong kind", "data/resources.json",
     [](Json& j) { findById(j["resources"], 0)["snippets"][0]["properties"][0]["value"] = "fast"; },
     "ZrbActorType 0 \"aBall\" behaviour 16 attribute 5: the value \"fast\" is not a number, as \"ballDir\" (number) "
     "needs"},
    {"behaviour default of the wrong kind", "data/behaviors.json",
     [](Json& j) { findById(j["behaviors"], 7)["attributes"][4]["defaultValue"] = "no"; },
     "behaviour 7 \"bPlayerMovement\" attribute \"createdDust\": the value \"no\" is not true or false, as "
     "\"createdDust\" (boolean) needs"},
    {"behaviour value naming no sound", "data/behaviors.json",
     [](Json& j) {
         // A new attribute is added, leaving the behaviour's own ones as they are. Resource 3
         // exists, but it is the player's sprite, so the check must look at the kind of the
         // resource and not only at whether the ID is taken.
         findById(j["behaviors"], 7)["attributes"].push_back(
             {{"id", 99}, {"name", "jumpSound"}, {"type", "sound"}, {"defaultValue", 3}});
     },
     "behaviour 7 \"bPlayerMovement\" attribute \"jumpSound\": 3 is no ZrbMusic, as \"jumpSound\" (sound) needs"},
    {"tile row of the wrong kind", "data/scene-0.json", [](Json& j) { j["tiles"]["ground"]["rows"]["44"] = 5; },
     "tiles \"ground\": a value has the wrong kind"},
    {"terrain region ID twice", "data/scene-0.json", [](Json& j) { j["terrainRegions"][1]["id"] = 0; },
     "terrainRegions 0 \"leftWall\": the ID is used twice"},
    {"region ID twice", "data/scene-0.json",
     [](Json& j) {
         // Fills the list with copies of two terrain regions and then gives the second the ID 0
         // that the first, "floor", already has. The message blames the later of the two.
         j["regions"] = {j["terrainRegions"][0], j["terrainRegions"][1]};
         j["regions"][1]["id"] = 0;
     },
     "regions 0 \"leftWall\": the ID is used twice"},
    {"joint to a missing actor", "data/scene-0.json",
     [](Json& j) {
         // actor1 names an instance and actor2 does not, so the message must say which end of the
         // joint is wrong.
         j["joints"] = {{{"_type", "ZrbHingeJoint"}, {"id", 0}, {"name", "rope"}, {"actor1", 1}, {"actor2", 99}}};
     },
     "joint 0 \"rope\": actor2 99 is no actor instance of the scene"},
    {"joint ID twice", "data/scene-0.json",
     [](Json& j) {
         // The same joint is put in twice, so the second copy repeats ID 3.
         const Json hinge = {{"_type", "ZrbHingeJoint"}, {"id", 3}, {"name", "hinge"}, {"actor1", 1}, {"actor2", -1}};
         j["joints"] = {hinge, hinge};
     },
     "joint 3 \"hinge\": the ID is used twice"},
    {"game group below 4", "data/game.json", [](Json& j) { j["groups"][0]["id"] = 2; },
     "group 2: game groups start at 4"},
    {"collision pair", "data/game.json", [](Json& j) { j["cgroups"][0]["group2"] = 99; },
     "cgroups[0]: group2 99 is no group"},
    {"first scene missing", "config/game-config.json", [](Json& j) { j["initSceneID"] = 7; },
     "initSceneID: 7 names no scene of "},
    {"stage size as a text", "config/game-config.json", [](Json& j) { j["stageWidth"] = "1280"; },
     "stageWidth: must be a positive whole number of pixels, not \"1280\""},
    {"setting misspelt", "config/game-config.json", [](Json& j) { j["initSceneId"] = 0; },
     "initSceneId: the game has no setting of this name (it reads \"initSceneID\")"},
    {"flag as a text", "config/game-config.json", [](Json& j) { j["releaseMode"] = "true"; },
     "releaseMode: should be true or false, not \"true\""},
    {"scale mode misspelt", "config/game-config.json", [](Json& j) { j["scaleMode"] = "SCALE_TO_FIT_LETTERBOXX"; },
     "scaleMode: unknown scale mode \"SCALE_TO_FIT_LETTERBOXX\""},
    {"key name misspelt", "config/game-config.json",
     [](Json& j) {
         // The message must name the misspelt key as well as the control it was given for.
         j["keys"]["left"] = {"LEFTT", "A"};
     },
     "keys \"left\": \"LEFTT\" is no key name"},
    {"unknown field", "data/resources.json", [](Json& j) { findById(j["resources"], 2)["sprte"] = 3; },
     "ZrbActorType 2 \"aPlayer\": ", true},
    {"value of the wrong kind", "data/resources.json",
     [](Json& j) { findById(j["resources"], 6)["physicsMode"] = "fast"; },
     "ZrbActorType 6 \"aDust\": \"physicsMode\" must be a whole number, not \"fast\""},
    {"optional field of the wrong kind", "data/scene-0.json",
     [](Json& j) { j["terrainRegions"][0]["groupID"] = "Terrain"; },
     "terrainRegions 0 \"floor\": \"groupID\" must be a whole number, not \"Terrain\""},
    {"shape that is no object", "data/resources.json",
     [](Json& j) { findById(j["resources"], 1)["animations"][0]["shapes"][0]["shape"] = 12; },
     "ZrbSprite 1 \"aBall\" animation \"ball\" shape 0: \"shape\" must be an object that names its \"_type\""},
    {"resources file of the wrong shape", "data/resources.json", [](Json& j) { j = j["resources"]; },
     "the file must be an object whose \"resources\" lists its entries"},
    {"behaviours list misnamed", "data/behaviors.json",
     [](Json& j) {
         // Replaces the whole document by an object with a single member: the entries are kept,
         // but under a name the reader of this file does not look for.
         j = Json{{"behaviours", j["behaviors"]}};
     },
     "the file must be an object whose \"behaviors\" lists its entries"},
    // Whole numbers past 32 bits: cut to 32 bits they would name another entry (2^40 + 2 the player's type 2), or
    // none with the cut number shown as if the maker had written it.
    {"instance type past 32 bits naming nothing when cut", "data/scene-0.json",
     [](Json& j) { j["actorInstances"][0]["id"] = (int64_t{1} << 40) + 5; },
     "actor instance 1: \"id\" must be a whole number from -2147483648 to 2147483647, not 1099511627781"},
    {"instance type past 32 bits naming a type when cut", "data/scene-0.json",
     [](Json& j) { j["actorInstances"][0]["id"] = (int64_t{1} << 40) + 2; },
     "actor instance 1: \"id\" must be a whole number from -2147483648 to 2147483647, not 1099511627778"},
    {"optional group past 32 bits", "data/scene-0.json",
     [](Json& j) { j["actorInstances"][0]["groupID"] = (uint64_t{1} << 32) + 3; },
     "actor instance 1: \"groupID\" must be a whole number from -2147483648 to 2147483647, not 4294967299"},
    {"resource ID past 32 bits", "data/resources.json",
     [](Json& j) { findById(j["resources"], 27)["id"] = (int64_t{1} << 40) + 27; },
     "ZrbSprite 1099511627803 \"aCoin\": \"id\" must be a whole number from -2147483648 to 2147483647"},
    {"frame duration past 32 bits", "data/resources.json",
     [](Json& j) { findById(j["resources"], 27)["animations"][0]["durations"][0] = (int64_t{1} << 32) + 10; },
     "ZrbSprite 27 \"aCoin\" animation \"100\": durations are whole multiples of 10 ms"},
    {"sound ID past 32 bits", "data/behaviors.json",
     [](Json& j) {
         // 2^32 + 23 is 4294967319. Cut to 32 bits it would be 23, which is a real sound, so only
         // a check made before the cut can catch it.
         findById(j["behaviors"], 7)["attributes"].push_back(
             {{"id", 99}, {"name", "jumpSound"}, {"type", "sound"}, {"defaultValue", (int64_t{1} << 32) + 23}});
     },
     "behaviour 7 \"bPlayerMovement\" attribute \"jumpSound\": the value 4294967319 is not a resource ID"},
    {"sound ID as a text past 32 bits", "data/behaviors.json",
     [](Json& j) {
         // The same number written as a text, since a resource ID may take a different path when
         // it has to be parsed first.
         findById(j["behaviors"], 7)["attributes"].push_back(
             {{"id", 99}, {"name", "jumpSound"}, {"type", "sound"}, {"defaultValue", "4294967319"}});
     },
     "behaviour 7 \"bPlayerMovement\" attribute \"jumpSound\": the value \"4294967319\" is not a resource ID"},
    {"whole-number attribute past 32 bits", "data/behaviors.json",
     [](Json& j) {
         // The lower 32 bits of 2^40 are all zero, so a cut value would pass as a harmless 0.
         findById(j["behaviors"], 7)["attributes"].push_back(
             {{"id", 99}, {"name", "count"}, {"type", "int"}, {"defaultValue", int64_t{1} << 40}});
     },
     "behaviour 7 \"bPlayerMovement\" attribute \"count\": the value 1099511627776 is not a whole number from "
     "-2147483648 to 2147483647"},
    {"atlas member past 32 bits", "data/game.json",
     [](Json& j) { j["atlases"][0]["members"] = {(int64_t{1} << 32) + 2}; },
     "atlas 0: member 4294967298 is no resource"},
    // 65536 x 65536 cells: the count of cells is past 32 bits, and the grid holds the frames.
    {"sprite grid of more cells than 32 bits count", "data/resources.json",
     [](Json& j) {
         // 65536 * 65536 is 2^32, which becomes 0 in 32 bits. The sheet is far smaller than 65536
         // pixels a side, so it cannot be divided into that many whole frames.
         Json& animation = findById(j["resources"], 27)["animations"][0];
         animation["across"] = 65536;
         animation["down"] = 65536;
     },
     "ZrbSprite 27 \"aCoin\" animation \"100\": the sheet size is not a whole number of frames"},
    {"malformed JSON", "data/behaviors.json", nullptr, "not valid JSON"},
    {"JSON nested too deeply", "data/game.json", nullptr, "not valid JSON: Invalid JSON: nested deeper than 256 levels",
     false, 100000},
};

// Holds no state of its own; it only ties the test below to the list of cases.
class ZrbcBrokenSource : public testing::TestWithParam<BrokenCase> {};

// Breaks a copy of the content, runs zrbc on it as a separate process, and checks the exit code,
// the message and that no file was left behind.
TEST_P(ZrbcBrokenSource, FailsNamingTheFileAndTheEntry)
{
    const BrokenCase& c = GetParam();
    // Each case works in a folder of its own, so neither the project's sources nor another case
    // sees the damage.
    const fs::path dir = tovrin::test::freshContentCopy("zrbc-broken", c.name);
    const fs::path file = dir / "content" / c.file;
    if (c.nesting) {
        // The brackets are balanced, so the depth is the only thing wrong with the text. The
        // stream is a temporary and closes at the end of the statement, which puts the whole file
        // on disk before zrbc starts; the two writes below rely on the same.
        std::ofstream(file) << std::string(c.nesting, '[') << std::string(c.nesting, ']');
    } else if (c.breakIt) {
        // The file must be parsed to the end before it is opened for writing, because opening it
        // empties it. The ordered JSON type keeps the members in their written order, so the copy
        // differs from the source in the planted mistake and in layout only.
        std::ifstream in(file);
        Json j = Json::parse(in);
        c.breakIt(j);
        std::ofstream(file) << j.dump(1);
    } else {
        // The valid document stays in front, and the text after its end is what makes the file
        // malformed.
        std::ofstream(file, std::ios::app) << "{ trailing";
    }
    const std::string zrbc = (buildDir() / "bin" / "zrbc").string();
    // What the writer refuses stops the build; --check, run before a build, must refuse it too.
    const std::vector<std::string> modes =
        c.write ? std::vector<std::string>{"", " --check"} : std::vector<std::string>{" --check"};
    // Both runs use the same copy and the same output folder, so the check for stray files further
    // down covers the two together.
    for (const std::string& mode : modes) {
        const tovrin::test::ShellRun run = tovrin::test::runShell(zrbc + " --content " + (dir / "content").string() +
                                                                  " --out " + (dir / "out").string() + mode);
        const std::string& output = run.output;
        // Exactly 1 is the code for a refused source; a crash of the tool ends with another code
        // and fails here.
        EXPECT_EQ(run.exitCode(), 1) << mode << "\n" << output;
        // Usually the broken file is the one to name. When a behaviour loses its attributes,
        // though, the mistake shows in the resource that still sets one, so the message points
        // there.
        const fs::path blamed = c.blamed ? dir / "content" / c.blamed : file;
        // The path, a colon and the expected text are searched for as one piece, which proves that
        // the message belongs to this file. What comes before or after it is left open.
        EXPECT_NE(output.find(blamed.string() + ": " + c.expected), std::string::npos) << mode << "\n" << output;
        if (c.write) {
            // The expected text of this case ends after the entry's name, so the unknown field is
            // looked for separately. The word is fixed here: another case with write set would
            // need its own.
            EXPECT_NE(output.find("sprte"), std::string::npos) << mode << "\n" << output;
        }
    }
    // A failed run writes nothing: no half-written file, and none of the files it could make before the refusal,
    // which would sit beside the previous build's others.
    if (fs::exists(dir / "out")) {
        // Folders may have been made and are accepted; only regular files count as output. The
        // folder's existence is checked first because the iterator throws on a missing one.
        for (const auto& e : fs::recursive_directory_iterator(dir / "out")) {
            EXPECT_FALSE(e.is_regular_file()) << e.path();
        }
    }
}

// GoogleTest allows only letters, digits and underscores in these names, and no two alike, so the
// readable case name is converted first.
INSTANTIATE_TEST_SUITE_P(Cases, ZrbcBrokenSource, testing::ValuesIn(kCases),
                         [](const auto& info) { return tovrin::test::parameterName(info.param.name); });

// A member written twice in one object (a line added beside the old one instead of changing it): a JSON reader
// would keep only one of them, so the source is refused, naming the entry the object belongs to.
TEST(Zrbc, RefusesAMemberGivenTwice)
{
    // Each line must appear in its file exactly as written here, comma included, and its first
    // appearance must lie in the entry that the message names.
    const struct {
        const char* file; // below content/
        const char* line; // a line of the file, given twice
        const char* expected;
    } cases[] = {
        {"data/resources.json", "\"mass\": 0.9,",
         "ZrbActorType 2 \"aPlayer\": \"mass\" is given twice in one object; only one would be kept"},
        {"config/game-config.json", "\"initSceneID\": 0,", "\"initSceneID\" is given twice in one object"},
    };
    for (const auto& c : cases) {
        // The quoted line is converted before it becomes part of a folder name, as it holds
        // quotes, a colon and a comma.
        const fs::path dir =
            tovrin::test::freshContentCopy("zrbc-broken", "twice " + tovrin::test::parameterName(c.line));
        const fs::path file = dir / "content" / c.file;
        std::string text;
        {
            // The file is handled as plain text on purpose: a parsed object can hold a member only
            // once, so the repetition would be lost before it was written. The inner block closes
            // the input before the same file is opened for writing.
            std::ifstream in(file);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        // Stops the test if the content no longer has this line; otherwise there would be no place
        // to insert the copy.
        const size_t at = text.find(c.line);
        ASSERT_NE(at, std::string::npos) << c.line;
        // Puts the copy directly in front of the original, which gives "mass": 0.9, "mass": 0.9,
        // in the same object and leaves the JSON well formed.
        text.insert(at, std::string(c.line) + " ");
        std::ofstream(file) << text;
        const tovrin::test::ShellRun run = tovrin::test::runShell((buildDir() / "bin" / "zrbc").string() +
                                                                  " --check --content " + (dir / "content").string());
        EXPECT_EQ(run.exitCode(), 1) << run.output;
        // A resource is named by its type, ID and name, while the configuration is a single
        // object, so there the message goes straight from the file to the member.
        EXPECT_NE(run.output.find(file.string() + ": " + c.expected), std::string::npos) << run.output;
    }
}

// A configuration file that the build cannot copy: --check, which writes nothing, refuses it as the build does.
TEST(Zrbc, CheckingRefusesAConfigurationFileTheBuildCannotCopy)
{
    // Each case damages the same file, preloadPaths.txt, so only the damage and the reason given
    // by the system differ.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> breakIt;
        const char* expected;
    } cases[] = {
        {"preload list left out", [](const fs::path& f) { fs::remove(f); }, "it does not exist"},
        {"preload list a folder",
         [](const fs::path& f) {
             // The file has to go first, because a folder cannot be created under a name that is
             // in use. The path then exists but cannot be read as a file, which the system reports
             // as "Is a directory".
             fs::remove(f);
             fs::create_directory(f);
         },
         "Is a directory"},
    };
    for (const auto& c : cases) {
        const fs::path dir = tovrin::test::freshContentCopy("zrbc-broken", c.name);
        const fs::path file = dir / "content" / "config" / "preloadPaths.txt";
        c.breakIt(file);
        // The check and the real build must refuse alike. The copy is broken once and serves for
        // both runs, as neither of them repairs it.
        for (const char* mode : {" --check", ""}) {
            const tovrin::test::ShellRun run =
                tovrin::test::runShell((buildDir() / "bin" / "zrbc").string() + " --content " +
                                       (dir / "content").string() + " --out " + (dir / "out").string() + mode);
            EXPECT_EQ(run.exitCode(), 1) << c.name << mode << "\n" << run.output;
            // The fixed part of the message is tied to the file's path; the system's reason is
            // searched for on its own after it.
            EXPECT_NE(run.output.find(file.string() + ": the file cannot be read: "), std::string::npos)
                << c.name << mode << "\n"
                << run.output;
            EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.name << mode << "\n" << run.output;
            // Stricter than the test of broken sources: not even an empty output folder may
            // appear, and this is asked after each run.
            EXPECT_FALSE(fs::exists(dir / "out")) << c.name << mode;
        }
    }
}

// A scene with no layers of its own plays on the engine's default layer 0, so its actors may stand there.
TEST(Zrbc, ASceneWithoutLayersKeepsItsActorsOnTheDefaultLayer)
{
    // The one case here where changed content must be accepted, so it has its own group of
    // folders.
    const fs::path dir = tovrin::test::freshContentCopy("zrbc-accepted", "scene without layers");
    const fs::path file = dir / "content" / "data" / "scene-0.json";
    Json scene;
    {
        std::ifstream in(file);
        scene = Json::parse(in);
    }
    // Created as an array from the start, so that the scene still gets an empty list, and not a
    // null, if it has no colour background. The wanted layers are collected aside because the
    // scene's list cannot be replaced while it is being walked.
    Json kept = Json::array();
    for (const Json& layer : scene["layers"])
        if (layer["_type"] == "ZrbColorBackground")
            kept.push_back(layer);
    scene["layers"] = kept;
    // Tile blocks belong to interactive layers, and none of those is left, so the tiles are taken
    // out too.
    scene.erase("tiles");
    // An instance's z names the layer it stands on. The layers they named are gone, so all of them
    // move to 0, the default one.
    for (Json& instance : scene["actorInstances"])
        instance["z"] = 0;
    std::ofstream(file) << scene.dump(1);
    // Runs the full build and not just the check, because the scene has to get through the writer
    // as well.
    const tovrin::test::ShellRun run =
        tovrin::test::runShell((buildDir() / "bin" / "zrbc").string() + " --content " + (dir / "content").string() +
                               " --out " + (dir / "out").string());
    EXPECT_TRUE(run.ok()) << run.output;
    // Success alone is not enough: the scene's file must really have been written.
    EXPECT_TRUE(fs::exists(dir / "out" / "assets" / "data" / "scene-0.zrb")) << run.output;
}

// Can run on the real sources because --check writes nothing. It is also the ground the broken
// cases stand on: they start from this content and expect the planted mistake to be what is
// reported.
TEST(Zrbc, TheProjectsOwnSourcesPassTheChecks)
{
    const tovrin::test::ShellRun run = tovrin::test::runShell(
        (buildDir() / "bin" / "zrbc").string() + " --check --content " + (sourceDir() / "content").string());
    EXPECT_TRUE(run.ok()) << run.output;
}

} // namespace
