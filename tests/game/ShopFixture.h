// The game on its own content for the shop and shader tests: the engine built on build/bin (configuration,
// controls, scene 0 and its behaviours), the save kept in a folder of the test's own, and a headless GL context
// for the shaders and the shop's paintings.
// Lifetime: one engine per test, built by `start` and dropped in TearDown.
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
} // namespace display
} // namespace kestrum

namespace tovrin::test {

class ShopFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Builds the engine, which loads scene 0 and starts its behaviours.
    void start();
    /// Engine steps of 10 ms, each followed by the input update, the frame's refresh and the freeing of removed actors.
    void step(int count = 1);

    /// The live actors of an actor type, in the engine's order.
    std::vector<kestrum::Actor*> live(int typeID) const;
    /// The script of the scene behaviour of that class name, as T.
    template <class T> T* sceneScript() const
    {
        for (kestrum::rt::Object* script : sceneScripts()) {
            if (auto* typed = dynamic_cast<T*>(script)) {
                return typed;
            }
        }
        return nullptr;
    }
    /// A game attribute as a number (missing: 0).
    double number(const std::string& name) const;
    void set(const std::string& name, const kestrum::rt::Dynamic& value);
    kestrum::rt::Dynamic attribute(const std::string& name) const;

    /// Holds a control down in the next step / lets it go.
    static void press(const std::string& control);
    static void release(const std::string& control);
    /// Presses and releases a control over two steps.
    void tap(const std::string& control);

    /// The save "mySave" as written to disk, or null when there is none.
    kestrum::rt::Dynamic savedGame() const;

    std::filesystem::path saveDir;
    std::unique_ptr<kestrum::display::Sprite> stageRoot;
    std::unique_ptr<kestrum::Engine> engine;

private:
    std::vector<kestrum::rt::Object*> sceneScripts() const;
    std::string previousRoot_;
};

} // namespace tovrin::test
