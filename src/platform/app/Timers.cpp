#include "platform/app/Timers.h"

#include "platform/app/Clock.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kestrum::app::Timers {

namespace {
struct Pending {
    int id;
    int32_t due;
    std::function<void()> fn;
};

std::vector<Pending>& pending()
{
    static std::vector<Pending> list;
    return list;
}

int nextId = 1;

// Calls from other threads. Both are constant-initialised, so they outlive every worker that is stopped by a
// static destructor at exit.
std::mutex postedMutex;
std::vector<std::function<void()>> posted;
} // namespace

int delay(int32_t delayMs, std::function<void()> fn)
{
    int id = nextId++;
    // Summed wide and capped: a very long delay must not wrap around into "due at once".
    const int64_t due = int64_t{Clock::getTimer()} + std::max<int32_t>(delayMs, 0);
    pending().push_back({id, static_cast<int32_t>(std::min<int64_t>(due, INT32_MAX)), std::move(fn)});
    return id;
}

void cancel(int id)
{
    auto& list = pending();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Pending& p) { return p.id == id; }), list.end());
}

void fireDue()
{
    int32_t now = Clock::getTimer();
    // Take the due calls out first: a call may schedule or cancel others.
    std::vector<Pending> due;
    auto& list = pending();
    auto split = std::stable_partition(list.begin(), list.end(), [now](const Pending& p) { return p.due > now; });
    std::move(split, list.end(), std::back_inserter(due));
    list.erase(split, list.end());
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (auto& p : due) {
        p.fn();
    }
    std::vector<std::function<void()>> handed;
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        handed.swap(posted);
    }
    for (auto& fn : handed) {
        fn();
    }
}

void post(std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(postedMutex);
    posted.push_back(std::move(fn));
}

void clear()
{
    pending().clear();
    std::lock_guard<std::mutex> lock(postedMutex);
    posted.clear();
}

} // namespace kestrum::app::Timers
