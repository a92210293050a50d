// The game on its own compiled content (build/bin) for the tests of its behaviours, state and screens: the engine
// built with the game's configuration and controls on the null audio output, scene 0 loaded, the save kept in a
// folder of the test's own, and the step the game tests take. Their fixtures build on it and add what their step
// does first.
// Lifetime: one engine per test, built by `start` and dropped, with the statics the test set, in TearDown.
#pragma once

#include "kestrum/engine/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {
class Actor;
class BehaviorManager;
namespace display {
class Sprite;
} // namespace display
} // namespace kestrum

namespace tovrin::test {

class ContentFixture : public ::testing::Test {
protected:
    /// Fails the test, saying what to build or set, when the content is not compiled; else opens the null audio
    /// output, gives the test an empty save folder and points the assets at the content.
    void SetUp() override;
    void TearDown() override;

    /// Builds the engine, which loads scene 0 and starts its behaviours.
    void start();
    /// As a starting program does: the game's statics reset, the configuration and the controls loaded, the
    /// random numbers seeded.
    void prepare();
    /// One engine step of 10 ms, then, with `readInput`, the input update of the engine's own loop (a press or
    /// release counts for the one step that saw it), then the frame's refresh and the freeing of removed actors.
    void advance(bool readInput);
    /// Engine steps of 10 ms: each runs `beforeStep`, then `advance` (with the input update when `readsInput`).
    void step(int count = 1);
    /// What the fixture does ahead of each step (nothing here).
    virtual void beforeStep() {}

    /// A game attribute (missing: null) / as a number (missing: 0) / set.
    static kestrum::rt::Dynamic attribute(const std::string& name);
    static double number(const std::string& name);
    static void set(const std::string& name, const kestrum::rt::Dynamic& value);

    /// The live actors of an actor type, in the engine's order.
    std::vector<kestrum::Actor*> live(int typeID) const;
    /// The scripts of an actor's behaviours, in order.
    std::vector<kestrum::rt::Object*> scriptsOf(kestrum::Actor* actor) const;
    /// The script of an actor's behaviour of that name.
    kestrum::rt::Object* scriptOf(kestrum::Actor* actor, const std::string& name) const;
    /// The scripts of the scene's behaviours, in order.
    std::vector<kestrum::rt::Object*> sceneScripts() const;
    /// The script of the scene behaviour of that name.
    kestrum::rt::Object* sceneScript(const std::string& name) const;
    /// The first of the scene's behaviour scripts of type T (event sheets are found by their class).
    template <class T> T* sceneScript() const { return first<T>(sceneScripts()); }
    /// The first of the scripts that is a T, or null.
    template <class T> static T* first(const std::vector<kestrum::rt::Object*>& scripts)
    {
        for (kestrum::rt::Object* script : scripts) {
            if (auto* typed = dynamic_cast<T*>(script)) {
                return typed;
            }
        }
        return nullptr;
    }

    /// Holds a control down from the next step on / lets it go.
    static void press(const std::string& control);
    static void release(const std::string& control);

    /// The save file "mySave" (it need not exist).
    std::filesystem::path saveFile() const;
    /// The save as written to disk, or null when there is none.
    kestrum::rt::Dynamic savedGame() const;

    /// Whether each step ends in the input update of the engine's own loop.
    bool readsInput = true;
    /// Whether the test draws (the ball, the HUD and the shop paint through GL): SetUp then makes the shared headless
    /// GL context current before anything of the game is made. Set it in the fixture's constructor.
    bool drawsWithGl = false;
    std::filesystem::path saveDir;
    std::unique_ptr<kestrum::display::Sprite> stageRoot;
    std::unique_ptr<kestrum::Engine> engine;

private:
    static std::vector<kestrum::rt::Object*> scriptsIn(const kestrum::BehaviorManager* behaviors);
    static kestrum::rt::Object* scriptIn(const kestrum::BehaviorManager* behaviors, const std::string& name);

    std::string previousRoot_;
};

} // namespace tovrin::test
