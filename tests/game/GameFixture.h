// The game itself for the behaviour tests: the game on its own content, started and stepped once so that the
// player has made its bat and ball, with a step that counts the freeze down as the scene's global behaviour would.
// A drawing pass needs the headless GL context.
// Lifetime: one engine per test, built in SetUp and dropped in TearDown; the actors and scripts it holds are the
// engine's, valid while the test does not remove them.
#pragma once

#include "game/ContentFixture.h"

#include <string>

namespace scripts {
class Design_16_16_bBall;
class Design_7_7_bPlayerMovement;
} // namespace scripts

namespace tovrin::test {

class GameFixture : public ContentFixture {
protected:
    /// Steps leave the input as it is: a press holds until released.
    GameFixture() { readsInput = false; }
    /// Starts the game and takes one step; finds the player, its movement, the ball and the ball's behaviour.
    void SetUp() override;
    /// Counts the freeze down, as the scene's global behaviour would.
    void beforeStep() override;

    /// A drawing pass (needs the headless GL context).
    void draw();

    /// The only live actor of a type (a failed expectation when there is none or several).
    kestrum::Actor* only(int typeID) const;
    /// The script of an actor's behaviour of that name, as T.
    template <class T> T* behavior(kestrum::Actor* actor, const std::string& name) const
    {
        return dynamic_cast<T*>(scriptOf(actor, name));
    }
    /// The ID of the sound a channel plays, or -1 for none.
    int soundOn(int channel) const;

    kestrum::Actor* player = nullptr;
    scripts::Design_7_7_bPlayerMovement* movement = nullptr;
    kestrum::Actor* ball = nullptr;
    scripts::Design_16_16_bBall* bBall = nullptr;
};

} // namespace tovrin::test
