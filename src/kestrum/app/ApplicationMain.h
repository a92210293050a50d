// The program's entry into the game: configures the application, creates the root sprite and the preloader,
// runs the native loop, and performs the full game reload. Statics only; they live for the process.
#pragma once

#include "platform/app/CommandLine.h"
#include "platform/runtime/Dynamic.h"

#include <functional>
#include <vector>

namespace kestrum {

namespace app {
class Application;
}
namespace audio {
struct AudioOptions;
}
class Universal;

class ApplicationMain {
public:
    static app::Application* app;
    static Universal* universal;
    static std::vector<std::function<void()>> reloadListeners;
    /// The program's flags, as main parsed them.
    static app::CommandLine options;

    /// Loads the configuration, builds the application configuration and runs the game; returns the exit code.
    /// Start-up failures are thrown, and so is a start while an application runs.
    static int main();
    /// Creates the application from `config` and runs it until it quits; returns the loop's exit code. Throws
    /// while an application runs.
    static int create(const rt::Dynamic& config);
    /// The full game reload: statics reset, a new root sprite and a new engine, no new window. Asked for while a
    /// walk runs (a frame, a listener, the engine's start) or while a reload runs (a reload listener), it runs once
    /// at the next frame instead.
    static void reloadGame();
    /// Marks every non-empty line of the preload list `list` for the preloader in each library of
    /// `ManifestResources::preloadLibraries`, with the asset scale folder in place of "IMG_BASE".
    static void markPreloadPaths(const std::string& list);
    /// The application configuration (name, fps, the one window...).
    static rt::Dynamic buildConfig();
    /// The sound output for these flags: none when headless, and on the game's clock when headless with a fixed
    /// frame time, so that every such run ends its sounds (freeing their channels and calling their listeners)
    /// at the same frame however fast the machine draws.
    static audio::AudioOptions audioOptions(const app::CommandLine& flags);
};

class ManifestResources {
public:
    static std::vector<std::string> preloadLibraries;
    static std::vector<std::string> preloadLibraryNames;

    /// Registers the asset library "default" below the root path (the configuration's `rootPath`, else the
    /// executable's folder).
    static void init(const rt::Dynamic& config);
};

} // namespace kestrum
