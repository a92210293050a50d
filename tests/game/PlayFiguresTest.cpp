// What a player meets in the real game: a jump lands however long "up" is held, the actors play needs stay in the
// physics world wherever they go, and the figures the content's notes promise (jump, run, gravity, timing, sizes)
// are what the running game does.
#include "game/Design_16_16_bBall.h"
#include "game/Design_7_7_bPlayerMovement.h"
#include "game/StateFixture.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/Actor.h"
#include "physics/collision/RbAABB.h"
#include "physics/dynamics/RbBody.h"
#include "physics/dynamics/RbFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using kestrum::Actor;
using kestrum::Engine;

namespace tovrin::test {

namespace {

constexpr double kStepMs = 10;

// The game as started, stepped until the player stands on the floor and no freeze (of a hit or a landing) holds the
// controls, then a little longer so that the measures start from rest.
class PlayFigures : public StateFixture {
public:
    using StateFixture::live;
    using StateFixture::press;
    using StateFixture::release;
    using StateFixture::step;

    void SetUp() override
    {
        StateFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        start();
        std::vector<Actor*> players = live(2);
        ASSERT_EQ(players.size(), 1u);
        player = players.front();
        movement = sheet<scripts::Design_7_7_bPlayerMovement>(player);
        ASSERT_NE(movement, nullptr);
        ASSERT_GE(stepUntil([&] { return standing() && !frozen(); }, 1000), 0) << "the player never stood free";
        step(20);
        floorY = player->getY();
    }

    bool standing() const { return movement->_ground > 0 && std::abs(player->getYVelocity()) < 1e-9; }
    static bool frozen() { return kestrum::Script::getGameAttribute("freeze").toFloat() > 0; }

    /// Steps until `done` holds, at most `limit` steps: the steps taken, or -1 when it never held.
    int stepUntil(const std::function<bool()>& done, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return i;
            }
            step();
        }
        return done() ? limit : -1;
    }

    /// The lowest edge of the player's body, in pixels.
    double feetY() const
    {
        double bottom = -std::numeric_limits<double>::infinity();
        for (kestrum::physics::RbFixture* f = player->getBody()->getFixtureList(); f; f = f->getNext()) {
            bottom = std::max(bottom, f->getAABB().upperBound.y * Engine::physicsScale);
        }
        return bottom;
    }

    struct Jump {
        double launchSpeed = 0;   ///< the fastest rise, units/s
        double rise = 0;          ///< the highest the actor's top got above where it stood, px
        double msToTop = 0;       ///< from the first step off the floor to the highest point
        double msInAir = -1;      ///< from the first step off the floor back to standing; -1: never back
        bool stayedInPlay = true; ///< the player's, the bat's and the ball's bodies active and awake throughout
    };

    /// Holds "up" for `holdSteps` steps and watches the jump until the player stands again (at most 10 s).
    Jump jump(int holdSteps)
    {
        Jump j;
        Actor* bat = movement->_bat.get();
        Actor* ball = movement->_ball.get();
        press("up");
        int held = 0;
        int left = -1;
        int top = 0;
        double highest = floorY;
        for (int i = 0; i < 1000; ++i) {
            step();
            if (++held == holdSteps) {
                release("up");
            }
            for (Actor* a : {player, bat, ball}) {
                if (a && a->getBody() && (!a->getBody()->isActive() || !a->getBody()->isAwake())) {
                    j.stayedInPlay = false;
                }
            }
            if (left < 0) {
                if (movement->_ground <= 0) {
                    left = i;
                }
                continue;
            }
            j.launchSpeed = std::max(j.launchSpeed, -player->getYVelocity());
            if (player->getY() < highest) {
                highest = player->getY();
                top = i;
            }
            if (standing()) {
                j.msInAir = (i - left) * kStepMs;
                break;
            }
        }
        if (held < holdSteps) {
            release("up");
        }
        step(2);
        j.rise = floorY - highest;
        j.msToTop = (top - left) * kStepMs;
        return j;
    }

    Actor* player = nullptr;
    scripts::Design_7_7_bPlayerMovement* movement = nullptr;
    double floorY = 0;
};

} // namespace

// However long "up" is held, the player comes down on the floor where it left it, inside the screen all the way,
// and the player, its bat and the ball stay in play meanwhile.
TEST_F(PlayFigures, AJumpLandsOnTheFloorHoweverLongUpIsHeld)
{
    for (const int holdMs : {400, 1000, 3000}) {
        SCOPED_TRACE("up held " + std::to_string(holdMs) + " ms");
        const Jump j = jump(holdMs / static_cast<int>(kStepMs));
        EXPECT_GE(j.msInAir, 0) << "never back on the floor";
        EXPECT_LE(j.msInAir, 3000);
        EXPECT_NEAR(player->getY(), floorY, 0.5);
        EXPECT_GT(j.rise, 100) << "a full jump";
        EXPECT_LE(j.rise, floorY) << "out through the top of the screen";
        EXPECT_TRUE(j.stayedInPlay);
        step(10);
    }
}

// Whatever the content makes of the player's mass, a full jump does not strand it outside the physics world's
// active area: it comes back down within 3 s of leaving the floor, its body active all the way.
TEST_F(PlayFigures, NoJumpStrandsThePlayerWhateverItsMass)
{
    for (const double mass : {0.2, 0.02}) {
        SCOPED_TRACE("mass " + std::to_string(mass));
        player->setMass(mass);
        const Jump j = jump(300);
        EXPECT_GE(j.msInAir, 0) << "never back on the floor";
        EXPECT_LE(j.msInAir, 3000);
        EXPECT_NEAR(player->getY(), floorY, 0.5);
        EXPECT_TRUE(j.stayedInPlay);
    }
}

namespace {

/// One figure a content note states: the note and its words, the value they state, how near the running game must
/// come, and how it is measured there.
struct Figure {
    const char* name;
    const char* note;
    double stated;
    double tolerance;
    std::function<double(PlayFigures&)> measure;
};

void PrintTo(const Figure& figure, std::ostream* os)
{
    *os << figure.name;
}

/// Runs right from the left of the floor until the player's footsteps have raised `count` dust puffs: the step of
/// each puff and the puff.
std::vector<std::pair<int, Actor*>> footsteps(PlayFigures& g, size_t count)
{
    g.player->setX(100);
    g.step(30);
    std::vector<std::pair<int, Actor*>> puffs;
    bool made = g.movement->_createdDust;
    g.press("right");
    for (int i = 0; i < 250 && puffs.size() < count; ++i) {
        g.step();
        if (g.movement->_createdDust && !made) {
            Actor* puff = kestrum::Script::getLastCreatedActor();
            puffs.emplace_back(i, puff && puff->getType() == kestrum::Script::getActorType(6) ? puff : nullptr);
        }
        made = g.movement->_createdDust;
    }
    g.release("right");
    return puffs;
}

/// The ms between two footstep puffs while running at the top speed.
double footstepInterval(PlayFigures& g)
{
    const std::vector<std::pair<int, Actor*>> puffs = footsteps(g, 4);
    EXPECT_DOUBLE_EQ(g.player->getXVelocity(), 50) << "at the top speed";
    return puffs.size() == 4 ? (puffs[3].first - puffs[2].first) * kStepMs : -1;
}

/// The swing's sensor box of the bat, in pixels, while a swing facing right is on.
kestrum::physics::RbAABB swingBox(PlayFigures& g)
{
    kestrum::Script::setGameAttribute("right", kestrum::rt::Dynamic(true));
    g.press("action1");
    g.step(3);
    g.release("action1");
    kestrum::physics::RbAABB box;
    Actor* bat = g.movement->_bat.get();
    for (kestrum::physics::RbFixture* f = bat ? bat->getBody()->getFixtureList() : nullptr; f; f = f->getNext()) {
        if (f->isSensor()) {
            box = f->getAABB();
        }
    }
    box.lowerBound.x *= Engine::physicsScale;
    box.lowerBound.y *= Engine::physicsScale;
    box.upperBound.x *= Engine::physicsScale;
    box.upperBound.y *= Engine::physicsScale;
    return box;
}

/// How long an actor made at the player's feet lives, in ms (-1: longer than 3 s).
double lifetime(PlayFigures& g, int type)
{
    kestrum::Script::createRecycledActorOnLayer(kestrum::Script::getActorType(type), g.player->getX(), g.player->getY(),
                                                Engine::engine->getLayerByName("player"));
    Actor* made = kestrum::Script::getLastCreatedActor();
    if (!made) {
        return -1;
    }
    const int steps = g.stepUntil([&] { return !made->isAlive(); }, 300);
    return steps < 0 ? -1 : steps * kStepMs;
}

const Figure kFigures[] = {
    {"PlayerBodyMass", "aPlayer: the body takes the type's mass as it stands (mass 0.9)", 0.9, 0.01,
     [](PlayFigures& g) { return g.player->getBody()->getMass(); }},
    // The launch step's own gravity takes 2 units/s off before the speed can be read.
    {"PlayerLaunchSpeed", "aPlayer: the jump impulse of 80 a launch at about 89 units/s", 89, 2.5,
     [](PlayFigures& g) { return g.jump(100).launchSpeed; }},
    {"PlayerJumpHeight", "aPlayer: a jump of about 190 px under the scene's gravity of 200", 190, 6,
     [](PlayFigures& g) { return g.jump(100).rise; }},
    {"PlayerJumpTopsOut", "aPlayer: a jump that tops out 0.44 s after it starts", 440, 20,
     [](PlayFigures& g) { return g.jump(100).msToTop; }},
    {"PlayerTopSpeedTime", "aPlayer: the push of 300 reaches the speed limit of 50 in 0.15 s", 150, 10,
     [](PlayFigures& g) {
         g.press("right");
         g.stepUntil([&] { return g.player->getXVelocity() > 0; }, 10);
         const int steps = g.stepUntil([&] { return g.player->getXVelocity() >= 50 - 1e-9; }, 100);
         g.release("right");
         // The step that saw the first push counts too.
         return steps < 0 ? -1 : (steps + 1) * kStepMs;
     }},
    {"SceneGravity", "scene-0: gravity 200 units/s^2 (2000 px/s^2)", 200, 0.5,
     [](PlayFigures& g) {
         g.press("up");
         g.step(2);
         g.stepUntil([&] { return g.player->getYVelocity() > 5; }, 200);
         const double v0 = g.player->getYVelocity();
         g.step(10);
         const double v1 = g.player->getYVelocity();
         g.release("up");
         return (v1 - v0) / (10 * kStepMs / 1000);
     }},
    {"PlayerFeetBelowTop", "aPlayer: the feet 100 px below the actor's top (scene-0: its body's bottom)", 100, 0.5,
     [](PlayFigures& g) { return g.feetY() - g.player->getY(); }},
    {"FloorAboveBottomEdge", "scene-0: the floor is 16 px above the bottom edge", 16, 0.5,
     [](PlayFigures& g) { return Engine::sceneHeight - g.feetY(); }},
    {"DustAtTheFeet", "aPlayer: the dust puffs at yC+68 sit at the feet (puff's top minus the feet)", 0, 0.5,
     [](PlayFigures& g) {
         const std::vector<std::pair<int, Actor*>> puffs = footsteps(g, 1);
         Actor* puff = puffs.empty() ? nullptr : puffs.front().second;
         return puff ? puff->getY() - g.feetY() : 1e9;
     }},
    {"SwingLength", "aPlayer sprite: the 300 ms of the 30-step swing countdown", 300, 10,
     [](PlayFigures& g) {
         g.press("action1");
         g.stepUntil([&] { return g.movement->_swinging > 0; }, 10);
         int steps = 0;
         int frame = -1;
         while (g.movement->_swinging > 0 && steps < 100) {
             frame = g.player->getCurrentFrame();
             g.step();
             ++steps;
         }
         g.release("action1");
         EXPECT_EQ(frame, 5) << "the follow-through ends as the swing does, on the last of the 6 frames";
         return steps * kStepMs;
     }},
    {"FootstepInterval", "aPlayer sprite: the footsteps on frames 3 and 7 fall every 280 ms", 280, 10,
     [](PlayFigures& g) { return footstepInterval(g); }},
    {"StillBreath", "aPlayer sprite: still breathes at 400 ms", 400, 10,
     [](PlayFigures& g) {
         std::vector<int> changes;
         int frame = g.player->getCurrentFrame();
         for (int i = 0; i < 200 && changes.size() < 2; ++i) {
             g.step();
             if (g.player->getCurrentFrame() != frame) {
                 frame = g.player->getCurrentFrame();
                 changes.push_back(i);
             }
         }
         return changes.size() == 2 ? (changes[1] - changes[0]) * kStepMs : -1;
     }},
    {"BatSensorWidth", "aBat: a sensor box equal to the hit box (128 px wide)", 128, 0.5,
     [](PlayFigures& g) {
         const kestrum::physics::RbAABB box = swingBox(g);
         EXPECT_DOUBLE_EQ(g.movement->_hitboxWidth, 128);
         return box.upperBound.x - box.lowerBound.x;
     }},
    {"BatSensorHeight", "aBat: a sensor box equal to the hit box (88 px high)", 88, 0.5,
     [](PlayFigures& g) {
         const kestrum::physics::RbAABB box = swingBox(g);
         EXPECT_DOUBLE_EQ(g.movement->_hitboxHeight, 88);
         return box.upperBound.y - box.lowerBound.y;
     }},
    {"BatSensorInFront", "aBat: the hit box 84 px in front of the centre", 84, 0.5,
     [](PlayFigures& g) {
         const kestrum::physics::RbAABB box = swingBox(g);
         EXPECT_DOUBLE_EQ(g.movement->_hitboxOffsetX, 84);
         return (box.lowerBound.x + box.upperBound.x) / 2 - g.movement->_bat.get()->getXCenter();
     }},
    {"BallFillsItsFrame", "aBall: a ball of radius 46.8 fills the 94x94 frame (frame minus diameter)", 0, 1,
     [](PlayFigures& g) { return g.movement->_ball.get()->getWidth() - 2 * scripts::Design_16_16_bBall::R; }},
    {"DustPuffLife", "aDust: five 60 ms frames, recycled on the last frame (4 x 60 ms)", 240, 15,
     [](PlayFigures& g) { return lifetime(g, 6); }},
    {"SparkleLife", "aCoinPickup: the sparkle lasts the one second of its rise", 1000, 15,
     [](PlayFigures& g) { return lifetime(g, 30); }},
    {"CoinSpinsPerSecond", "aCoin: four 90 ms frames, a coin spins about three times a second", 3, 0.3,
     [](PlayFigures& g) {
         kestrum::Script::createRecycledActorOnLayer(kestrum::Script::getActorType(26), 600, 300,
                                                     Engine::engine->getLayerByName("player"));
         Actor* coin = kestrum::Script::getLastCreatedActor();
         if (!coin) {
             return -1.0;
         }
         std::vector<int> turns;
         int frame = coin->getCurrentFrame();
         for (int i = 0; i < 300 && turns.size() < 2; ++i) {
             g.step();
             if (coin->getCurrentFrame() != frame) {
                 frame = coin->getCurrentFrame();
                 if (frame == 0) {
                     turns.push_back(i);
                 }
             }
         }
         return turns.size() == 2 ? 1000 / ((turns[1] - turns[0]) * kStepMs) : -1;
     }},
};

class NoteFigures : public PlayFigures, public ::testing::WithParamInterface<Figure> {};

} // namespace

// Each figure a note of content/data states, measured in the running game: a value changed without its note, or a
// note that promises what the values do not do, fails here.
TEST_P(NoteFigures, TheGameDoesWhatTheNoteSays)
{
    const Figure& figure = GetParam();
    EXPECT_NEAR(figure.measure(*this), figure.stated, figure.tolerance) << figure.note;
}

INSTANTIATE_TEST_SUITE_P(Content, NoteFigures, ::testing::ValuesIn(kFigures),
                         [](const ::testing::TestParamInfo<Figure>& info) { return std::string(info.param.name); });

} // namespace tovrin::test
