// Keeps display objects alive while the display list is being walked (dispatch, frame broadcast, render):
// an object destroyed during a walk is parked and deleted when the outermost walk ends.
// Lifetime: a scope guard; the parked objects are owned by the guard's queue until then.
#pragma once

#include "platform/runtime/Object.h"

#include <memory>

namespace kestrum::display {

class WalkGuard {
public:
    WalkGuard();
    ~WalkGuard();
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

    /// True while some walk is running.
    static bool active();
    /// Deletes `object` now, or at the end of the outermost walk when one is running.
    static void retire(rt::Object* object);
};

/// Deleter of display objects handed out by containers: deletion waits for running walks.
struct DeferredDelete {
    void operator()(rt::Object* object) const { WalkGuard::retire(object); }
};

/// Unique ownership of a display object (or any runtime object) with deferred deletion.
template <class T> using Owned = std::unique_ptr<T, DeferredDelete>;

/// Makes a new object owned with deferred deletion.
template <class T, class... Args> Owned<T> makeOwned(Args&&... args)
{
    return Owned<T>(new T(std::forward<Args>(args)...));
}

} // namespace kestrum::display
