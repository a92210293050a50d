// Set-up hooks that a test executable registers statically (class registration and the like).
// Hooks live for the whole process; they run once, before the first test.
#pragma once

#include <functional>

namespace tovrin::test {

/// Registers a hook to run once before the tests of this executable.
bool addSetupHook(std::function<void()> hook);

/// Runs every registered hook in registration order.
void runSetupHooks();

} // namespace tovrin::test
