// Registers the engine's and the game's classes once for the game tests.
#include "game/GameClasses.h"
#include "kestrum/app/EngineClasses.h"
#include "support/TestSetup.h"

namespace {

const bool registered = tovrin::test::addSetupHook([] {
    kestrum::registerAllEngineClasses();
    scripts::registerGameClasses();
    scripts::registerPlayClasses();
});

} // namespace
