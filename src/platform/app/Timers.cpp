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
    bool cancelled = false;
};

std::vector<Pending>& pending()
{
    static std::vector<Pending> list;
    return list;
}

int nextId = 1;

// The calls of the firing under way: one of them may cancel another that fell due with it.
std::vector<Pending>* firing = nullptr;

// How long ago `p` fell due (negative while it is still to come), taken in 32 bits as the clock wraps.
int32_t lateness(const Pending& p, int32_t now)
{
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(p.due));
}

// Calls from other threads. Both are constant-initialised, so they outlive every worker that is stopped by a
// static destructor at exit.
std::mutex postedMutex;
std::vector<std::function<void()>> posted;
} // namespace

int delay(int32_t delayMs, std::function<void()> fn)
{
    int id = nextId++;
    // The due time wraps with the clock; a call is due once its lateness is no longer negative, which a delay of up
    // to the largest int32 never makes "due at once".
    const uint32_t due =
        static_cast<uint32_t>(Clock::getTimer()) + static_cast<uint32_t>(std::max<int32_t>(delayMs, 0));
    pending().push_back({id, static_cast<int32_t>(due), std::move(fn)});
    return id;
}

void cancel(int id)
{
    auto& list = pending();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Pending& p) { return p.id == id; }), list.end());
    if (firing) {
        for (Pending& p : *firing) {
            p.cancelled = p.cancelled || p.id == id;
        }
    }
}

void fireDue()
{
    int32_t now = Clock::getTimer();
    // Take the due calls out first: a call may schedule or cancel others.
    std::vector<Pending> due;
    auto& list = pending();
    auto split =
        std::stable_partition(list.begin(), list.end(), [now](const Pending& p) { return lateness(p, now) < 0; });
    std::move(split, list.end(), std::back_inserter(due));
    list.erase(split, list.end());
    std::stable_sort(due.begin(), due.end(),
                     [now](const Pending& a, const Pending& b) { return lateness(a, now) > lateness(b, now); });
    struct Firing {
        std::vector<Pending>* outer = firing;
        ~Firing() { firing = outer; }
    } restore;
    firing = &due;
    for (auto& p : due) {
        if (!p.cancelled) {
            p.fn();
        }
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
    if (firing) {
        for (Pending& p : *firing) {
            p.cancelled = true;
        }
    }
    std::lock_guard<std::mutex> lock(postedMutex);
    posted.clear();
}

} // namespace kestrum::app::Timers
