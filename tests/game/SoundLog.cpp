/*
 * Turns the state of the engine's channels into a list of sound events by comparing each look with
 * the one before. Attaching hooks a listener into the engine and takes a first look; later looks
 * come from that listener or from direct calls. What falls between two looks goes unseen, so a
 * sound that starts and ends there leaves no event.
 */
#include "game/SoundLog.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/SoundChannel.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/runtime/Dynamic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace tovrin::test {

using namespace kestrum;

SoundLog::SoundLog(Engine& engine) : self_(std::make_shared<SoundLog*>(this))
{
    attach(engine);
}

SoundLog::~SoundLog()
{
    *self_ = nullptr;
}

void SoundLog::attach(Engine& engine)
{
    engine_ = &engine;
    // Forgetting the old instances makes sounds already playing count as new starts at the look
    // below; events and maxima carry over.
    seen_.assign(engine.channels.size(), Seen{});
    std::weak_ptr<SoundLog*> self = self_;
    if (engine.whenUpdatedListeners) {
        engine.whenUpdatedListeners->push_back(rt::Dynamic(rt::Function::make([self](rt::Args) {
            if (auto log = self.lock(); log && *log) {
                (*log)->look();
            }
            return rt::Dynamic();
        })));
    }
    look();
}

void SoundLog::note(int channel, int sound, Kind kind, double level)
{
    events_.push_back({engine_ ? engine_->stepsRun : 0, channel, sound, kind, level});
}

void SoundLog::look()
{
    if (!engine_) {
        return;
    }
    ++looks_;
    int held = 0;
    std::map<int, int> loops;
    for (size_t i = 0; i < engine_->channels.size() && i < seen_.size(); ++i) {
        const SoundChannel& channel = *engine_->channels[i];
        Seen& was = seen_[i];
        const int number = static_cast<int>(i);
        const auto& now = channel.currentSound;
        const int sound = now && channel.currentClip ? channel.currentClip->ID : -1;
        // Seen shares ownership of the old instance, so its address cannot be reused and its
        // position can still be read. Sound 5 replaced by sound 7 gives two events: Cut for 5,
        // then Start or Loop for 7.
        if (now != was.instance) {
            if (was.instance && !was.paused) {
                // Ended by itself: a single play that ran to the end of its data.
                const bool ran = !was.instance->playing() && !was.looping &&
                                 was.instance->position() >= was.instance->length() - 0.5;
                note(number, was.sound, ran ? Kind::End : now ? Kind::Cut : Kind::Stop, 0);
            } else if (was.instance && !now) {
                note(number, was.sound, Kind::Stop, 0);
            }
            if (now) {
                // A paused sound that comes back as a new instance with the same ID is a Resume,
                // not a second Start.
                const Kind kind = was.paused && !channel.paused && was.sound == sound && was.instance
                                      ? Kind::Resume
                                      : channel.looping ? Kind::Loop : Kind::Start;
                note(number, sound, kind, now->soundTransform().volume);
            }
        } else if (now && channel.paused != was.paused) {
            // A level change at the same look gets no event of its own; this one carries the new
            // level.
            note(number, sound, channel.paused ? Kind::Pause : Kind::Resume, now->soundTransform().volume);
        } else if (now && !channel.paused && std::abs(now->soundTransform().volume - was.level) > 1e-9) {
            note(number, sound, Kind::Level, now->soundTransform().volume);
        }
        was.instance = now;
        was.sound = sound;
        was.paused = now && channel.paused;
        was.looping = channel.looping;
        was.level = now ? now->soundTransform().volume : 0;
        if (now && now->playing()) {
            ++held;
            if (channel.looping) {
                // Two channels looping sound 12 at one look raise its tally to 2.
                mostLoops_ = std::max(mostLoops_, ++loops[sound]);
            }
        }
    }
    if (const audio::AudioDevice* device = audio::AudioDevice::opened()) {
        // With 5 instances playing and 3 held by channels, 2 are unheld; a negative difference
        // never lowers the maximum.
        mostUnheld_ = std::max(mostUnheld_, static_cast<int>(device->playingCount()) - held);
    }
}

int SoundLog::count(Kind kind, int sound) const
{
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
        return e.kind == kind && (sound < 0 || e.sound == sound);
    }));
}

const char* SoundLog::name(Kind kind)
{
    switch (kind) {
    case Kind::Start: return "start";
    case Kind::Loop: return "loop";
    case Kind::End: return "end";
    case Kind::Cut: return "cut";
    case Kind::Stop: return "stop";
    case Kind::Pause: return "pause";
    case Kind::Resume: return "resume";
    case Kind::Level: return "level";
    }
    return "?";
}

std::string SoundLog::text(size_t last) const
{
    std::ostringstream out;
    // 100 events with a limit of 40 start at index 60; the test keeps the unsigned subtraction
    // from wrapping.
    const size_t from = events_.size() > last ? events_.size() - last : 0;
    for (size_t i = from; i < events_.size(); ++i) {
        const Event& e = events_[i];
        out << "step " << e.step << " channel " << e.channel << " sound " << e.sound << " " << name(e.kind)
            << " level " << e.level << "\n";
    }
    return out.str();
}

} // namespace tovrin::test
