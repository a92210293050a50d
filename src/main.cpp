// Process entry: parses the flags, registers the classes, and runs the game. An error that nothing else
// catches ends the process with the "Error" box and exit code -1.
#include "game/GameClasses.h"
#include "kestrum/app/ApplicationMain.h"
#include "kestrum/app/EngineClasses.h"
#include "platform/app/MessageBox.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/TextError.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#ifndef TOVRIN_VERSION
#define TOVRIN_VERSION "1.0.0"
#endif

int main(int argc, char** argv)
{
    // Trace lines go to stderr, which may be a pipe whose reader has gone (the output piped into `head`, a
    // launcher's log that closed): a lost line must not end the game, with the progress of the run unsaved.
    std::signal(SIGPIPE, SIG_IGN);
    using kestrum::ApplicationMain;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto error = ApplicationMain::options.parse(args)) {
        std::fprintf(stderr, "tovrin: %s\n", error->c_str());
        return 2;
    }
    if (ApplicationMain::options.help) {
        std::fputs(kestrum::app::CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (ApplicationMain::options.version) {
        std::printf("tovrin %s\n", TOVRIN_VERSION);
        return 0;
    }
    if (ApplicationMain::options.headless) {
        // Headless runs draw on Mesa's software renderer without a window and play into OpenAL's null output.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
    }

    if (ApplicationMain::options.seed) {
        kestrum::rt::Random::seed(*ApplicationMain::options.seed);
    }
    try {
        // Class set-up runs inside the guard too: a failure there ends in the same "Error" box.
        kestrum::rt::registerRuntimeClasses();
        kestrum::registerAllEngineClasses();
        scripts::registerGameClasses();
        return ApplicationMain::main();
    } catch (const std::exception& e) {
        kestrum::app::showMessageBox("Error", e.what(), ApplicationMain::options.headless);
    } catch (...) {
        kestrum::app::showMessageBox("Error", "unknown error", ApplicationMain::options.headless);
    }
    return -1;
}
