// The game itself for the behaviour tests: the engine built on the game's own content (as the build compiles it
// into build/bin) with its configuration and controls, scene 0 loaded, the save kept in a folder of the test's own.
// Steps run the engine's fixed step; a drawing pass needs the headless GL context.
#pragma once

#include "kestrum/engine/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {
class Actor;
namespace display {
class Sprite;
}
} // namespace kestrum

namespace tovrin::test {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Builds the engine, which loads scene 0 and starts its behaviours.
    void start();
    /// Engine steps of 10 ms, each followed by the frame's refresh and the freeing of removed actors.
    void step(int count = 1);
    /// A drawing pass (needs the headless GL context).
    void draw();

    /// The live actors of an actor type, in the engine's order.
    std::vector<kestrum::Actor*> live(int typeID) const;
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

    /// Holds a control down from the next step on / lets it go.
    static void press(const std::string& control);
    static void release(const std::string& control);

    /// The save "mySave" as written to disk, or null when there is none.
    kestrum::rt::Dynamic savedGame() const;

    std::filesystem::path saveDir;
    std::unique_ptr<kestrum::display::Sprite> stageRoot;
    std::unique_ptr<kestrum::Engine> engine;

private:
    kestrum::rt::Object* scriptOf(kestrum::Actor* actor, const std::string& name) const;
    std::string previousRoot_;
};

} // namespace tovrin::test
