// What a player would hear, written down: the engine's 32 channels and the audio device looked at after every
// step and every frame, and each sound noted as it starts (once or looping), ends by itself, is cut by another
// sound on its channel, is stopped, paused or resumed, and whenever the level it is heard at changes. It also
// counts the instances the device plays that no channel holds: those play on where nothing can stop them.
// Lifetime: made around a running engine; `attach` again after the engine was made anew. It keeps the instances
// it saw last, never the engine's channels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {
class Engine;
namespace audio {
class SoundChannel;
} // namespace audio
} // namespace kestrum

namespace tovrin::test {

class SoundLog {
public:
    enum class Kind { Start, Loop, End, Cut, Stop, Pause, Resume, Level };

    struct Event {
        int64_t step = 0;
        int channel = 0;
        int sound = -1; ///< The resource ID, -1 for none.
        Kind kind = Kind::Start;
        double level = 0; ///< The heard level (the instance's volume) after the event.
    };

    explicit SoundLog(kestrum::Engine& engine);
    ~SoundLog();
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;
    /// Looks at the channels of this engine from now on (after the game was started anew).
    void attach(kestrum::Engine& engine);
    /// Notes what changed since the last look; called at every step by the engine and by the test between frames.
    void look();

    const std::vector<Event>& events() const { return events_; }
    /// Events of a kind for a sound (-1: any sound).
    int count(Kind kind, int sound = -1) const;
    /// The events one a line, at most `last` of the latest (for failure messages).
    std::string text(size_t last = 40) const;

    /// The most instances the device played at one look that no channel held.
    int mostUnheld() const { return mostUnheld_; }
    /// The most instances of one looping sound heard at one look.
    int mostLoopsOfOneSound() const { return mostLoops_; }

    static const char* name(Kind kind);

private:
    struct Seen {
        std::shared_ptr<kestrum::audio::SoundChannel> instance;
        int sound = -1;
        bool paused = false;
        bool looping = false;
        double level = 0;
    };
    void note(int channel, int sound, Kind kind, double level);

    kestrum::Engine* engine_ = nullptr;
    std::shared_ptr<SoundLog*> self_; // what the engine's listener reaches; null once this log is gone
    int64_t looks_ = 0;
    std::vector<Seen> seen_;
    std::vector<Event> events_;
    int mostUnheld_ = 0;
    int mostLoops_ = 0;
};

} // namespace tovrin::test
