/*
 * Keeps the hooks in one process-wide list, filled during static initialisation and run later from
 * main.
 */
#include "support/TestSetup.h"

#include <vector>

namespace tovrin::test {

namespace {
std::vector<std::function<void()>>& hooks()
{
    // Built on first use, so hooks can be added from static initialisers in whatever order those
    // run.
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

bool addSetupHook(std::function<void()> hook)
{
    hooks().push_back(std::move(hook));
    // The result lets a call initialise a static variable.
    return true;
}

void runSetupHooks()
{
    for (auto& hook : hooks()) {
        hook();
    }
}

} // namespace tovrin::test
