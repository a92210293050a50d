// Registers the utility classes once for this test executable.
#include "kestrum/utils/UtilsClasses.h"
#include "support/TestSetup.h"

namespace {
const bool registered = tovrin::test::addSetupHook([] { kestrum::registerUtilsClasses(); });
}
