#include "platform/tween/Tween.h"

#include "platform/runtime/ScopedFlag.h"

#include <algorithm>
#include <cmath>

namespace kestrum::tween {

Tween::Tween(rt::ObjectHandle target, double duration, double now, std::vector<Accessor> properties)
    : target_(std::move(target)), duration_(duration), createdAt_(now), startAt_(now)
{
    properties_.reserve(properties.size());
    for (auto& access : properties) {
        properties_.push_back({std::move(access), 0});
    }
}

Tween& Tween::ease(Easing curve)
{
    ease_ = std::move(curve);
    return *this;
}

Tween& Tween::delay(double seconds)
{
    startAt_ = createdAt_ + std::max(0.0, seconds);
    // A zero-length tween that already jumped to its end jumps again when its delayed turn comes.
    appliedAtOnce_ = appliedAtOnce_ && seconds <= 0;
    if (!appliedAtOnce_) {
        started_ = false;
    }
    return *this;
}

Tween& Tween::snapping(bool on)
{
    snapping_ = on;
    return *this;
}

Tween& Tween::onUpdate(Handler handler)
{
    onUpdate_ = std::move(handler);
    return *this;
}

Tween& Tween::onComplete(Handler handler)
{
    onComplete_ = std::move(handler);
    return *this;
}

bool Tween::hasProperty(const std::string& name) const
{
    return std::any_of(properties_.begin(), properties_.end(),
                       [&](const Property& p) { return !p.removed && p.access.name == name; });
}

bool Tween::hasProperties() const
{
    return std::any_of(properties_.begin(), properties_.end(), [](const Property& p) { return !p.removed; });
}

void Tween::removeProperty(const std::string& name)
{
    for (auto& p : properties_) {
        p.removed = p.removed || p.access.name == name;
    }
    if (!walking_) {
        dropRemoved();
    }
}

void Tween::dropRemoved()
{
    std::erase_if(properties_, [](const Property& p) { return p.removed; });
}

// Getters and setters run game code, which may stop or overwrite properties of the tween they belong to, stop the
// tween or destroy its target: while they are called (walking_) the properties stay in place, and those taken
// away are dropped when the walk ends. No accessor is called once the target is gone or the tween has stopped.
// A getter that throws leaves the tween started, with the starts not yet read at 0.
void Tween::captureStart()
{
    started_ = true;
    {
        const rt::ScopedFlag walk(walking_);
        for (auto& p : properties_) {
            if (!target_ || finished_) {
                break;
            }
            if (!p.removed) {
                p.start = p.access.get();
            }
        }
    }
    dropRemoved();
}

void Tween::apply(double progress)
{
    double eased = progress >= 1 ? 1 : (ease_ ? ease_(progress) : progress);
    {
        const rt::ScopedFlag walk(walking_);
        for (auto& p : properties_) {
            if (!target_ || finished_) {
                break; // an accessor destroyed the target or stopped the tween
            }
            if (p.removed) {
                continue;
            }
            // The end is written as given, free of the rounding of start + (end - start).
            double value = progress >= 1 ? p.access.end : p.start + (p.access.end - p.start) * eased;
            if (snapping_) {
                value = std::floor(value + 0.5);
            }
            p.access.set(value);
        }
    }
    dropRemoved();
}

} // namespace kestrum::tween
