// Tweens: the tween kit. Tweens numeric properties of objects over a manual clock that the engine sets and
// updates once per 10 ms step. Properties are reached by name through the class registry, or through Accessors.
// Lifetime: the kit owns its tweens; targets are held by ObjectHandle, so a destroyed target's tweens end quietly.
// One kit is shared by the process (`shared`); tests make their own.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrum::tween {

class Tweens {
public:
    /// Property names and the values to arrive at.
    using Ends = std::vector<std::pair<std::string, double>>;

    Tweens() = default;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    /// The process-wide kit the engine drives.
    static Tweens& shared();

    /// Tweens registered fields or properties of `target` (read and written through the class registry, so an
    /// Int field receives values truncated toward zero) from their values at start to `ends` over `seconds`.
    /// With `overwrite` the same properties of running tweens on the same target are taken from them; a tween
    /// left with none ends without completing. A duration of 0 or less sets the end values at once and completes
    /// at the next update. Throws TextError "Invalid field:"+name for a property the target cannot write.
    Tween& tween(rt::Object& target, double seconds, const Ends& ends, bool overwrite = true);
    /// The same through direct accessors; the accessors may capture `target` but are only called while it lives.
    Tween& tween(rt::Object& target, double seconds, std::vector<Accessor> properties, bool overwrite = true);

    /// Stops the named properties of every tween of `target` (all of them when `properties` is empty), without
    /// completion; a tween left with no properties ends.
    void stop(const rt::Object& target, const std::vector<std::string>& properties = {});
    /// Holds every running tween of `target` where it is; `resume` goes on from there.
    void pause(const rt::Object& target);
    void resume(const rt::Object& target);
    /// True while some tween of `target` is active.
    bool isTweening(const rt::Object& target) const;
    /// Drops every tween without completion (a full reload).
    void reset();

    /// Sets the clock in seconds. Time only moves when the engine says so; tweens read it at creation and update.
    void setTime(double seconds) { time_ = seconds; }
    double time() const { return time_; }
    /// Advances every tween to the clock's time, in creation order, then runs its handlers. Handlers may start,
    /// stop, pause and resume tweens: new ones first move at the next update; stopped ones do not move again.
    /// A text thrown by a handler, getter or setter is traced and the pass goes on.
    void update();

    /// The number of active tweens.
    size_t size() const;

private:
    Tween& add(rt::Object& target, double seconds, std::vector<Accessor> properties, bool overwrite);
    void purge();

    std::vector<std::unique_ptr<Tween>> tweens_;
    double time_ = 0;
    bool updating_ = false;
    bool holding_ = false; ///< A new tween's setters run: nothing is purged under them.
};

} // namespace kestrum::tween
