// A player for the real game, run in-process on the engine's own frame loop: it reads where the ball and the
// player are, runs under the ball's predicted fall, jumps when the ball is high and near, swings when the ball is
// about to enter the bat's reach, picks up the coins a landing pays and buys in the shop. While it plays it checks
// what a person relies on, each a named invariant:
//   "floor"   the player is back on the floor within 3 s of play after leaving it;
//   "awake"   the ball, the bat and the player have awake bodies while a run goes on;
//   "landing" every run lands, its collected amount is what its hits and records earned, and its coins are paid;
//   "money"   the money in play is what the picked-up coins brought, less what the shop took;
//   "save"    money, records, hits and items in the save add up to what the runs earned;
//   "traces"  nothing is traced as an error, and no sound is dropped for want of a channel;
//   "pace"    every frame of the fixed frame time runs the steps the frame loop owes it.
// The earnings are worked out from what the player saw (its own hits, streaks and the ball's heights) with the
// game's formulas, not read from the game's counters.
// Lifetime: made by a test around a running engine; `attach` again after the engine was made anew. It holds the
// actors by handle and the behaviours only while their actors live.
#pragma once

#include "kestrum/models/actor/Actor.h"
#include "platform/runtime/Object.h"
#include "support/LogCapture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace kestrum {
class Actor;
class Engine;
} // namespace kestrum

namespace scripts {
class Design_16_16_bBall;
class Design_7_7_bPlayerMovement;
} // namespace scripts

namespace tovrin::test {

class AutoPlayer {
public:
    struct Options {
        /// The frame time the program is run with (--frame-ms), in ms.
        int frameMs = 16;
        /// The player lets the ball drop once a run reaches a streak of this many hits (0: never on purpose).
        int streakCap = 0;
        /// Seeds the player's own choices (where it aims the ball, when it jumps).
        unsigned seed = 1;
        /// Where to write a line for every hit, landing and purchase (null: nowhere).
        std::ostream* events = nullptr;
        /// Runs after every frame, where the program's main loop advances the audio (empty: nothing).
        std::function<void()> afterFrame;
    };

    /// What one invariant saw: how often it was checked and how often it failed, with the first failures' texts.
    struct Check {
        int64_t checked = 0;
        int64_t failed = 0;
        std::vector<std::string> firstFailures;
    };

    AutoPlayer(kestrum::Engine& engine, std::filesystem::path saveFile, Options options);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    /// Finds the player, its bat and the ball in the engine (made anew or restarted on the same save) and checks
    /// that the game it loaded holds the money, records and items played so far.
    void attach(kestrum::Engine& engine);

    /// One frame: the controls for what the player sees, then the engine's frame at the fixed frame time.
    void frame();
    /// Plays until `runs` more runs have landed and their coins are picked up (or `maxFrames` frames passed: a
    /// run that does not end is a failed "landing"), letting the ball drop at `streakCap` hits (0: the options').
    void playRuns(int runs, int64_t maxFrames, int streakCap = 0);
    /// Plays for `frames` frames, whole runs or not.
    void playFrames(int64_t frames);
    /// Opens the shop, selects the bats' second card and presses its button, closes the shop; true when the
    /// item was bought. The money must allow it.
    bool buyTrustyStick();
    /// Plays on with no input until the save countdown has written the save, then compares it with the runs.
    void checkSave();

    /// Every invariant by name, in a fixed order.
    const std::map<std::string, Check>& checks() const { return checks_; }
    /// True when no invariant has failed.
    bool allHeld() const;
    /// The failures of every invariant, one a line (empty when all held).
    std::string failures() const;
    /// The figures of the play so far: runs, hits per swing, streaks, money per minute, invariants, traces.
    std::string report() const;

    int64_t runsLanded() const { return runsLanded_; }
    int64_t hits() const { return hits_; }
    int64_t swings() const { return swings_; }
    double money() const { return expectedMoney_; }
    int64_t framesPlayed() const { return frames_; }

private:
    /// Called by the engine at the start of every step, before any behaviour: the state the last step left.
    void observeStep();
    void fail(const std::string& invariant, const std::string& text);
    /// A line on the event stream, when there is one.
    std::ostream* events() const;
    void pass(const std::string& invariant);
    void steer();
    void hold(const std::string& control, bool down);
    void releaseAll();
    /// Where the ball's centre comes down to `level` (a y, falling), and in how many steps; false when not within
    /// `horizon` steps.
    bool predictFall(double level, double& x, int& steps, int horizon) const;
    /// Whether the ball touches the bat's reach around the hit point (hx, hy) within `within` steps.
    bool reachesBox(double hx, double hy, int within) const;
    /// Walks the ball's flight as its behaviour moves it, step by step from the present one, for at most `steps`
    /// steps, calling `at(step, ballCentreX, ballCentreY, dy)` before each; stops when that returns true, and
    /// returns whether it did (false too when there is no ball in flight).
    bool followFlight(int steps, const std::function<bool(int, double, double, double)>& at) const;
    void drainTraces();
    void checkQuiet();
    /// The game's split of an amount into coins of 100, 30 and 10: their sum.
    static double coinsFor(double amount);

    kestrum::Engine* engine_ = nullptr;
    std::filesystem::path saveFile_;
    Options options_;
    std::mt19937 random_;
    int streakCap_ = 0;
    bool steering_ = true;
    LogCapture log_;

    kestrum::rt::Ref<kestrum::Actor> player_, ball_, bat_;
    scripts::Design_7_7_bPlayerMovement* movement() const;
    scripts::Design_16_16_bBall* bBall() const;

    std::map<std::string, Check> checks_;
    std::map<std::string, int64_t> traces_;
    std::map<std::string, bool> held_;

    // What the player saw, step by step.
    int64_t frames_ = 0, steps_ = 0;
    int64_t stepsAtFrameStart_ = 0;
    int64_t enginesSteps_ = 0, pacedFrames_ = 0;
    bool wasInHitstun_ = false;
    bool landing_ = false;
    bool beforeFall_ = false;
    int64_t airSteps_ = 0;
    bool airReported_ = false;
    int64_t runStartStep_ = -1;
    int64_t landedStep_ = -1;
    bool paidChecked_ = true;
    bool runReported_ = false;

    // The earnings worked out from it.
    int streak_ = 0;
    int recordStreak_ = 0;
    double recordDistance_ = 0;
    double collected_ = 0;
    double expectedMoney_ = 0;
    double spent_ = 0;
    double earned_ = 0;
    int64_t hits_ = 0, swings_ = 0, runsLanded_ = 0, coinsPicked_ = 0;
    std::vector<std::string> bought_;
    std::map<int, int64_t> streaks_;

    // The steering's own state.
    int jumpHold_ = 0;
    int swingCooldown_ = 0;
    double aimX_ = 640;
};

} // namespace tovrin::test
