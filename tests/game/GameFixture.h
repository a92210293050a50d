// The game itself for the behaviour tests: the game on its own content, with a step that counts the freeze down
// as the scene's global behaviour would. A drawing pass needs the headless GL context.
// Lifetime: one engine per test, built by `start` and dropped in TearDown.
#pragma once

#include "game/ContentFixture.h"

#include <string>

namespace tovrin::test {

class GameFixture : public ContentFixture {
protected:
    /// Engine steps of 10 ms, each followed by the frame's refresh and the freeing of removed actors.
    void step(int count = 1);
    /// A drawing pass (needs the headless GL context).
    void draw();

    /// The only live actor of a type (a failed expectation when there is none or several).
    kestrum::Actor* only(int typeID) const;
    /// The script of an actor's behaviour of that name, as T.
    template <class T> T* behavior(kestrum::Actor* actor, const std::string& name) const
    {
        return dynamic_cast<T*>(scriptOf(actor, name));
    }
    /// A game attribute as a number.
    static double number(const std::string& name);
    static void set(const std::string& name, const kestrum::rt::Dynamic& value);
};

} // namespace tovrin::test
