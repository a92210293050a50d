/*
 * Actor scripts that either act once in init or register an update listener there. The
 * constructors only fill the inherited nameMap. The listeners call check or clamp, which fetch the
 * actor anew on each run and do nothing when there is none. A clamp sets the position and then
 * clears the velocity on that axis alone, so an actor can still slide along the edge it has
 * reached.
 */
#include "game/SmallBehaviours.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/Actor.h"
#include "platform/tween/Easing.h"

namespace scripts {

using kestrum::Actor;
using kestrum::Engine;
using kestrum::rt::Args;
using kestrum::rt::Dynamic;

namespace {

// The key is a label and the value a member's name, as the pair "Bottom" and "_Bottom" shows
// further down.
void addActorEntry(kestrum::rt::MapPtr& nameMap)
{
    nameMap->set("Actor", Dynamic("actor"));
}

} // namespace

Design_12_12_bScaleActor::Design_12_12_bScaleActor(int, Actor* actor, Engine*) : ActorScript(actor)
{
    addActorEntry(nameMap);
}

void Design_12_12_bScaleActor::init()
{
    if (Actor* a = actor.get()) {
        // Scale 4 on both axes in a time of 0, which leaves the linear easing no span to shape.
        a->growTo(4, 4, 0, kestrum::tween::Linear::easeNone);
    }
}

Design_11_11_bAnimKill::Design_11_11_bAnimKill(int, Actor* actor, Engine*) : ActorScript(actor)
{
    addActorEntry(nameMap);
}

void Design_11_11_bAnimKill::init()
{
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               check();
                               return Dynamic();
                           }));
}

void Design_11_11_bAnimKill::check()
{
    Actor* a = actor.get();
    // Frames count from 0: with 8 frames the test holds at frame 7, and a single-frame animation
    // passes it on the first check. The isAlive test keeps an actor already out of play from being
    // recycled again.
    if (a && a->isAlive() && Engine::engine && a->getCurrentFrame() == a->getNumFrames() - 1) {
        Engine::engine->recycleActor(a);
    }
}

Design_14_14_CannotExitScene::Design_14_14_CannotExitScene(int, Actor* actor, Engine*) : ActorScript(actor)
{
    addActorEntry(nameMap);
    nameMap->set("Bottom", Dynamic("_Bottom"));
}

void Design_14_14_CannotExitScene::init()
{
    if (Actor* a = actor.get()) {
        a->makeAlwaysSimulate();
    }
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               clamp();
                               return Dynamic();
                           }));
}

// Each test reads the position again after the corrections before it; positions are compared rounded to whole
// pixels and corrected to the exact edge.
void Design_14_14_CannotExitScene::clamp()
{
    Actor* a = actor.get();
    if (!a) {
        return;
    }
    if (a->getX(true) < 0) {
        a->setX(0);
        a->setXVelocity(0);
    }
    if (a->getY(true) < 0) {
        a->setY(0);
        a->setYVelocity(0);
    }
    // In a scene 640 wide, an actor 32 wide at x 620 reaches 652 and is put back at 608. One wider
    // than the scene, say 700, ends at -60, since this test comes after the left one and wins.
    if (a->getX(true) + a->getWidth() > Engine::sceneWidth) {
        a->setX(Engine::sceneWidth - a->getWidth());
        a->setXVelocity(0);
    }
    if (a->getY(true) + a->getHeight() > Engine::sceneHeight) {
        a->setY(Engine::sceneHeight - a->getHeight());
        a->setYVelocity(0);
    }
}

Design_15_15_CannotExitScreen::Design_15_15_CannotExitScreen(int, Actor* actor, Engine*) : ActorScript(actor)
{
    addActorEntry(nameMap);
}

void Design_15_15_CannotExitScreen::init()
{
    if (Actor* a = actor.get()) {
        a->makeAlwaysSimulate();
    }
    addWhenUpdatedListener(nullptr, listener([this](Args) {
                               clamp();
                               return Dynamic();
                           }));
}

void Design_15_15_CannotExitScreen::clamp()
{
    Actor* a = actor.get();
    if (!a) {
        return;
    }
    // The camera's offset in the actor's own units; adding it turns a position on the screen into
    // one in the scene, which setX and setY take.
    const double left = Engine::cameraX / Engine::SCALE;
    const double top = Engine::cameraY / Engine::SCALE;
    if (a->getScreenX() < 0) {
        a->setX(left);
        a->setXVelocity(0);
    }
    if (a->getScreenY() < 0) {
        a->setY(top);
        a->setYVelocity(0);
    }
    // With left at 200, a screen 480 wide and an actor 32 wide, x becomes 480 - 32 + 200 = 648,
    // which is 448 on the screen.
    if (a->getScreenX() + a->getWidth() > Engine::screenWidth) {
        a->setX(Engine::screenWidth - a->getWidth() + left);
        a->setXVelocity(0);
    }
    if (a->getScreenY() + a->getHeight() > Engine::screenHeight) {
        a->setY(Engine::screenHeight - a->getHeight() + top);
        a->setYVelocity(0);
    }
}

} // namespace scripts
