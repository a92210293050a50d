// The game on the engine's own frame loop at the frame times of real screens (7 ms for 144 Hz to 100 ms for a
// slow machine) and through single long frames: a jump is as high and as long at every frame rate, a tap of the
// jump key shorter than one frame still jumps, and a stall in the middle of a jump lands the player as before.
#include "game/GameFixture.h"
#include "support/TestPaths.h"

#include "kestrum/input/Input.h"
#include "kestrum/input/Key.h"
#include "kestrum/input/KeyEvent.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/app/Clock.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class FrameRate : public tovrin::test::GameFixture {
protected:
    FrameRate() { drawsWithGl = true; }
    void TearDown() override
    {
        kestrum::app::Clock::setFixedFrameTime(0);
        GameFixture::TearDown();
    }

    struct KeyAt {
        double ms;
        int code;
        bool down;
    };
    struct Jump {
        double height = 0;    // pixels from the floor to the highest point
        int64_t airSteps = 0; // steps off the floor, 0 when it never landed
    };

    // Plays `untilMs` of frames of `frameMs` (the frame that starts at or after `stallAtMs` lasts `stallMs`), the
    // keys arriving as the program's event pump hands them in, before the frame they fall in; the player's
    // height is read at the start of every step.
    Jump play(int frameMs, const std::vector<KeyAt>& keys, double untilMs, double stallAtMs = -1, int stallMs = 0)
    {
        std::vector<double> ys;
        engine->whenUpdatedListeners->push_back(
            kestrum::rt::Dynamic(kestrum::rt::Function::make([this, &ys](kestrum::rt::Args) {
                ys.push_back(player->getY(true));
                return kestrum::rt::Dynamic();
            })));
        kestrum::app::Clock::setSimulatedTime(0);
        engine->lastTime = 0;
        engine->acc = 0;
        double now = 0;
        size_t next = 0;
        bool stalled = stallMs <= 0;
        while (now < untilMs) {
            const bool stallNow = !stalled && now >= stallAtMs;
            stalled = stalled || stallNow;
            now += stallNow ? stallMs : frameMs;
            for (; next < keys.size() && keys[next].ms < now; ++next) {
                auto event = std::make_shared<kestrum::KeyEvent>(
                    keys[next].down ? kestrum::KeyEvent::KEY_DOWN : kestrum::KeyEvent::KEY_UP, keys[next].code);
                keys[next].down ? kestrum::Input::onKeyDown(event) : kestrum::Input::onKeyUp(event);
            }
            kestrum::app::Clock::setSimulatedTime(static_cast<int32_t>(now));
            engine->onUpdate();
        }
        engine->whenUpdatedListeners->pop_back();

        // The player stands on the floor when the keys start.
        Jump jump;
        const double floor = ys.empty() ? 0 : ys.front();
        const auto off = std::find_if(ys.begin(), ys.end(), [&](double y) { return y < floor - 0.5; });
        const auto back = std::find_if(off, ys.end(), [&](double y) { return y >= floor; });
        if (off != ys.end()) {
            jump.height = floor - *std::min_element(off, back);
            jump.airSteps = back == ys.end() ? 0 : back - off;
        }
        return jump;
    }
};

constexpr int kUp = kestrum::Key::UP;

} // namespace

TEST_F(FrameRate, AJumpIsTheSameAtEveryFrameRateAndATapShorterThanAFrameStillJumps)
{
    // Settled on the floor first: the game starts with the player dropping onto it.
    step(100);
    struct Case {
        const char* what;
        double holdMs; // how long the jump key is held (1: pressed and let go between two frames)
        double height;
        int64_t airSteps;
    };
    const Case cases[] = {{"a tap", 1, 54, 45}, {"a full jump", 300, 177, 78}};
    for (const Case& c : cases) {
        for (int frameMs : {7, 16, 33, 100}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(frameMs) + " ms a frame");
            const Jump jump = play(frameMs, {{500, kUp, true}, {500 + c.holdMs, kUp, false}}, 2500);
            EXPECT_NEAR(jump.height, c.height, 2.5);
            EXPECT_NEAR(static_cast<double>(jump.airSteps), static_cast<double>(c.airSteps), 1);
        }
    }
}

TEST_F(FrameRate, AStallInTheMiddleOfAJumpLandsThePlayerAsWithoutIt)
{
    step(100);
    // The key is let go before the stall: the rest of the flight runs through one long frame (its time capped).
    for (int stallMs : {500, 3000}) {
        SCOPED_TRACE(std::to_string(stallMs) + " ms stall");
        const Jump jump = play(16, {{500, kUp, true}, {800, kUp, false}}, 3500 + stallMs, 900, stallMs);
        EXPECT_NEAR(jump.height, 177, 2.5);
        EXPECT_EQ(jump.airSteps, 78) << "the player is back on the floor after as many steps";
    }
}
