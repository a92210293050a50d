#include "platform/tween/Tweens.h"

#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/ScopedFlag.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <algorithm>

namespace kestrum::tween {

namespace {

constexpr double kTimeEpsilon = 1e-9;

// Handlers, getters and setters run game code; a thrown text is traced and the other tweens still move this step,
// as with listeners.
template <class Code> void runGameCode(const Code& code, const char* what)
{
    try {
        code();
    } catch (const rt::TextError& e) {
        rt::trace(std::string("Error in tween ") + what + ": " + e.text());
    }
}

void runHandler(const Tween::Handler& handler, const char* what)
{
    if (handler) {
        runGameCode(handler, what);
    }
}

} // namespace

Tweens& Tweens::shared()
{
    static Tweens kit;
    return kit;
}

Tween& Tweens::tween(rt::Object& target, double seconds, const Ends& ends, bool overwrite)
{
    const rt::ClassInfo* info = target.classInfo();
    std::vector<Accessor> properties;
    properties.reserve(ends.size());
    for (const auto& [name, end] : ends) {
        const rt::FieldInfo* field = info ? info->findField(name) : nullptr;
        if (!field || !field->set) {
            throw rt::TextError("Invalid field:" + name);
        }
        // The field table lives as long as the process; the target is only touched while its handle lives.
        rt::Object* object = &target;
        properties.push_back({name, [field, object] { return field->get(*object).toFloat(); },
                              [field, object](double v) { field->set(*object, rt::Dynamic(v)); }, end});
    }
    return add(target, seconds, std::move(properties), overwrite);
}

Tween& Tweens::tween(rt::Object& target, double seconds, std::vector<Accessor> properties, bool overwrite)
{
    return add(target, seconds, std::move(properties), overwrite);
}

Tween& Tweens::add(rt::Object& target, double seconds, std::vector<Accessor> properties, bool overwrite)
{
    if (overwrite) {
        for (auto& running : tweens_) {
            if (running->finished_ || running->target() != &target) {
                continue;
            }
            for (const auto& p : properties) {
                running->removeProperty(p.name);
            }
            if (!running->hasProperties()) {
                running->finished_ = true;
            }
        }
    }
    tweens_.push_back(std::unique_ptr<Tween>(new Tween(target.handle(), seconds, time_, std::move(properties))));
    Tween& tween = *tweens_.back();
    if (seconds <= 0) {
        // The setters may stop this very tween: it stays in the list, to be purged later, so the caller can still
        // chain on it.
        const rt::ScopedFlag hold(holding_);
        tween.captureStart();
        tween.apply(1);
        tween.appliedAtOnce_ = true;
    }
    return tween;
}

void Tweens::stop(const rt::Object& target, const std::vector<std::string>& properties)
{
    for (auto& tween : tweens_) {
        if (tween->finished_ || tween->target() != &target) {
            continue;
        }
        if (properties.empty()) {
            tween->finished_ = true;
            continue;
        }
        for (const auto& name : properties) {
            tween->removeProperty(name);
        }
        tween->finished_ = !tween->hasProperties();
    }
    purge();
}

void Tweens::pause(const rt::Object& target)
{
    for (auto& tween : tweens_) {
        if (!tween->finished_ && !tween->paused_ && tween->target() == &target) {
            tween->paused_ = true;
            tween->pausedAt_ = time_;
        }
    }
}

void Tweens::resume(const rt::Object& target)
{
    for (auto& tween : tweens_) {
        if (!tween->finished_ && tween->paused_ && tween->target() == &target) {
            tween->paused_ = false;
            tween->startAt_ += time_ - tween->pausedAt_;
        }
    }
}

bool Tweens::isTweening(const rt::Object& target) const
{
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return !t->finished_ && t->target() == &target; });
}

void Tweens::reset()
{
    for (auto& tween : tweens_) {
        tween->finished_ = true;
    }
    purge();
}

size_t Tweens::size() const
{
    return std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished_; });
}

void Tweens::update()
{
    if (updating_) {
        return; // a handler asked for an update inside one; the outer pass covers it
    }
    updating_ = true;
    struct Done {
        Tweens& kit;
        ~Done()
        {
            kit.updating_ = false;
            kit.purge();
        }
    } done{*this};

    // Tweens added by handlers sit past `count` and first move at the next update. Indexes stay valid because
    // nothing is erased before the pass ends.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& tween = *tweens_[i];
        if (tween.finished_) {
            continue;
        }
        if (!tween.target_) {
            tween.finished_ = true; // the target is gone: end quietly
            continue;
        }
        const double elapsed = time_ - tween.startAt_;
        if (tween.paused_ || elapsed < 0) {
            continue;
        }
        // Clock times are decimal fractions of seconds that binary floats miss by a hair; a tween of 0.1 s must
        // still end on the tenth 10 ms step.
        const double progress =
            elapsed >= tween.duration_ - kTimeEpsilon ? 1 : std::min(1.0, elapsed / tween.duration_);
        runGameCode(
            [&] {
                if (!tween.started_) {
                    tween.captureStart();
                }
                if (!(progress >= 1 && tween.appliedAtOnce_)) {
                    tween.apply(progress);
                }
            },
            "property");
        if (tween.target_) {
            runHandler(tween.onUpdate_, "update handler");
        }
        // A handler may have stopped or overwritten this tween, or destroyed its target.
        if (progress >= 1 && !tween.finished_) {
            tween.finished_ = true;
            if (tween.target_) {
                runHandler(tween.onComplete_, "completion handler");
            }
        }
    }
}

void Tweens::purge()
{
    if (!updating_ && !holding_) {
        std::erase_if(tweens_, [](const auto& t) { return t->finished_; });
    }
}

} // namespace kestrum::tween
