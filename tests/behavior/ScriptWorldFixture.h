// A small game for the script interface's world families: a crate actor type, a tileset of 16-pixel tiles (a
// solid one, a plain one with metadata, an animated one), an image background, a font, and two scenes: "Main"
// (two actor layers and a background layer) and "Other". The engine is built on a root sprite in normal physics
// (with the rigid-body world) or simple physics, so scenes load through the real path from the files.
#pragma once

#include "kestrum/engine/Engine.h"
#include "model/GameFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestrum {
class Actor;
class ActorType;
class BackgroundLayer;
class Layer;
namespace display {
class Sprite;
}
} // namespace kestrum

namespace tovrin::test {

class ScriptWorld : public ::testing::Test {
protected:
    static constexpr int kCrate = 1;
    static constexpr int kTileset = 9;
    static constexpr int kBackground = 6;
    static constexpr int kOtherBackground = 7;
    static constexpr int kFont = 22;
    static constexpr int kFrontLayer = 1;
    static constexpr int kBackLayer = 2;
    static constexpr int kSkyLayer = 3;

    void SetUp() override;
    void TearDown() override;

    /// Writes the scenes and builds the engine, which loads scene "Main" (0): 320 x 240 pixels of 16-pixel tiles
    /// with gravity `gravityY`, and the tile file `tiles` (none when empty).
    void start(bool simplePhysics = false, double gravityY = 0, const std::string& tiles = {});
    /// One engine step, then the frame's refresh and the freeing of removed actors.
    void step(int count = 1);
    /// One frame of `ms` milliseconds through the frame loop.
    void frame(int ms = 16);

    kestrum::ActorType* crate() const;
    kestrum::Layer* front() const;
    kestrum::Layer* back() const;
    kestrum::BackgroundLayer* sky() const;

    std::unique_ptr<TempGameRoot> root;
    std::unique_ptr<kestrum::display::Sprite> stageRoot;
    std::unique_ptr<kestrum::Engine> engine;
    double now = 0;
};

} // namespace tovrin::test
