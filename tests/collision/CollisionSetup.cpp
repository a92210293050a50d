// Every test of this area can reach the engine's classes by name.
#include "kestrum/app/EngineClasses.h"
#include "support/TestSetup.h"

namespace {
[[maybe_unused]] const bool registered = tovrin::test::addSetupHook([] { kestrum::registerAllEngineClasses(); });
} // namespace
