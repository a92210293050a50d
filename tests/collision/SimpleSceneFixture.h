// Small simple-physics games written by the tests: crates that fall and stand, a wall, a sensor ghost, a slab of
// the terrain group and a tileset with a solid tile, in one 320 x 240 scene of 16-pixel tiles. The engine is
// built on a root sprite, so scenes load through the real path from the files.
#pragma once

#include "kestrum/engine/Engine.h"
#include "model/GameFiles.h"
#include "scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrum {
class Actor;
class ActorType;
namespace display {
class Sprite;
}
} // namespace kestrum

namespace tovrin::test {

/// Actor types of the small game, by resource ID.
enum SimpleType : int { Crate = 1, Wall = 3, Ghost = 5, Slab = 7 };
/// Groups of the small game: crates 4 meet terrain (1), walls 5, each other and ghosts 6.
enum SimpleGroup : int { CratesGroup = 4, WallsGroup = 5, GhostsGroup = 6 };

class SimpleScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes scene 0 (layer 0 "play") with `extraJson` appended to its record (for example `"regions": [...]`),
    /// the tile blocks and the gravity, and builds the engine, which loads it.
    void start(double gravityY = 0, const std::vector<TileBlock>& tiles = {}, const std::string& extraJson = {});
    /// A new actor of a type with its top-left corner at (x, y) on layer 0.
    kestrum::Actor* make(SimpleType type, double x, double y);
    /// One engine step followed by the frame's refresh and the freeing of removed actors.
    void step(int count = 1);
    kestrum::ActorType* type(SimpleType id) const;

    std::unique_ptr<TempGameRoot> root;
    std::unique_ptr<kestrum::display::Sprite> stageRoot;
    std::unique_ptr<kestrum::Engine> engine;
};

/// A tile row of `length` solid tiles (tileset 9, tile 0) starting at `column` of `row` in a 20-column layer.
TileBlock solidRow(int row, int column, int length);

} // namespace tovrin::test
