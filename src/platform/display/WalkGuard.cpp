/*
 * Counts nested walks in one process-wide depth and queues the objects retired meanwhile; the
 * guard whose destructor brings the count back to zero deletes them.
 */
#include "platform/display/WalkGuard.h"

#include <vector>

namespace kestrum::display {

namespace {
int depth = 0;
std::vector<rt::Object*>& parked()
{
    static std::vector<rt::Object*> list;
    return list;
}
} // namespace

WalkGuard::WalkGuard()
{
    ++depth;
}

WalkGuard::~WalkGuard()
{
    if (--depth > 0) {
        return;
    }
    // Deleting may park more objects (a container's children); drain until nothing is left.
    ++depth;
    while (!parked().empty()) {
        std::vector<rt::Object*> batch;
        // Swapped out first: a destructor that retires more objects appends to the list, which
        // could invalidate this loop's iterators.
        batch.swap(parked());
        for (rt::Object* object : batch) {
            delete object;
        }
    }
    --depth;
}

bool WalkGuard::active()
{
    return depth > 0;
}

void WalkGuard::retire(rt::Object* object)
{
    if (!object) {
        return;
    }
    if (depth > 0) {
        parked().push_back(object);
    } else {
        delete object;
    }
}

} // namespace kestrum::display
