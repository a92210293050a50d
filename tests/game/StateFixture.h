// The game on its own content for the tests of its state and screens: the engine built on the compiled content
// (build/bin) with its configuration and controls, scene 0 loaded, the save kept in a folder of the test's own.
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

class StateFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Builds the engine, which loads scene 0 and starts its behaviours.
    void start();
    /// As a new process would: the engine and the game's statics go, the save is read from disk again, the
    /// engine starts anew.
    void restart();
    /// Engine steps of 10 ms, each followed by the frame's refresh and the freeing of removed actors.
    void step(int count = 1);
    /// The live actors of an actor type, in the engine's order.
    std::vector<kestrum::Actor*> live(int typeID) const;
    /// The scene behaviour "sbGlobal"'s script as T.
    template <class T> T* global() const { return dynamic_cast<T*>(sceneScript("sbGlobal")); }
    /// The actor's first behaviour script of type T (event sheets are found by their class).
    template <class T> T* sheet(kestrum::Actor* actor) const
    {
        for (kestrum::rt::Object* script : scriptsOf(actor)) {
            if (auto* t = dynamic_cast<T*>(script)) {
                return t;
            }
        }
        return nullptr;
    }
    std::vector<kestrum::rt::Object*> scriptsOf(kestrum::Actor* actor) const;
    /// The script of an actor's behaviour of that name.
    kestrum::rt::Object* scriptOf(kestrum::Actor* actor, const std::string& name) const;
    /// The save file "mySave" (it need not exist).
    std::filesystem::path saveFile() const;
    /// Writes the save file's text as it would be found on disk.
    void writeSave(const std::string& text) const;

    std::filesystem::path saveDir;
    std::unique_ptr<kestrum::display::Sprite> stageRoot;
    std::unique_ptr<kestrum::Engine> engine;

private:
    void prepare();
    kestrum::rt::Object* sceneScript(const std::string& name) const;
    std::string previousRoot_;
};

} // namespace tovrin::test
