// Fuzz target for the engine's start on damaged game data: the game's own start-up (configuration, manifest,
// preload list, the preloader reading every file, then the root sprite whose engine loads the first scene and
// starts its behaviours), a few frames stepped and drawn, and the end of the program, with one of the game-data
// files (assets/data/*.zrb) or scene tile files (*.scn) replaced by the fuzzer's bytes. The other harnesses read
// each format alone; here a file the readers accept half-way, or a value they let through, meets the engine that
// builds actors, bodies and terrain from it and tears them down again.
//
// Input: the first byte picks the file (its index, modulo their number, in the byte order of the names that
// scripts/fuzz.sh also uses for the seeds); the rest is the file's new content. An error thrown by the start is the
// program's "Error" exit and is fine; a crash, a sanitizer report or a hang is not.
//
// The window, the stage and the preloaded files are made once (the loading screen is left out: it only shows the
// preloader's progress). Each execution then does what the full game reload
// does (the statics reset, a new root sprite, a new engine) and ends as the program ends (the root sprite, and
// with it the engine, taken off the stage and destroyed), so executions do not see each other's state.
#include "FuzzSupport.h"

#include "game/GameClasses.h"
#include "kestrum/app/ApplicationMain.h"
#include "kestrum/app/EngineClasses.h"
#include "kestrum/app/Universal.h"
#include "kestrum/input/Input.h"
#include "kestrum/input/InputEventSource.h"
#include "kestrum/models/Config.h"
#include "platform/app/Application.h"
#include "platform/app/AssetLibrary.h"
#include "platform/app/Assets.h"
#include "platform/app/Clock.h"
#include "platform/app/Timers.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/Stage.h"
#include "platform/gl/GlContext.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Random.h"
#include "platform/store/SharedObject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kestrum;

/// Frames stepped and drawn after the start: enough for the first scene's behaviours to run their first steps,
/// make what they make and draw it.
constexpr int kFrames = 3;

struct DataFile {
    std::string id;       ///< The asset id ("assets/data/game.zrb").
    std::string original; ///< Its bytes as generated.
};

struct Harness {
    std::unique_ptr<app::Application> application;
    app::AssetLibrary* library = nullptr;
    std::vector<DataFile> files;
    fs::path saveDir;
};

Harness& harness()
{
    static Harness h;
    return h;
}

[[noreturn]] void giveUp(const std::string& why)
{
    std::fprintf(stderr, "engine_start_fuzz: %s (game in %s)\n", why.c_str(), tovrin::fuzz::gameRoot().c_str());
    std::exit(1);
}

// The game-data and tile files, sorted by name.
std::vector<DataFile> dataFiles(const std::string& root)
{
    std::vector<DataFile> out;
    for (const auto& entry : fs::directory_iterator(root + "assets/data")) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".zrb" || ext == ".scn") {
            out.push_back({"assets/data/" + entry.path().filename().string(), {}});
        }
    }
    std::sort(out.begin(), out.end(), [](const DataFile& a, const DataFile& b) { return a.id < b.id; });
    return out;
}

// Puts `bytes` where the engine reads the file: among the bytes the preloader kept, and on disk.
void place(const DataFile& file, const std::string& bytes)
{
    Harness& h = harness();
    h.library->keep(file.id, bytes);
    tovrin::fuzz::writeFile(app::Assets::defaultRootPath + file.id, reinterpret_cast<const uint8_t*>(bytes.data()),
                            bytes.size());
}

// One frame of the main loop, as the application runs it.
void frame()
{
    app::Clock::advanceFrame();
    audio::AudioDevice::get().update();
    app::Timers::fireDue();
    display::Stage& stage = harness().application->stage();
    stage.enterFrame();
    stage.render();
    harness().application->window().swap();
    stage.exitFrame();
}

// As the program ends: the stage lets go of the root sprite, whose engine goes with it.
void endProgram()
{
    InputEventSource::closeAll();
    if (ApplicationMain::universal) {
        (void)harness().application->stage().removeChild(ApplicationMain::universal);
        ApplicationMain::universal = nullptr;
    }
    app::Timers::clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    Harness& h = harness();
    const std::string root = tovrin::fuzz::mirrorGameRoot("engine");
    h.files = dataFiles(root);
    if (h.files.empty()) {
        giveUp("no game data");
    }
    h.saveDir = fs::path(tovrin::fuzz::scratchFolder()) / "save";
    fs::create_directories(h.saveDir);
    store::SharedObject::setDirectory(h.saveDir);

    rt::registerRuntimeClasses();
    registerAllEngineClasses();
    scripts::registerGameClasses();

    // The program's own start (ApplicationMain::main and create) up to the preloader's end, with a window that
    // stays for every execution.
    ApplicationMain::options.headless = true;
    ApplicationMain::options.frameMs = 16;
    ApplicationMain::options.root = root;
    app::Assets::defaultRootPath = root;
    try {
        Config::load();
        Input::loadInputConfig(rt::Dynamic(Config::keys));
        const rt::Dynamic config = ApplicationMain::buildConfig();
        app::RunOptions run;
        run.headless = true;
        run.frames = 1;
        run.frameMs = 16;
        h.application = std::make_unique<app::Application>(config, run);
        std::string error;
        if (!h.application->create(error)) {
            giveUp(error);
        }
        ApplicationMain::app = h.application.get();
        audio::AudioDevice::open(ApplicationMain::audioOptions(ApplicationMain::options));
        ManifestResources::init(config);
        Universal::initWindow(&h.application->window());
        ApplicationMain::markPreloadPaths(app::Assets::getConfigText("config/preloadPaths.txt"));
        for (const std::string& name : ManifestResources::preloadLibraries) {
            h.application->preloadLibrary(name);
        }
        for (const std::string& name : ManifestResources::preloadLibraryNames) {
            h.application->preloadLibrary(name);
        }
        // The unchanged game must start: the first frame reads every file and the engine starts on them.
        h.application->setPreloaderComplete([] { ApplicationMain::reloadGame(); });
        (void)h.application->exec();
        endProgram();
    } catch (const std::exception& e) {
        giveUp(std::string("the game does not start: ") + e.what());
    }
    h.library = app::Assets::getLibrary("default");
    if (!h.library) {
        giveUp("no asset library");
    }
    for (DataFile& file : h.files) {
        if (const std::string* kept = h.library->kept(file.id)) {
            file.original = *kept;
        } else {
            giveUp(file.id + " was not preloaded");
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    Harness& h = harness();
    const DataFile& target = h.files[data[0] % h.files.size()];
    place(target, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    // A fresh save folder and the same random numbers for every execution.
    std::error_code ec;
    fs::remove_all(h.saveDir, ec);
    fs::create_directories(h.saveDir, ec);
    store::SharedObject::setDirectory(h.saveDir);
    rt::Random::seed(1);
    try {
        ApplicationMain::reloadGame();
        for (int i = 0; i < kFrames; ++i) {
            frame();
        }
    } catch (const std::exception&) {
        // The "Error" exit of the program.
    }
    endProgram();
    place(target, target.original);
    return 0;
}
