#include "game/AutoPlayer.h"

#include "game/CoinLedger.h"
#include "game/Design_16_16_bBall.h"
#include "game/Design_19_19_sbGlobal.h"
#include "game/Design_32_32_sbShop.h"
#include "game/Design_7_7_bPlayerMovement.h"
#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/actor/ActorType.h"
#include "physics/dynamics/RbBody.h"
#include "platform/app/Clock.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numeric>
#include <regex>
#include <sstream>

namespace tovrin::test {

using kestrum::Actor;
using kestrum::Engine;
using kestrum::Input;
using kestrum::Script;
using kestrum::rt::Dynamic;
using scripts::Design_16_16_bBall;
using scripts::Design_7_7_bPlayerMovement;

namespace {

// The game's figures the player steers by.
constexpr double kStep = 10;         // ms of one engine step
constexpr double kBallRadius = 46.8; // the painted ball
constexpr double kReachHalfW = 64;   // half the bat's reach box, 128 x 88 px
constexpr double kReachHalfH = 44;
constexpr double kHitOffsetX = 84; // the reach's centre in front of the player's centre
constexpr double kHitOffsetY = 4;
constexpr int64_t kFloorSteps = 300; // 3 s of play
constexpr int64_t kPaySteps = 2500;  // 25 s after a landing's end (its freeze holds the coins) to pick them up
constexpr int kFailuresKept = 5;
constexpr int kTypeBall = 0, kTypePlayer = 2, kTypeCoin = 26;

const char* const kInvariants[] = {"floor", "awake", "landing", "money", "save", "traces", "pace"};

double attribute(const char* name)
{
    return Script::getGameAttribute(name).toFloat();
}

std::vector<Actor*> liveOfType(Engine& engine, int typeID)
{
    std::vector<Actor*> out;
    if (kestrum::ActorType* type = Script::getActorType(typeID)) {
        for (Actor* actor : engine.getActorsOfType(type)) {
            if (actor && actor->isAlive()) {
                out.push_back(actor);
            }
        }
    }
    return out;
}

template <class T> T* scriptNamed(Actor* actor, const std::string& name)
{
    if (!actor || !actor->behaviors) {
        return nullptr;
    }
    kestrum::Behavior* behavior = actor->behaviors->find(name);
    return behavior ? dynamic_cast<T*>(behavior->script.get()) : nullptr;
}

template <class T> T* sceneScriptNamed(Engine& engine, const std::string& name)
{
    kestrum::Behavior* behavior = engine.behaviors ? engine.behaviors->find(name) : nullptr;
    return behavior ? dynamic_cast<T*>(behavior->script.get()) : nullptr;
}

bool asleep(Actor* actor)
{
    const kestrum::physics::RbBody* body = actor ? actor->getBody() : nullptr;
    return body && (!body->isAwake() || !body->isActive());
}

std::string where(Actor* actor)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(0);
    if (actor) {
        out << "(" << actor->getXCenter() << ", " << actor->getYCenter() << ")";
    }
    return out.str();
}

bool listHas(const Dynamic& list, const std::string& name)
{
    if (!list.isList()) {
        return false;
    }
    for (const Dynamic& entry : *list.asList()) {
        if (entry.isString() && entry.asString() == name) {
            return true;
        }
    }
    return false;
}

} // namespace

AutoPlayer::AutoPlayer(Engine& engine, std::filesystem::path saveFile, Options options)
    : saveFile_(std::move(saveFile)), options_(options), random_(options.seed), streakCap_(options.streakCap)
{
    for (const char* name : kInvariants) {
        checks_[name];
    }
    kestrum::app::Clock::setFixedFrameTime(options_.frameMs);
    attach(engine);
}

AutoPlayer::~AutoPlayer()
{
    releaseAll();
    kestrum::app::Clock::setFixedFrameTime(0);
}

void AutoPlayer::attach(Engine& engine)
{
    engine_ = &engine;
    releaseAll();
    std::vector<Actor*> players = liveOfType(engine, kTypePlayer);
    player_ = players.empty() ? nullptr : players.front();
    Design_7_7_bPlayerMovement* m = movement();
    ball_ = m ? m->_ball.get() : nullptr;
    bat_ = m ? m->_bat.get() : nullptr;
    if (!player_.get() || !ball_.get() || !bat_.get() || !bBall()) {
        fail("landing", "the game has no player, bat or ball to play with");
    }
    // The observer runs first in every step, before the behaviours: it sees what the last step left.
    engine.whenUpdatedListeners->push_back(Dynamic(kestrum::rt::Function::make([this](kestrum::rt::Args) {
        observeStep();
        return Dynamic();
    })));
    pacedFrames_ = 0;
    // What the game loaded is what was played so far.
    if (frames_ > 0) {
        pass("save");
        const double money = attribute("money") + scripts::CoinLedger::owed();
        if (money != expectedMoney_ || attribute("recordHitStreak") != recordStreak_ ||
            attribute("recordDistance") != recordDistance_) {
            std::ostringstream out;
            out << "started again on the save: money and coins owed " << money << ", record streak "
                << attribute("recordHitStreak") << ", record distance " << attribute("recordDistance")
                << "; the runs earned " << expectedMoney_ << ", " << recordStreak_ << ", " << recordDistance_;
            fail("save", out.str());
        }
    }
    // A run cut short by the restart earns nothing: the game starts with nothing collected.
    landing_ = false;
    wasInHitstun_ = false;
    streak_ = 0;
    collected_ = 0;
    runStartStep_ = -1;
    airSteps_ = 0;
}

Design_7_7_bPlayerMovement* AutoPlayer::movement() const
{
    return scriptNamed<Design_7_7_bPlayerMovement>(player_.get(), "bPlayerMovement");
}

Design_16_16_bBall* AutoPlayer::bBall() const
{
    return scriptNamed<Design_16_16_bBall>(ball_.get(), "bBall");
}

void AutoPlayer::fail(const std::string& invariant, const std::string& text)
{
    Check& check = checks_[invariant];
    ++check.checked;
    ++check.failed;
    if (check.firstFailures.size() < kFailuresKept) {
        if (std::ostream* out = events()) {
            *out << invariant << " FAILED: " << text << "\n";
        }
        std::ostringstream out;
        out << "frame " << frames_ << ": " << text;
        check.firstFailures.push_back(out.str());
    }
}

std::ostream* AutoPlayer::events() const
{
    if (options_.events) {
        *options_.events << "frame " << frames_ << ": ";
    }
    return options_.events;
}

void AutoPlayer::pass(const std::string& invariant)
{
    ++checks_[invariant].checked;
}

bool AutoPlayer::allHeld() const
{
    return std::all_of(checks_.begin(), checks_.end(), [](const auto& entry) { return entry.second.failed == 0; });
}

std::string AutoPlayer::failures() const
{
    std::ostringstream out;
    for (const auto& [name, check] : checks_) {
        for (const std::string& text : check.firstFailures) {
            out << name << ": " << text << "\n";
        }
        if (check.failed > static_cast<int64_t>(check.firstFailures.size())) {
            out << name << ": ... " << check.failed << " failures in all\n";
        }
    }
    return out.str();
}

void AutoPlayer::hold(const std::string& control, bool down)
{
    bool& held = held_[control];
    if (held != down) {
        held = down;
        if (down) {
            Input::simulateKeyPress(control);
        } else {
            Input::simulateKeyRelease(control);
        }
    }
}

void AutoPlayer::releaseAll()
{
    for (auto& [control, held] : held_) {
        if (held) {
            Input::simulateKeyRelease(control);
            held = false;
        }
    }
}

double AutoPlayer::coinsFor(double amount)
{
    // 100s, 30s and 10s, no more coins than a landing makes; the first share is taken of 140 (the three
    // together), what no coin carries is paid without one.
    const int values[] = {100, 30, 10};
    int total = 140;
    double paid = 0;
    int left = scripts::Design_16_16_bBall::MOST_COINS;
    for (int value : values) {
        const int count = std::min(static_cast<int>(std::floor(amount / total - 0.5 + 0.5)), left);
        if (count > 0) {
            paid += static_cast<double>(count) * value;
            left -= count;
        }
        total -= value;
        amount -= static_cast<double>(count) * value;
    }
    return paid;
}

// --- What the player sees, step by step ----------------------------------------------------------------------

void AutoPlayer::observeStep()
{
    ++steps_;
    Actor* player = player_.get();
    Actor* ball = ball_.get();
    Design_7_7_bPlayerMovement* m = movement();
    Design_16_16_bBall* b = bBall();
    if (!player || !ball || !m || !b) {
        return;
    }
    const double freeze = attribute("freeze");

    // A hit: the freeze of a hit begins. The money it earns, by the streak it makes.
    if (m->_inHitstun && !wasInHitstun_) {
        ++hits_;
        ++streak_;
        if (streak_ == 1) {
            runStartStep_ = steps_;
            runReported_ = false;
        }
        const double s = streak_;
        const double e = std::max(m->_hitGainMultiplier - 1, 0.0) / 25 + 1.5;
        double base;
        if (streak_ > recordStreak_) {
            recordStreak_ = streak_;
            base = std::floor(std::pow(s, e) * 1.5 * 2);
        } else {
            base = std::floor(std::pow(s, e) * 1.5);
        }
        collected_ += std::floor(static_cast<int>(base) * 10 * m->_hitGainMultiplier);
        if (std::ostream* out = events()) {
            *out << "hit " << streak_ << " at " << where(ball) << ", player at " << where(player) << ", offset "
                 << m->_hitOffsetX << ", " << m->_hitOffsetY << "; collected " << collected_ << "\n";
        }
    }
    wasInHitstun_ = m->_inHitstun;

    // Above the screen the height is the distance; the first falling step of a record flight pays it.
    const double yC = ball->getYCenter();
    if (yC + (kBallRadius + 8) < 0) {
        const double distance = -std::floor(yC / 20);
        if (b->_dy < 0) {
            beforeFall_ = true;
        } else if (beforeFall_) {
            beforeFall_ = false;
            if (distance >= recordDistance_ && streak_ > 0) {
                collected_ += std::floor(distance) * 10;
                if (std::ostream* out = events()) {
                    *out << "record distance " << distance << "\n";
                }
            }
        }
        if (distance >= recordDistance_) {
            recordDistance_ = distance;
        }
    }

    // The landing: the run's amount is turned into coins.
    const bool landing = b->_landAnim > 0;
    if (landing && !landing_) {
        ++runsLanded_;
        ++streaks_[streak_];
        pass("landing");
        // The landing pays the run's amount: in coins, on the coin account until they are picked up, and what
        // no coin carries (below 10) straight into the money. Money and account together are all that was earned.
        earned_ += collected_;
        expectedMoney_ += collected_;
        const double worth = attribute("money") + scripts::CoinLedger::owed();
        const double inCoins = std::accumulate(b->spewCoins.begin(), b->spewCoins.end(), 0.0);
        if (worth != expectedMoney_ || inCoins != coinsFor(collected_)) {
            std::ostringstream out;
            out << "a run of " << streak_ << " hits that earned " << collected_ << " landed: money and coins owed are "
                << worth << " for " << expectedMoney_ << " earned less spent, and its coins are worth " << inCoins
                << " for " << coinsFor(collected_);
            fail("landing", out.str());
        }
        if (std::ostream* out = events()) {
            *out << "landed after " << streak_ << " hits at " << where(ball) << ", player at " << where(player)
                 << "; collected " << collected_ << ", in coins " << inCoins << "\n";
        }
        collected_ = 0;
        streak_ = 0;
        runStartStep_ = -1;
        landedStep_ = steps_;
        paidChecked_ = false;
    }
    if (!landing && landing_) {
        // The landing's freeze grows with the streak (36 s after 72 hits); the coins can be picked up from here.
        landedStep_ = steps_;
        if (b->spewIndex != b->spewCoinCount) {
            std::ostringstream out;
            out << "the landing spewed " << b->spewIndex << " of its " << b->spewCoinCount << " coins";
            fail("landing", out.str());
        }
    }
    landing_ = landing;
    if (runStartStep_ >= 0 && !runReported_ && steps_ - runStartStep_ > 100 * 60 * 20) {
        runReported_ = true;
        fail("landing", "a run went on for 20 minutes of play without landing");
    }

    // The floor: 3 s of play (a freeze holds the player where it is) after leaving it.
    if (m->_ground > 0) {
        if (airSteps_ > 0) {
            pass("floor");
        }
        airSteps_ = 0;
        airReported_ = false;
    } else if (freeze <= 0) {
        ++airSteps_;
        if (airSteps_ > kFloorSteps && !airReported_) {
            airReported_ = true;
            fail("floor", "the player left the floor 3 s ago and is not back: it is at " + where(player) +
                              (asleep(player) ? ", asleep" : ""));
        }
    }

    // Awake while a run goes on: the player, its bat and the ball in play.
    if (streak_ > 0) {
        const std::pair<const char*, Actor*> actors[] = {{"player", player}, {"bat", bat_.get()}, {"ball", ball}};
        for (const auto& [name, actor] : actors) {
            if (asleep(actor)) {
                fail("awake", std::string("the ") + name + " is asleep in a run, at " + where(actor));
            } else {
                pass("awake");
            }
        }
    }
}

void AutoPlayer::drainTraces()
{
    static const std::regex error("error|fail|cannot|could not|invalid|damaged|missing|uncaught|exception",
                                  std::regex::icase);
    pass("traces");
    for (const std::string& line : log_.lines()) {
        ++traces_[line];
        if (line.find("No channels available") != std::string::npos || std::regex_search(line, error)) {
            fail("traces", "traced \"" + line + "\"");
        }
    }
    log_.clear();
}

void AutoPlayer::checkQuiet()
{
    // Once a landing's coins are all picked up, the money is what the runs paid less what the shop took.
    if (paidChecked_ || landing_) {
        return;
    }
    const bool coinsLeft = !liveOfType(*engine_, kTypeCoin).empty();
    const double money = attribute("money");
    if (!coinsLeft && scripts::CoinLedger::owed() == 0) {
        paidChecked_ = true;
        pass("money");
        if (money != expectedMoney_) {
            std::ostringstream out;
            out << "the coins are picked up and the money is " << money << "; the runs paid " << earned_
                << " and the shop took " << spent_ << ", so " << expectedMoney_;
            fail("money", out.str());
        }
    } else if (steps_ - landedStep_ > kPaySteps) {
        paidChecked_ = true;
        std::ostringstream out;
        out << liveOfType(*engine_, kTypeCoin).size() << " coins of the last landing are still not picked up after "
            << kPaySteps / 100 << " s (" << scripts::CoinLedger::owed() << " owed); the money is " << money << " of "
            << expectedMoney_;
        fail("landing", out.str());
    }
}

// --- The frame and the steering ------------------------------------------------------------------------------

void AutoPlayer::frame()
{
    if (steering_) {
        steer();
    }
    const int64_t before = engine_->stepsRun;
    kestrum::app::Clock::advanceFrame();
    engine_->onUpdate(nullptr);
    ++frames_;
    if (options_.afterFrame) {
        options_.afterFrame();
    }
    // At a fixed frame time the frame loop runs a step for every 10 ms of it: one or two steps a frame at 16 ms,
    // and over the frames since the engine started as many steps as their time holds (within one).
    const int64_t ran = engine_->stepsRun - before;
    const int64_t fewest = options_.frameMs / static_cast<int>(kStep);
    const int64_t most = (options_.frameMs + static_cast<int>(kStep) - 1) / static_cast<int>(kStep);
    ++pacedFrames_;
    const double owed = static_cast<double>(pacedFrames_) * options_.frameMs / kStep;
    const double total = static_cast<double>(engine_->stepsRun - enginesSteps_);
    if (pacedFrames_ > 1) {
        pass("pace");
        if (ran < fewest || ran > most || std::abs(total - owed) > 2) {
            std::ostringstream out;
            out << "the frame of " << options_.frameMs << " ms ran " << ran << " steps, and the " << pacedFrames_
                << " frames since the start ran " << total << " for " << owed << " owed";
            fail("pace", out.str());
            pacedFrames_ = 0;
            enginesSteps_ = engine_->stepsRun;
        }
    } else {
        enginesSteps_ = engine_->stepsRun - static_cast<int64_t>(owed);
    }
    drainTraces();
    checkQuiet();
}

void AutoPlayer::playFrames(int64_t frames)
{
    for (int64_t i = 0; i < frames; ++i) {
        frame();
    }
}

void AutoPlayer::playRuns(int runs, int64_t maxFrames, int streakCap)
{
    streakCap_ = streakCap > 0 ? streakCap : options_.streakCap;
    const int64_t target = runsLanded_ + runs;
    int64_t frames = 0;
    while ((runsLanded_ < target || !paidChecked_) && frames < maxFrames) {
        frame();
        ++frames;
    }
    if (runsLanded_ < target) {
        std::ostringstream out;
        out << "played " << frames << " frames for " << runs << " runs and " << target - runsLanded_
            << " of them did not land";
        fail("landing", out.str());
    }
}

bool AutoPlayer::followFlight(int steps, const std::function<bool(int, double, double, double)>& at) const
{
    Actor* ball = ball_.get();
    Design_16_16_bBall* b = bBall();
    if (!ball || !b) {
        return false;
    }
    const double w = ball->getWidth();
    const double sceneW = Script::getSceneWidth();
    double bx = ball->getX(), by = ball->getYCenter(), dx = b->_dx, dy = b->_dy;
    const double gravity = b->_gravity / 100;
    for (int k = 0; k <= steps; ++k) {
        if (at(k, bx + w / 2, by, dy)) {
            return true;
        }
        if (bx <= 0) {
            bx = 1;
            dx = std::abs(dx);
        }
        if (bx + w >= sceneW) {
            bx = sceneW - 1 - w;
            dx = -std::abs(dx);
        }
        dy += gravity;
        if (std::abs(dx) > 10) {
            dx *= 0.994;
        }
        bx += dx;
        by += dy;
    }
    return false;
}

bool AutoPlayer::predictFall(double level, double& x, int& steps, int horizon) const
{
    return followFlight(horizon, [&](int k, double cx, double cy, double dy) {
        if (dy > 0 && cy >= level) {
            x = cx;
            steps = k;
            return true;
        }
        return false;
    });
}

bool AutoPlayer::reachesBox(double hx, double hy, int within) const
{
    return followFlight(within, [&](int, double cx, double cy, double) {
        const double ox = std::max(std::abs(cx - hx) - kReachHalfW, 0.0);
        const double oy = std::max(std::abs(cy - hy) - kReachHalfH, 0.0);
        return ox * ox + oy * oy < kBallRadius * kBallRadius;
    });
}

void AutoPlayer::steer()
{
    Actor* player = player_.get();
    Design_7_7_bPlayerMovement* m = movement();
    Design_16_16_bBall* b = bBall();
    if (!player || !m || !b) {
        releaseAll();
        return;
    }
    hold("action1", false);
    if (swingCooldown_ > 0) {
        --swingCooldown_;
    }
    if (jumpHold_ > 0) {
        --jumpHold_;
        hold("up", jumpHold_ > 0);
    }
    if (attribute("freeze") > 0) {
        hold("left", false);
        hold("right", false);
        return;
    }
    const double px = player->getXCenter();
    const double py = player->getYCenter();
    const double vx = player->getXVelocity();
    const double sceneW = Script::getSceneWidth();
    const bool facingRight = Script::getGameAttribute("right").toBool();
    const double facing = facingRight ? 1 : -1;
    const double hy = py + kHitOffsetY;
    auto runTo = [&](double target, double tolerance) {
        // Braking takes about a step per 4 px/step of speed: let go early enough to stop on the mark.
        const double speed = std::abs(vx) / 10 * kStep / 10;
        const double error = target - px;
        const bool go = std::abs(error) > tolerance + speed * 2;
        hold("right", go && error > 0);
        hold("left", go && error < 0);
        return std::abs(error) <= tolerance + speed * 2;
    };

    // Coins first, once the run is over: they are the money.
    const std::vector<Actor*> coins = liveOfType(*engine_, kTypeCoin);
    if (streak_ == 0 && !coins.empty()) {
        const Actor* nearest = *std::min_element(coins.begin(), coins.end(), [&](Actor* a, Actor* c) {
            return std::abs(a->getXCenter() - px) < std::abs(c->getXCenter() - px);
        });
        runTo(const_cast<Actor*>(nearest)->getXCenter(), 4);
        return;
    }
    const bool letItDrop = streakCap_ > 0 && streak_ >= streakCap_;

    // Where the ball comes down to the top of the bat's reach.
    double fallX = 0;
    int fallSteps = 0;
    const double level = hy - kReachHalfH - kBallRadius;
    if (!predictFall(level, fallX, fallSteps, 1500) || letItDrop) {
        // Away from the ball when letting it drop; else wait in the middle.
        const double ballX = ball_.get() ? ball_.get()->getXCenter() : sceneW / 2;
        runTo(letItDrop ? (ballX < sceneW / 2 ? sceneW - 120 : 120) : sceneW / 2, 8);
        return;
    }
    // Aim the ball back towards the middle, more the further out it comes down: the angle a hit gives grows with
    // the ball's offset from the middle of the reach (by about 0.65 radians a half reach, entering from above).
    const double launch = (streak_ + 1) * 20.0 + 120;
    const double v = launch / 12;
    const double spread = 2 * v * v / (b->_gravity / 100);
    const double angle = std::clamp((aimX_ - fallX) / spread, -0.35, 0.35);
    const double factor = std::sqrt(3.0) / 5 + 0.3;
    const double offset = std::clamp(angle / factor, -0.8, 0.8);
    const double hitX = fallX - offset * kReachHalfW;
    // Stand behind the hit point, on the side the player comes from (no turn), else on the nearer side; a
    // side too near a wall is out.
    const double standFacingRight = hitX - kHitOffsetX, standFacingLeft = hitX + kHitOffsetX;
    double want;
    if (standFacingRight < 30) {
        want = -1;
    } else if (standFacingLeft > sceneW - 30) {
        want = 1;
    } else if (px <= standFacingRight) {
        want = 1;
    } else if (px >= standFacingLeft) {
        want = -1;
    } else {
        want = px - standFacingRight < standFacingLeft - px ? 1 : -1;
    }
    const double target = want > 0 ? standFacingRight : standFacingLeft;
    // Running the other way turns the player round: only for more than a small error.
    const double error = target - px;
    const bool against = (error > 0 ? 1 : -1) != want;
    const bool there = runTo(target, against ? 24 : 6);
    if (there && facing != want && m->_swinging <= 0) {
        // A tap the way it should face turns the player round.
        hold(want > 0 ? "right" : "left", true);
    }
    // Jump for a ball that is high and near: it meets the reach at the top of the jump.
    if (there && facing == want && m->_ground > 0 && jumpHold_ == 0 && fallSteps > 40 && fallSteps < 60 &&
        std::uniform_int_distribution<int>(0, 3)(random_) == 0) {
        jumpHold_ = 30;
        hold("up", true);
    }
    // Swing when the ball is about to enter the reach in front.
    const double hx = px + facing * kHitOffsetX;
    if (m->_swinging <= 0 && !m->_inHitstun && swingCooldown_ == 0 && reachesBox(hx, hy, 6)) {
        hold("action1", true);
        ++swings_;
        swingCooldown_ = 4;
        if (m->_hit <= 0) {
            aimX_ = sceneW / 2 + std::uniform_real_distribution<double>(-200, 200)(random_);
        }
    }
}

// --- The shop and the save -----------------------------------------------------------------------------------

bool AutoPlayer::buyTrustyStick()
{
    auto* shop = sceneScriptNamed<scripts::Design_32_32_sbShop>(*engine_, "sbShop");
    if (!shop) {
        fail("money", "the scene has no shop");
        return false;
    }
    const double price = 2500;
    const double before = attribute("money");
    releaseAll();
    steering_ = false;
    auto tap = [&](const char* control) {
        hold(control, true);
        frame();
        hold(control, false);
        playFrames(30);
    };
    // Wait for a quiet moment: no freeze.
    for (int i = 0; i < 2000 && attribute("freeze") > 0; ++i) {
        frame();
    }
    tap("Shop");
    playFrames(30);
    tap("left");  // the balls' first card: on to the bats
    tap("right"); // the bats' second card: the trusty stick
    tap("action1");
    const bool bought = listHas(Script::getGameAttribute("boughtItems"), "trusty stick");
    tap("Shop");
    playFrames(30);
    steering_ = true;
    if (std::ostream* out = events()) {
        *out << (bought ? "bought" : "could not buy") << " the trusty stick with " << before << "\n";
    }
    pass("money");
    if (bought) {
        spent_ += price;
        expectedMoney_ -= price;
        bought_.push_back("trusty stick");
    }
    if (attribute("money") != expectedMoney_) {
        std::ostringstream out;
        out << "the shop left " << attribute("money") << " of " << before << (bought ? " for a purchase of " : " and ")
            << (bought ? std::to_string(static_cast<int>(price)) : "bought nothing") << "; expected " << expectedMoney_;
        fail("money", out.str());
    }
    return bought;
}

void AutoPlayer::checkSave()
{
    releaseAll();
    steering_ = false;
    // The landing saves, and the save countdown writes the save a second after the last change of money.
    auto* global = sceneScriptNamed<scripts::Design_19_19_sbGlobal>(*engine_, "sbGlobal");
    // A run going on ends first: without swings the ball lands.
    for (int i = 0; i < 6000 && (streak_ > 0 || landing_ || !paidChecked_ || (global && global->_collectTimeout > 0));
         ++i) {
        frame();
    }
    steering_ = true;
    std::string text;
    const Dynamic save = std::filesystem::exists(saveFile_) && kestrum::rt::readFile(saveFile_.string(), text)
                             ? kestrum::rt::parseJson(text)
                             : Dynamic();
    pass("save");
    if (!save.isMap()) {
        fail("save", "there is no save to read at " + saveFile_.string());
        return;
    }
    auto number = [&](const char* name) { return save.member(name).toFloat(); };
    std::ostringstream out;
    const double owed = number(scripts::CoinLedger::ATTRIBUTE);
    if (number("money") + owed != expectedMoney_) {
        out << " money " << number("money") << " and " << owed << " owed in coins (the runs earned " << earned_
            << ", the shop took " << spent_ << ");";
    }
    if (number("recordHitStreak") != recordStreak_) {
        out << " record streak " << number("recordHitStreak") << " (played " << recordStreak_ << ");";
    }
    if (number("recordDistance") != recordDistance_) {
        out << " record distance " << number("recordDistance") << " (played " << recordDistance_ << ");";
    }
    if (number("totalHits") != static_cast<double>(hits_)) {
        out << " total hits " << number("totalHits") << " (played " << hits_ << ");";
    }
    const Dynamic items = save.member("boughtItems");
    for (const std::string& item : bought_) {
        if (!listHas(items, item)) {
            out << " \"" << item << "\" is not among the bought items;";
        }
    }
    if (!out.str().empty()) {
        fail("save", "the save holds" + out.str());
    }
}

// --- The figures ---------------------------------------------------------------------------------------------

std::string AutoPlayer::report() const
{
    std::ostringstream out;
    const double minutes = static_cast<double>(steps_) * kStep / 60000;
    out << std::fixed << std::setprecision(2);
    out << "autoplay: " << frames_ << " frames of " << options_.frameMs << " ms, " << steps_ << " steps, " << minutes
        << " minutes of play\n";
    out << "autoplay: runs played " << runsLanded_ << ", hits " << hits_ << ", swings " << swings_
        << ", hits per swing " << (swings_ ? static_cast<double>(hits_) / static_cast<double>(swings_) : 0.0) << "\n";
    out << "autoplay: streaks (hits in a run: runs)";
    for (const auto& [streak, count] : streaks_) {
        out << " " << streak << ":" << count;
    }
    out << "\nautoplay: record streak " << recordStreak_ << ", record distance " << recordDistance_ << "\n";
    out << "autoplay: money earned " << earned_ << ", spent " << spent_ << ", "
        << (minutes > 0 ? earned_ / minutes : 0.0) << " per minute of play; bought";
    for (const std::string& item : bought_) {
        out << " \"" << item << "\"";
    }
    out << (bought_.empty() ? " nothing" : "") << "\n";
    for (const auto& [name, check] : checks_) {
        out << "autoplay: invariant " << std::left << std::setw(8) << name << std::right << " checked " << check.checked
            << " times, " << (check.failed ? "FAILED " + std::to_string(check.failed) + " times" : std::string("held"))
            << "\n";
    }
    int64_t total = 0;
    for (const auto& [text, count] : traces_) {
        total += count;
    }
    out << "autoplay: traces seen " << total << (traces_.empty() ? "" : ":") << "\n";
    for (const auto& [text, count] : traces_) {
        out << "autoplay:   " << count << " x " << text << "\n";
    }
    return out.str();
}

} // namespace tovrin::test
