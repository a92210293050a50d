/*
 * Runs the pause screen from two kinds of events: the "pause" control, which switches the engine's
 * pause and the visibility of the sheets, and mouse states on the option buttons. The backdrop
 * creates the buttons, but each button handles its own clicks and acts only while the engine is
 * paused. The trail and gamepad options live in GameSave, which their buttons read at the start
 * and write on a click. Full screen is instead read from the engine and is not written to the save
 * here.
 */
#include "game/PauseScreen.h"

#include "game/GameLookups.h"
#include "game/GameSave.h"

namespace scripts {

using kestrum::Actor;
using kestrum::Engine;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;

namespace {

constexpr int kPressed = 3;

struct Button {
    int type;
    double x, y;
};
constexpr Button kButtons[] = {{76, 400, 208}, {84, 356, 288}, {86, 356, 368}};

// False when there is no engine, so a mouse handler that gets past this check may use
// Engine::engine directly.
bool paused()
{
    return Engine::engine && Engine::engine->isPaused();
}

void showState(Actor* actor, bool on)
{
    if (actor) {
        actor->setAnimation(on ? "on" : "off");
    }
}

// An empty argument list reads as 0, which is not kPressed, so the mouse handlers ignore it.
int stateOf(Args a)
{
    return a.empty() ? 0 : a[0].toInt();
}

} // namespace

ActorEvents_28::ActorEvents_28(int, Actor* actor, Engine*) : ActorScript(actor)
{
    nameMap->set("option", Dynamic("_option"));
}

void ActorEvents_28::init()
{
    _option.clear();
    for (const Button& b : kButtons) {
        _option.emplace_back(createOnLayer(b.type, b.x, b.y, "pause", Dynamic("")));
    }
    // The game starts unpaused, so the buttons begin undrawn; togglePause() draws them later.
    for (const auto& button : _option) {
        if (Actor* a = button.get()) {
            a->disableActorDrawing();
        }
    }
    addKeyStateListener("pause", listener([this](Args a) {
                            // Only a true state toggles. Acting on the release as well would undo
                            // the pause as soon as the key came up.
                            if (!a.empty() && a[0].toBool()) {
                                togglePause();
                            }
                            return Dynamic();
                        }));
}

void ActorEvents_28::togglePause()
{
    Engine* engine = Engine::engine;
    if (!engine) {
        return;
    }
    // Read before the switch, since it both picks the direction and serves below to tell whether
    // the state really changed.
    const bool resume = engine->isPaused();
    if (resume) {
        engine->unpause();
    } else {
        engine->pause();
    }
    // The engine refuses a pause during a scene change: then nothing is shown or muted over the running game.
    if (engine->isPaused() == resume) {
        return;
    }
    // The backdrop shows and hides together with its buttons; a handle whose actor is gone gives
    // null and is skipped in the loop.
    std::vector<Actor*> shown{actor.get()};
    for (const auto& button : _option) {
        shown.push_back(button.get());
    }
    for (Actor* a : shown) {
        if (!a) {
            continue;
        }
        if (resume) {
            a->disableActorDrawing();
        } else {
            a->enableActorDrawing();
        }
    }
    // The volume is set only on entering a pause; resuming leaves channel 26 as it is.
    if (!resume) {
        kestrum::Script::setVolumeForChannel(0, 26);
    }
}

void ActorEvents_76::init()
{
    showState(actor.get(), GameSave::flag("optionTrail"));
    addMouseOverActorListener(actor.get(), listener([this](Args a) {
                                  mouse(stateOf(a));
                                  return Dynamic();
                              }));
}

void ActorEvents_76::mouse(int state)
{
    if (state != kPressed || !paused()) {
        return;
    }
    // The new value is worked out once, so the save, the button's animation and the message to the
    // balls all agree.
    const bool trail = !GameSave::flag("optionTrail");
    GameSave::set("optionTrail", Dynamic(trail));
    showState(actor.get(), trail);
    // Balls already in play are told directly, so the change does not wait for a new ball.
    for (Actor* ball : liveActorsOf(0)) {
        ball->say("bBall", trail ? "_customEvent_trailOn" : "_customEvent_trailOff");
    }
    // Saved at once: closing the game right after a change of options must not lose it.
    GameSave::save();
}

ActorEvents_84::ActorEvents_84(int, Actor* actor, Engine*) : ActorScript(actor)
{
    nameMap->set("fullscreen", Dynamic("_fullscreen"));
}

// The button starts from the window's real state and follows every switch (the "fullscreen" control's too), so
// that it never shows the opposite of what the window does.
void ActorEvents_84::init()
{
    _fullscreen = Engine::engine && Engine::engine->isInFullScreen();
    showState(actor.get(), _fullscreen);
    addMouseOverActorListener(actor.get(), listener([this](Args a) {
                                  mouse(stateOf(a));
                                  return Dynamic();
                              }));
    // Reads the state anew instead of flipping the flag: a switch started by mouse() has already
    // flipped it, and a second flip would show the wrong state.
    addFullscreenListener(listener([this](Args) {
        _fullscreen = Engine::engine && Engine::engine->isInFullScreen();
        showState(actor.get(), _fullscreen);
        return Dynamic();
    }));
}

void ActorEvents_84::mouse(int state)
{
    if (state != kPressed || !paused()) {
        return;
    }
    _fullscreen = !_fullscreen;
    showState(actor.get(), _fullscreen);
    Engine::engine->setFullScreen(_fullscreen);
}

ActorEvents_86::ActorEvents_86(int, Actor* actor, Engine*) : ActorScript(actor)
{
    nameMap->set("fullscreen", Dynamic("_fullscreen"));
}

void ActorEvents_86::init()
{
    showState(actor.get(), GameSave::flag("xInput"));
    addMouseOverActorListener(actor.get(), listener([this](Args a) {
                                  mouse(stateOf(a));
                                  return Dynamic();
                              }));
}

void ActorEvents_86::mouse(int state)
{
    if (state != kPressed || !paused()) {
        return;
    }
    const bool layout = !GameSave::flag("xInput");
    // Stored before the players are told, so a handler that reads "xInput" finds the new layout.
    GameSave::set("xInput", Dynamic(layout));
    for (Actor* player : liveActorsOf(2)) {
        player->shout("_customEvent_switchGamepad");
    }
    showState(actor.get(), layout);
    GameSave::save();
}

} // namespace scripts
