// Small games in normal physics for the bridge tests: a few actor types with one box shape each, groups and
// collision pairs in the game file, and scenes with one play layer written by the test. The engine is built on a
// root sprite, so scene loading runs the real path from the files.
#pragma once

#include "kestrum/engine/Engine.h"
#include "model/GameFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestrum {
class Actor;
class ActorType;
namespace display {
class Sprite;
}
} // namespace kestrum

namespace tovrin::test {

/// Actor types by resource ID: a 20-pixel crate of the player group (0), the same as a sensor (a ghost), a ball
/// of group 4 that meets only the player group, and a 40-pixel static block of the actor group (3).
enum BridgeType : int { Crate = 10, Ghost = 12, Ball = 14, Block = 16 };

/// A scene record of 640 x 480 pixels with one play layer (ID 0) and the given extra fields (JSON members,
/// each followed by a comma), such as "\"gravityY\": 20, ".
std::string physicsSceneJson(int id, const std::string& extraFields = {});
/// A terrain-region record (a box of `w` x `h` pixels with its top-left at (x, y)) of `group`.
std::string terrainBoxJson(int id, int x, int y, int w, int h, int group = 1);
/// A region record: a box of `w` x `h` pixels with its top-left at (x, y).
std::string regionBoxJson(int id, int x, int y, int w, int h);
/// An actor-instance record of `type` with its top-left at (x, y) on layer 0.
std::string instanceJson(int id, BridgeType type, int x, int y);

class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The game file's text: groups 4 ("Ball") and 5 ("Coins"), the pairs (0, 0), (0, 1), (0, 3), (3, 1),
    /// (4, 0), (5, 1), and the actor types.
    virtual GameFileTexts texts() const;
    /// Writes scene `id`'s data file.
    void writeScene(int id, const std::string& json);
    /// Builds the engine on a fresh root, which loads scene 0; `physicsMode` as in the configuration.
    void start(int physicsMode = 0);
    /// A new actor of `type` with its top-left corner at (x, y) on layer 0, its behaviours started.
    kestrum::Actor* make(BridgeType type, double x, double y);
    kestrum::ActorType* type(BridgeType id) const;
    /// Engine steps, each followed by the frame's refresh and the freeing of removed actors.
    void step(int count = 1);

    std::unique_ptr<TempGameRoot> root;
    std::unique_ptr<kestrum::display::Sprite> stageRoot;
    std::unique_ptr<kestrum::Engine> engine;
};

} // namespace tovrin::test
