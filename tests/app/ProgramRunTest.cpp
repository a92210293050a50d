// Start-up paths of the real program: a clean headless run, and the failures that end in the "Error" box.
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "model/GameFiles.h"
#include "platform/runtime/DynamicJson.h"
#include "support/FileText.h"
#include "support/ShellRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult run(const std::string& args)
{
    const tovrin::test::ShellRun shell = tovrin::test::runShell(std::string(TOVRIN_EXE) + " " + args);
    return {shell.exitCode(), shell.output};
}

struct TempRoot {
    fs::path dir;
    explicit TempRoot(const std::string& config, bool withManifest = true)
    {
        static int counter = 0;
        dir =
            fs::temp_directory_path() / ("tovrin-root-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir / "config");
        fs::create_directories(dir / "manifest");
        std::ofstream(dir / "config" / "game-config.json") << config;
        if (withManifest) {
            std::ofstream(dir / "manifest" / "default.json") << R"({"name": "default", "assets": []})";
        }
        // One scene, empty, to start in.
        tovrin::test::GameFileTexts game;
        game.scenes = R"({"$list": "ZrbSceneHeader", "items": [{"id": 0, "name": "Only"}]})";
        tovrin::test::writeGameFiles(dir, game);
        kestrum::ZrbWriter writer(kestrum::Typedefs::get());
        writer.setRoot(kestrum::rt::parseJson(R"({"$type": "ZrbScene", "id": 0, "name": "Only", "width": 320,
            "height": 180, "tileWidth": 32, "tileHeight": 32, "eventSnippetID": -1, "depth": 0, "layers": []})"));
        writer.saveFile((dir / "assets" / "data" / "scene-0.zrb").string());
    }
    ~TempRoot() { fs::remove_all(dir); }
};

const char* kConfig = R"({"stageWidth": 320, "stageHeight": 180, "gameScale": 1, "scales": ["1x"],
                          "releaseMode": false})";

} // namespace

TEST(ProgramRun, HeadlessFixedFramesExitCleanly)
{
    TempRoot root(kConfig);
    RunResult r = run("--headless --frames 120 --frame-ms 16 --root " + root.dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Asset Scale: 1x"), std::string::npos) << r.output;
}

TEST(ProgramRun, StartupFailuresShowTheErrorBox)
{
    TempRoot malformed("{\"stageWidth\": ");
    RunResult r = run("--headless --frames 5 --root " + malformed.dir.string());
    EXPECT_EQ(r.exitCode, 255) << r.output;
    EXPECT_NE(r.output.find("Error: "), std::string::npos) << r.output;

    TempRoot noManifest(kConfig, false);
    r = run("--headless --frames 5 --root " + noManifest.dir.string());
    EXPECT_EQ(r.exitCode, 255) << r.output;
    EXPECT_NE(r.output.find("manifest"), std::string::npos) << r.output;

    TempRoot noGame(kConfig);
    fs::remove(noGame.dir / "assets" / "data" / "game.zrb");
    r = run("--headless --frames 5 --root " + noGame.dir.string());
    EXPECT_EQ(r.exitCode, 255) << r.output;
    EXPECT_NE(r.output.find("Data - Could not load game. Check your logs for a possible cause."), std::string::npos)
        << r.output;
}

// A --root that is no folder is told as such, not as a configuration file that is missing.
TEST(ProgramRun, ARootThatIsNoFolderIsToldAsSuch)
{
    TempRoot root(kConfig);
    std::ofstream(root.dir / "a-file") << "not a folder";
    const struct {
        fs::path given;
        std::string said;
    } cases[] = {
        {root.dir / "missing",
         "the folder given with --root, \"" + (root.dir / "missing").string() + "\", does not exist"},
        {root.dir / "missing" / "",
         "the folder given with --root, \"" + (root.dir / "missing").string() + "\", does not exist"},
        {root.dir / "a-file", "\"" + (root.dir / "a-file").string() + "\", given with --root, is not a folder"},
    };
    for (const auto& c : cases) {
        const RunResult r = run("--headless --frames 5 --root " + c.given.string());
        EXPECT_EQ(r.exitCode, 255) << r.output;
        EXPECT_NE(r.output.find("Error: " + c.said), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("configuration"), std::string::npos) << r.output;
    }
}

TEST(ProgramRun, DamagedConfigurationsAndManifestsEndInTheErrorBoxNamingTheFile)
{
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* name;
        std::string config;
        std::string manifest; // empty: a good one
        const char* file;     // below the root, named in the message
        const char* reason;
    } cases[] = {
        {"deep configuration", "{\"a\": " + deep + "}", "", "config/game-config.json", "nested deeper than 256"},
        {"number beyond a double", R"({"stageWidth": 1e400})", "", "config/game-config.json", "number overflow"},
        {"configuration of the wrong kind", "[320, 180]", "", "config/game-config.json", "must be an object"},
        {"negative size", R"({"stageWidth": -320, "stageHeight": 180})", "", "config/game-config.json",
         "stageWidth must be a positive whole number of pixels, not -320"},
        {"size as a text", R"({"stageWidth": 320, "stageHeight": "180"})", "", "config/game-config.json",
         "stageHeight must be a positive whole number of pixels, not \"180\""},
        {"no size", R"({"stageHeight": 180})", "", "config/game-config.json",
         "stageWidth must be a positive whole number of pixels, not missing"},
        // Drawn at this size the software renderer smashed its own stack.
        {"size beyond any screen", R"({"stageWidth": 1000000000, "stageHeight": 180})", "", "config/game-config.json",
         "stageWidth 1000000000 is larger than the 16384 pixels a screen can show"},
        // The engine would stop its frame loop at once and leave the window black for good.
        {"first scene that does not exist", R"({"stageWidth": 320, "stageHeight": 180, "initSceneID": 7})", "",
         "config/game-config.json", "initSceneID: 7 names no scene of "},
        {"no configuration", "(none)", "", "config/game-config.json", "No such file or directory"},
        {"configuration that is a folder", "(folder)", "", "config/game-config.json", "Is a directory"},
        {"deep manifest", kConfig, "{\"assets\": " + deep + "}", "manifest/default.json", "nested deeper than 256"},
        {"manifest name of the wrong kind", kConfig, R"({"name": 5, "assets": []})", "manifest/default.json",
         "has a \"name\" that is not a text"},
        {"manifest type of the wrong kind", kConfig, R"({"assets": [{"id": "a"}, {"id": "b", "type": 5}]})",
         "manifest/default.json", "has a \"type\" that is not a text (entry 1, \"b\")"},
        {"endless manifest", kConfig, "/dev/zero", "manifest/default.json", "the most a file read whole may hold"},
    };
    for (const Case& c : cases) {
        TempRoot root(c.config);
        if (c.config == "(none)" || c.config == "(folder)") {
            fs::remove(root.dir / "config" / "game-config.json");
            if (c.config == "(folder)") {
                fs::create_directory(root.dir / "config" / "game-config.json");
            }
        }
        if (c.manifest == "/dev/zero") {
            fs::remove(root.dir / "manifest" / "default.json");
            fs::create_symlink("/dev/zero", root.dir / "manifest" / "default.json");
        } else if (!c.manifest.empty()) {
            std::ofstream(root.dir / "manifest" / "default.json") << c.manifest;
        }
        RunResult r = run("--headless --frames 5 --root " + root.dir.string());
        EXPECT_EQ(r.exitCode, 255) << c.name << "\n" << r.output.substr(0, 2000);
        EXPECT_NE(r.output.find("Error: "), std::string::npos) << c.name;
        EXPECT_NE(r.output.find((root.dir / c.file).string()), std::string::npos) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.name << "\n" << r.output;
    }
}

TEST(ProgramRun, WithoutAGameScaleTheGameRunsAtScaleOne)
{
    TempRoot root(R"({"stageWidth": 320, "stageHeight": 180, "scales": ["1x"]})");
    RunResult r = run("--headless --frames 5 --frame-ms 16 --root " + root.dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("gameScale null is not a positive number; the game scale is 1"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Window Width: 320"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Window Height: 180"), std::string::npos) << r.output;
}

TEST(ProgramRun, FlagsForPeople)
{
    EXPECT_EQ(run("--help").exitCode, 0);
    RunResult v = run("--version");
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_NE(v.output.find("tovrin"), std::string::npos);
    EXPECT_EQ(run("--frames nope").exitCode, 2);
}

// A machine without what the game draws or shows with ends the start in the "Error" box saying what it lacks,
// never in an abort.
TEST(ProgramRun, MissingDevicesEndInTheErrorBoxNamingThem)
{
    TempRoot root(kConfig);
    struct Case {
        const char* environment;
        const char* flags;
        const char* reason;
    } cases[] = {
        {"MESA_GL_VERSION_OVERRIDE=1.2", "--headless", "OpenGL 2.0 or newer is needed, but the driver offers only 1.2"},
        {"MESA_GL_VERSION_OVERRIDE=1.5", "--headless", "OpenGL 2.0 or newer is needed, but the driver offers only 1.5"},
        // Told to offer GLSL 1.00 only, the driver crashed compiling the first shader.
        {"MESA_GL_VERSION_OVERRIDE=2.1 MESA_GLSL_VERSION_OVERRIDE=100", "--headless",
         "GLSL 1.10 shaders are needed, but the driver (OpenGL 2.1 Mesa"},
        {"SDL_VIDEODRIVER=nosuchvideo", "", "Could not start the video system: nosuchvideo not available"},
        // A driver without GL is said once, not as "Could not open the window: Could not open the window: ...".
        {"SDL_VIDEODRIVER=dummy", "", "OpenGL support is either not configured in SDL or not available"},
    };
    for (const Case& c : cases) {
        const tovrin::test::ShellRun shell =
            tovrin::test::runShell(std::string("env ") + c.environment + " " + TOVRIN_EXE + " " + c.flags +
                                   " --frames 5 --frame-ms 16 --root " + root.dir.string());
        EXPECT_EQ(shell.exitCode(), 255) << c.environment << "\n" << shell.output;
        EXPECT_NE(shell.output.find(std::string("Error: Could not open the window: ") + c.reason), std::string::npos)
            << c.environment << "\n"
            << shell.output;
    }
}

// A run whose picture cannot be written fails saying why, whether the configuration traces or not.
TEST(ProgramRun, AScreenshotThatCannotBeWrittenFailsTheRunSayingWhy)
{
    for (const bool release : {false, true}) {
        TempRoot root(std::string(R"({"stageWidth": 320, "stageHeight": 180, "gameScale": 1, "scales": ["1x"],
                                     "releaseMode": )") +
                      (release ? "true}" : "false}"));
        const fs::path shot = root.dir / "no such folder" / "shot.png";
        RunResult r = run("--headless --frames 3 --frame-ms 16 --root " + root.dir.string() + " --screenshot \"" +
                          shot.string() + "\"");
        EXPECT_EQ(r.exitCode, 1) << "releaseMode " << release << "\n" << r.output;
        EXPECT_NE(r.output.find("Could not write the screenshot: cannot write " + shot.string() +
                                ": No such file or directory"),
                  std::string::npos)
            << "releaseMode " << release << "\n"
            << r.output;
    }
}

// Output that nobody reads any longer (piped into a reader that has ended) must not end the game: the run goes on
// to its last frame, and its own failure is still its exit code.
TEST(ProgramRun, OutputNobodyReadsDoesNotEndTheRun)
{
    TempRoot root(kConfig);
    const fs::path code = root.dir / "code.txt";
    const fs::path shot = root.dir / "no such folder" / "shot.png";
    (void)tovrin::test::runShell("(" + std::string(TOVRIN_EXE) + " --headless --frames 30 --frame-ms 16 --root " +
                                 root.dir.string() + " --screenshot \"" + shot.string() + "\"; echo $? > \"" +
                                 code.string() + "\") 2>&1 | true");
    // 1: the picture could not be written, said after the reader was long gone; a signal would give 141.
    EXPECT_EQ(tovrin::test::fileText(code), "1\n");
}

// The sound device, as a player may have it: there, missing, or lost while the game runs. The game plays to its
// last frame every time, says once what happened to the sound, and closes the device when it ends.
TEST(ProgramRun, TheSoundDeviceMissingOrLostIsToldOnceAndTheGamePlaysOn)
{
    TempRoot root(kConfig);
    // OpenAL's wave writer failing on a full disk stands for a device unplugged in the middle of the game.
    const fs::path conf = root.dir / "alsoft.conf";
    std::ofstream(conf) << "[wave]\nfile = /dev/full\n";
    struct Case {
        std::string environment;
        const char* told; ///< The one line about the sound (empty: none).
    } cases[] = {
        {"ALSOFT_DRIVERS=null", ""},
        {"ALSOFT_DRIVERS=none", "Audio: no audio device could be opened; playing on the null output"},
        {"ALSOFT_DRIVERS=nosuchdriver", "Audio: no audio device could be opened; playing on the null output"},
        {"ALSOFT_DRIVERS=wave ALSOFT_CONF=" + conf.string(), "\" was lost; the game plays on without sound"},
    };
    for (const Case& c : cases) {
        const tovrin::test::ShellRun shell =
            tovrin::test::runShell("env SDL_VIDEODRIVER=offscreen " + c.environment + " " + TOVRIN_EXE +
                                   " --frames 60 --frame-ms 16 --root " + root.dir.string());
        EXPECT_EQ(shell.exitCode(), 0) << c.environment << "\n" << shell.output;
        size_t lines = 0;
        for (size_t at = shell.output.find("Audio:"); at != std::string::npos;
             at = shell.output.find("Audio:", at + 1)) {
            ++lines;
        }
        EXPECT_EQ(lines, *c.told ? 1u : 0u) << c.environment << "\n" << shell.output;
        if (*c.told) {
            EXPECT_NE(shell.output.find(c.told), std::string::npos) << c.environment << "\n" << shell.output;
        }
        EXPECT_EQ(shell.output.find("device not closed"), std::string::npos) << c.environment << "\n" << shell.output;
    }
}
