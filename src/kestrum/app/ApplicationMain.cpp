#include "kestrum/app/ApplicationMain.h"

#include "kestrum/app/Universal.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/G.h"
#include "kestrum/input/Input.h"
#include "kestrum/input/InputEventSource.h"
#include "kestrum/input/InputScript.h"
#include "kestrum/input/Joystick.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/ConfigCheck.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/Animation.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/collision/CollisionInfo.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/utils/Utils.h"
#include "platform/app/Application.h"
#include "platform/app/Assets.h"
#include "platform/app/Clock.h"
#include "platform/app/Paths.h"
#include "platform/app/Timers.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/Stage.h"
#include "platform/display/WalkGuard.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <filesystem>
#include <system_error>

namespace kestrum {

app::Application* ApplicationMain::app = nullptr;
Universal* ApplicationMain::universal = nullptr;
std::vector<std::function<void()>> ApplicationMain::reloadListeners;
app::CommandLine ApplicationMain::options;
std::vector<std::string> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;

namespace {

/// The latest reload asked for; a reload that waits runs only while it is still the latest.
int reloadTicket = 0;
/// True while a reload runs: one asked for meanwhile (by a reload listener) waits for the next frame.
bool reloading = false;

void loadInputConfig()
{
    Input::loadInputConfig();
}

void installConfigHooks()
{
    Config::hooks.setupTracing = [](bool on) { Universal::setupTracing(on); };
    Config::hooks.reloadGame = [] { ApplicationMain::reloadGame(); };
    Config::hooks.setDebugDraw = [](bool on) { Engine::DEBUG_DRAW = on; };
    Config::hooks.reloadControls = [] { loadInputConfig(); };
    Config::hooks.reloadScreen = [] {
        if (Engine::engine) {
            Engine::engine->reloadScreen();
        }
    };
    Config::hooks.setStatsVisible = [](bool visible) {
        if (Engine::engine) {
            Engine::engine->setStatsVisible(visible);
        }
    };
}

// An engine that found none of the game's scenes under the configured first scene has stopped its frame loop:
// the window would stay black for good, so the start ends in the error box naming the configuration's entry.
void refuseMissingFirstScene()
{
    if (!Engine::engine || Engine::engine->scene) {
        return;
    }
    const ConfigCheck::Finding finding =
        ConfigCheck::noSuchScene(Config::initSceneID, app::Assets::defaultRootPath + "assets/data/scenes.zrb");
    throw rt::TextError("Could not load the configuration \"" + Config::file() + "\": " + finding.entry + ": " +
                        finding.message);
}

// A second application over the running one would replace its statics and leave them cleared when it ended.
void refuseWhileRunning()
{
    if (ApplicationMain::app) {
        throw rt::TextError("ApplicationMain - The application is already running.");
    }
}

} // namespace

audio::AudioOptions ApplicationMain::audioOptions(const app::CommandLine& flags)
{
    audio::AudioOptions sound;
    sound.nullOutput = flags.headless;
    // Heard sounds keep the device's own clock: the speakers play in real time whatever the frames do.
    if (flags.headless && flags.frameMs > 0) {
        sound.clockMs = [] { return static_cast<double>(app::Clock::getTimer()); };
    }
    return sound;
}

rt::Dynamic ApplicationMain::buildConfig()
{
    auto set = [](rt::Dynamic& map, const char* key, rt::Dynamic value) { map.asMap()->set(key, std::move(value)); };
    rt::Dynamic window = rt::Dynamic::map();
    set(window, "title", "tovrin");
    set(window, "width", 1280);
    set(window, "height", 720);
    set(window, "x", rt::Dynamic());
    set(window, "y", rt::Dynamic());
    set(window, "display", 0);
    set(window, "colorDepth", 16);
    set(window, "background", 0);
    set(window, "antialiasing", 0);
    set(window, "vsync", true);
    set(window, "hardware", true);
    set(window, "stencilBuffer", true);
    set(window, "depthBuffer", false);
    for (const char* flag :
         {"fullscreen", "resizable", "borderless", "alwaysOnTop", "allowHighDPI", "maximized", "minimized", "hidden"}) {
        set(window, flag, false);
    }
    set(window, "parameters", rt::Dynamic::map());

    rt::Dynamic config = rt::Dynamic::map();
    set(config, "name", "tovrin");
    set(config, "file", "tovrin");
    set(config, "version", "1.0.0");
    set(config, "build", "1");
    set(config, "company", "Kestrum");
    set(config, "packageName", "com.kestrum.tovrin");
    set(config, "fps", 65);
    set(config, "orientation", "");
    set(config, "windows", rt::Dynamic::list({window}));
    if (!options.root.empty()) {
        set(config, "rootPath", options.root);
    }
    return config;
}

int ApplicationMain::main()
{
    refuseWhileRunning();
    installConfigHooks();
    Universal::setupTracing(true);
    // A root that is no folder has no configuration either, but that is not what the maker must hear.
    if (!options.root.empty()) {
        // Looked at without the '/' the flag's reading ends it with, which would make a file read as missing.
        std::string given = options.root;
        while (given.size() > 1 && given.back() == '/') {
            given.pop_back();
        }
        std::error_code ec;
        const std::filesystem::file_status root = std::filesystem::status(given, ec);
        if (root.type() == std::filesystem::file_type::not_found) {
            throw rt::TextError("the folder given with --root, \"" + given + "\", does not exist");
        }
        if (!ec && !std::filesystem::is_directory(root)) {
            throw rt::TextError("\"" + given + "\", given with --root, is not a folder");
        }
    }
    // The configuration lives below the asset root, which the manifest registration settles; settle the
    // root first so both read from the same folder.
    app::Assets::defaultRootPath = options.root.empty() ? app::Paths::executableDir() : options.root;
    Config::load();
    loadInputConfig();
    Universal::setupTracing();
    return create(buildConfig());
}

void ManifestResources::init(const rt::Dynamic& config)
{
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    rt::Dynamic rootPath = config.member("rootPath");
    std::string root = rootPath.isNull() ? app::Paths::executableDir() : rootPath.toString();
    app::Assets::defaultRootPath = root;
    app::Assets::libraryPaths["default"] = root + "manifest/default.json";
    if (app::Assets::getLibrary("default")) {
        preloadLibraries.push_back("default");
    } else {
        preloadLibraryNames.push_back("default");
    }
}

int ApplicationMain::create(const rt::Dynamic& config)
{
    refuseWhileRunning();
    app::RunOptions run;
    run.headless = options.headless;
    run.frames = options.frames;
    run.frameMs = options.frameMs;
    run.screenshot = options.screenshot;
    // The audio device goes after the application and the engine it shows, which stop their sounds first: a
    // device left open plays on until the process ends and is reported by OpenAL as never closed.
    struct CloseAudio {
        ~CloseAudio() { audio::AudioDevice::close(); }
    } closeAudio;
    auto application = std::make_unique<app::Application>(config, run);
    std::string error;
    if (!application->create(error)) {
        throw rt::TextError(error);
    }
    app = application.get();
    // However create ends, the statics must not outlive the application they point into.
    struct ForgetApplication {
        ~ForgetApplication()
        {
            app = nullptr;
            universal = nullptr;
        }
    } forget;
    audio::AudioDevice::open(audioOptions(options));
    app->addFrameHook([](int64_t) { audio::AudioDevice::get().update(); });
    app->addEventHandler([](const SDL_Event& event) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            InputEventSource::setWindowSize(event.window.data1, event.window.data2);
        }
        InputEventSource::handleSdlEvent(event);
    });
    std::optional<InputScript> script;
    if (!options.input.empty()) {
        std::string scriptError;
        script = InputScript::load(options.input, scriptError);
        if (!script) {
            throw rt::TextError(scriptError);
        }
        app->addFrameHook([&script](int64_t frame) {
            script->playFrame(static_cast<int>(frame), [](int width, int height) {
                if (app) {
                    app->window().resize(width, height);
                }
            });
        });
    }
    ManifestResources::init(config);
    Universal::initWindow(&app->window());

    auto root = std::make_unique<Universal>();
    universal = app->stage().addChild(std::move(root));

    markPreloadPaths(app::Assets::getConfigText("config/preloadPaths.txt"));

    // The game's loading screen, made by name: the shell knows it only as a display object. A program that
    // registers none loads without one.
    std::unique_ptr<rt::Object> screen = rt::ClassRegistry::instance().create("scripts.KestrumPreloader");
    if (auto* loading = dynamic_cast<display::DisplayObject*>(screen.get())) {
        (void)screen.release();
        app->setPreloaderDisplay(std::unique_ptr<display::DisplayObject>(loading));
    }
    app->setPreloaderComplete([] {
        universal->preloaderComplete();
        refuseMissingFirstScene();
    });
    for (const std::string& name : ManifestResources::preloadLibraries) {
        app->preloadLibrary(name);
    }
    for (const std::string& name : ManifestResources::preloadLibraryNames) {
        app->preloadLibrary(name);
    }
    int code = app->exec();
    InputEventSource::closeAll();
    return code;
}

void ApplicationMain::markPreloadPaths(const std::string& list)
{
    for (const std::string& name : ManifestResources::preloadLibraries) {
        app::AssetLibrary* lib = app::Assets::getLibrary(name);
        size_t start = 0;
        while (lib && start <= list.size()) {
            size_t end = list.find('\n', start);
            std::string line = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) {
                for (size_t at = line.find("IMG_BASE"); at != std::string::npos; at = line.find("IMG_BASE", at)) {
                    line.replace(at, 8, Engine::IMG_BASE);
                    at += Engine::IMG_BASE.size();
                }
                lib->preload[line] = true;
            }
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    }
}

void ApplicationMain::reloadGame()
{
    // Asked for while a walk runs (a frame's step or drawing, a listener, the engine's start), the reload waits for
    // the next frame: the code still running below the caller belongs to the old engine and reaches its actors, its
    // scene and the game data, all of which the reset frees. Requests made before it runs give one reload.
    const int ticket = ++reloadTicket;
    if (display::WalkGuard::active() || reloading) {
        app::Timers::post([ticket] {
            if (ticket == reloadTicket) {
                reloadGame();
            }
        });
        return;
    }
    // A reload asked for by what runs below (a reload listener) would otherwise start over inside this one, and
    // again inside that, until the stack ran out.
    struct Reloading {
        Reloading() { reloading = true; }
        ~Reloading() { reloading = false; }
    } running;
    // By index: a listener may register further listeners while the list is walked.
    for (size_t i = 0; i < reloadListeners.size(); ++i) {
        std::function<void()> listener = reloadListeners[i];
        listener();
    }
    // The engine classes' statics, in a fixed order; the engine goes last and detaches itself from the stage.
    Script::resetStatics();
    G::resetStatics();
    Actor::resetStatics();
    Font::resetStatics();
    GameModel::resetStatics();
    Joystick::resetStatics();
    SoundChannel::resetStatics();
    Animation::resetStatics();
    Collision::resetStatics();
    CollisionInfo::resetStatics();
    TileLayer::resetStatics();
    Utils::resetStatics();
    Data::resetStatics();
    Input::resetStatics();
    Engine::resetStatics();
    if (app && universal) {
        app->stage().removeChild(universal);
    }
    loadInputConfig();
    universal = app ? app->stage().addChild(std::make_unique<Universal>()) : nullptr;
    if (universal) {
        universal->preloaderComplete();
    }
}

} // namespace kestrum
