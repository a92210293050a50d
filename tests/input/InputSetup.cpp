// Registers the input classes once for this test executable.
#include "kestrum/input/InputClasses.h"
#include "support/TestSetup.h"

namespace {
const bool registered = tovrin::test::addSetupHook([] { kestrum::registerInputClasses(); });
}
