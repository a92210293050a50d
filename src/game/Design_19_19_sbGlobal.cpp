#include "game/Design_19_19_sbGlobal.h"

#include "game/CoinLedger.h"
#include "game/GameLookups.h"
#include "game/GameSave.h"
#include "kestrum/graphics/transitions/CrossfadeTransition.h"
#include "kestrum/input/Input.h"
#include "kestrum/input/Key.h"
#include "kestrum/input/KeyEvent.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/scene/Scene.h"
#include "platform/runtime/Trace.h"
#include "platform/store/SharedObject.h"

#include <algorithm>

namespace scripts {

using kestrum::Actor;
using kestrum::Engine;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;

namespace {

constexpr int kKeyR = 82;
constexpr int kTypeBall = 0, kTypeCoin = 26;

bool isBall(const Actor& actor)
{
    return actor.getType() && actor.getType()->name == "aBall";
}

// Stops the actor where it is: a ball moves by its behaviour's own speed, any other actor by its velocity.
void halt(Actor& actor)
{
    if (isBall(actor)) {
        actor.setValue("bBall", "_dx", Dynamic(0));
        actor.setValue("bBall", "_dy", Dynamic(0));
    } else {
        actor.setXVelocity(0);
        actor.setYVelocity(0);
    }
}

// The counts a reset sets to 0; with the starting items bought and worn, they are a fresh game's progress.
const char* const kResetCounts[] = {"hitDelay",        "freeze", "hitStreak", "recordHitStreak", "totalHits",
                                    "collectedAmount", "money",  "distance",  "recordDistance",  CoinLedger::ATTRIBUTE};

// Whether `items` lists the starting items, in their order.
bool areTheStartingItems(const Dynamic& items)
{
    const Dynamic starting = GameSave::startingItems();
    const auto sameText = [](const Dynamic& a, const Dynamic& b) {
        return b.isString() && a.asString() == b.asString();
    };
    return items.isList() && std::equal(starting.asList()->begin(), starting.asList()->end(), items.asList()->begin(),
                                        items.asList()->end(), sameText);
}

// Whether a save's fields hold more than a fresh game's progress: a save that was just reset holds none, and a
// copy of it would only replace the copy kept of the progress before that reset.
bool holdsProgress(const Dynamic& saved)
{
    if (!saved.isMap()) {
        return false;
    }
    const auto& fields = *saved.asMap();
    for (const char* name : kResetCounts) {
        const Dynamic* value = fields.find(name);
        if (value && !(value->isNumber() && value->toFloat() == 0.0)) {
            return true;
        }
    }
    for (const char* name : {"boughtItems", "equippedItems"}) {
        const Dynamic* value = fields.find(name);
        if (value && !areTheStartingItems(*value)) {
            return true;
        }
    }
    return false;
}

} // namespace

Design_19_19_sbGlobal::Design_19_19_sbGlobal(int, Engine*)
{
    for (const char* name : {"pitch", "pauseBG", "numberY", "numberDy", "numberFalling", "moneySquash",
                             "collectTimeout", "distSquash", "distSquashDelay"}) {
        nameMap->set(name, Dynamic(std::string("_") + name));
    }
}

void Design_19_19_sbGlobal::resetRun()
{
    for (const char* name : {"hitStreak", "freeze", "collectedAmount", "distance"}) {
        GameSave::set(name, Dynamic(0));
    }
}

void Design_19_19_sbGlobal::init()
{
    resetRun();
    GameSave::load([](bool) { resetRun(); });
    buildHud();
    createPauseScreen();

    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               holdFrozen();
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               fallStep();
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               countDownSave();
                               return Dynamic();
                           }));
    // The money and the distance squash listeners, fourth and fifth in the engine's order.
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               squashStep();
                               return Dynamic();
                           }));
    addWhenUpdatedListener(nullptr, listener([](Args) { return Dynamic(); }));
    addAnyKeyPressedListener(listener([this](Args a) {
        auto* event = a.empty() ? nullptr : a[0].as<kestrum::KeyEvent>();
        if (event) {
            hotKey(event->keyCode, kestrum::Input::checkKey(kestrum::Key::SHIFT),
                   kestrum::Input::checkKey(kestrum::Key::CONTROL));
        }
        return Dynamic();
    }));
    addKeyStateListener("fullscreen", listener([](Args a) {
                            if (!a.empty() && a[0].toBool() && Engine::engine) {
                                Engine::engine->setFullScreen(!Engine::engine->isInFullScreen());
                            }
                            return Dynamic();
                        }));
}

void Design_19_19_sbGlobal::createPauseScreen()
{
    Actor* backdrop = createOnLayer(28, 0, 0, "pause", Dynamic(""));
    _pauseBG = backdrop;
    if (backdrop) {
        backdrop->disableActorDrawing();
    }
}

Design_19_19_sbGlobal::Held Design_19_19_sbGlobal::hold(Actor& actor)
{
    Held held{&actor, actor.getX(true), actor.getY(true)};
    if (isBall(actor)) {
        held.dx = actor.getValue("bBall", "_dx").toFloat();
        held.dy = actor.getValue("bBall", "_dy").toFloat();
    } else {
        held.dx = actor.getXVelocity();
        held.dy = actor.getYVelocity();
    }
    halt(actor);
    if (isTrue(actor.getActorValue("gravity"))) {
        actor.setIgnoreGravity(true);
    }
    return held;
}

void Design_19_19_sbGlobal::_customEvent_stop()
{
    freezeMap.clear();
    freezeReleased = false;
    if (!Engine::engine) {
        return;
    }
    for (Actor* actor : Engine::engine->allActors.actors()) {
        if (!actor || !actor->isAlive() || !isTrue(actor->getActorValue("freeze"))) {
            continue;
        }
        freezeMap.push_back(hold(*actor));
    }
}

// Only actors still in play are held and released: one that left play since the stop may have come back as
// another actor (a new coin, a second ball), which must not be pulled to the old one's place.
void Design_19_19_sbGlobal::holdFrozen()
{
    // The scene's behaviour runs on while the game is paused, but a freeze is play's time: it waits with the actors
    // (and the hit or landing counting alongside it) for the pause to end.
    const double freeze = GameSave::number("freeze");
    if (freeze <= 0 || (Engine::engine && Engine::engine->isPaused())) {
        return;
    }
    GameSave::set("freeze", Dynamic(freeze - 1));
    if (freezeReleased) {
        // Held again after a go (the shop open over a hit whose pause ended): what the go gave back, and a hit's
        // new speed, is what the next go must give, not the stillness recorded before.
        freezeReleased = false;
        for (Held& record : freezeMap) {
            if (Actor* actor = record.actor.get(); actor && actor->isAlive()) {
                record = hold(*actor);
            }
        }
    }
    const std::vector<Held> held = freezeMap;
    for (const Held& record : held) {
        Actor* actor = record.actor.get();
        if (!actor || !actor->isAlive()) {
            continue;
        }
        halt(*actor);
        actor->setX(record.x);
        actor->setY(record.y);
    }
}

void Design_19_19_sbGlobal::_customEvent_go()
{
    // A copy: setting a value may reach handlers that freeze again (and whose stop then counts as the last).
    const std::vector<Held> held = freezeMap;
    freezeReleased = true;
    for (const Held& record : held) {
        Actor* actor = record.actor.get();
        if (!actor || !actor->isAlive()) {
            continue;
        }
        if (isTrue(actor->getActorValue("gravity"))) {
            actor->setIgnoreGravity(false);
        }
        if (isBall(*actor)) {
            actor->setValue("bBall", "_dx", Dynamic(record.dx));
            actor->setValue("bBall", "_dy", Dynamic(record.dy));
        } else {
            actor->setXVelocity(record.dx);
            actor->setYVelocity(record.dy);
        }
    }
    GameSave::set("freeze", Dynamic(0));
}

void Design_19_19_sbGlobal::countDownSave()
{
    if (_collectTimeout > 0) {
        _collectTimeout -= 1;
        if (_collectTimeout <= 0) {
            GameSave::save([](bool) {});
        }
    }
}

void Design_19_19_sbGlobal::hotKey(int keyCode, bool shift, bool ctrl)
{
    if (shift && keyCode == kKeyR && Engine::engine && Engine::engine->scene) {
        // The scene starts again running: a pause would outlast its pause screen, which the reload takes away.
        if (Engine::engine->isPaused()) {
            Engine::engine->unpause();
        }
        // The new scene loads the save as it starts: a money change still waiting for its save is written now,
        // or the reload would take it back.
        if (_collectTimeout > 0) {
            _collectTimeout = 0;
            GameSave::save([](bool) {});
        }
        Engine::engine->switchScene(Engine::engine->scene->ID, nullptr,
                                    std::make_shared<kestrum::CrossfadeTransition>(Engine::engine->root, 0.1));
    }
    if (shift && ctrl && keyCode == kestrum::Key::DELETE) {
        resetProgress();
    }
}

void Design_19_19_sbGlobal::forgetCoins()
{
    for (Actor* ball : liveActorsOf(kTypeBall)) {
        ball->setValue("bBall", "spewCoinCount", ball->getValue("bBall", "spewIndex"));
    }
    for (Actor* coin : liveActorsOf(kTypeCoin)) {
        Engine::engine->recycleActor(coin);
    }
}

void Design_19_19_sbGlobal::resetProgress()
{
    forgetCoins();
    for (const char* name : kResetCounts) {
        GameSave::set(name, Dynamic(0));
    }
    GameSave::set("boughtItems", GameSave::startingItems());
    GameSave::set("equippedItems", GameSave::startingItems());
    // What the player sees follows at once: the money shown, the shop's cards, and what the player and the balls
    // wear (which also lets the streak number fall).
    _customEvent_updateMoney();
    Script::sayToScene("sbShop", "_customEvent_update");
    Script::sayToScene("sbShop", "_customEvent_updateEquipped");
    try {
        // Kept whole before anything is written over it; where the copy cannot be made the save below fails and says
        // why, and the save is not replaced until the copy is made. A save this copy never writes over (another
        // copy's, or one it cannot read) needs no copy of its own, nor does one that holds no progress (a reset
        // pressed again), whose copy would take the place of the progress kept from before the first.
        kestrum::store::SharedObject& store = kestrum::store::SharedObject::getLocal(GameSave::NAME);
        if (holdsProgress(store.data())) {
            (void)store.keepCopy(store.path().string() + ".before-reset");
        }
    } catch (const kestrum::rt::TextError&) {
        // The save itself reports an unusable store below.
    }
    GameSave::save([](bool) {
        if (Engine::engine) {
            Engine::engine->shakeScreen(0.0075, 0.1);
        }
        playSoundOf(51, 30);
    });
}

} // namespace scripts
