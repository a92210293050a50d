// Tween: one running tween of one or more numeric properties of a target, configured by chaining.
// Lifetime: owned by its Tweens kit; a Tween& stays valid until the tween completes or is stopped, so callers chain
// on it right away and keep no reference.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/tween/Easing.h"

#include <functional>
#include <string>
#include <vector>

namespace kestrum::tween {

/// Direct access to one numeric property, for tweens that bypass reflection.
struct Accessor {
    Accessor(std::string name, std::function<double()> get, std::function<void(double)> set, double end)
        : name(std::move(name)), get(std::move(get)), set(std::move(set)), end(end)
    {
    }

    std::string name; ///< The property's name: what overwrite and stop match on.
    std::function<double()> get;
    std::function<void(double)> set;
    double end; ///< The value to arrive at.
};

class Tween {
public:
    using Handler = std::function<void()>;

    /// The easing curve (Linear::easeNone by default); an empty function keeps the default.
    Tween& ease(Easing curve);
    /// Waits this many seconds of the kit's clock before starting; start values are read when it starts.
    Tween& delay(double seconds);
    /// Rounds every written value to the nearest integer.
    Tween& snapping(bool on = true);
    /// Runs after every update of the tween's properties.
    Tween& onUpdate(Handler handler);
    /// Runs once after the last update, when the tween reaches its end (not when stopped or overwritten).
    Tween& onComplete(Handler handler);

    /// The target, or null once it is destroyed.
    rt::Object* target() const { return target_.get(); }
    /// True until the tween completes, is stopped, loses all its properties to newer tweens or its target.
    bool active() const { return !finished_; }
    bool paused() const { return paused_; }
    double duration() const { return duration_; }

private:
    friend class Tweens;

    struct Property {
        Accessor access;
        double start = 0;
        bool removed = false; ///< Taken away while the accessors were being called; dropped after.
    };

    Tween(rt::ObjectHandle target, double duration, double now, std::vector<Accessor> properties);
    bool hasProperty(const std::string& name) const;
    /// True while some property is left.
    bool hasProperties() const;
    void removeProperty(const std::string& name);
    void dropRemoved();
    void captureStart();
    void apply(double progress);

    rt::ObjectHandle target_;
    std::vector<Property> properties_;
    double duration_;
    double createdAt_;
    double startAt_;
    double pausedAt_ = 0;
    Easing ease_;
    Handler onUpdate_;
    Handler onComplete_;
    bool snapping_ = false;
    bool started_ = false;
    bool appliedAtOnce_ = false;
    bool paused_ = false;
    bool finished_ = false;
    bool walking_ = false; ///< The accessors are being called: removing a property only marks it.
};

} // namespace kestrum::tween
