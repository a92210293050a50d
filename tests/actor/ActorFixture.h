// A small game for actor tests: a box sprite (a two-frame looping "idle" of 32 x 32, a three-frame "run" of
// 32 x 16 that plays once, a "corner" frame whose origin is its top-left corner), actor types of every physics
// mode on it, and a scene of two layers whose placed actors each test chooses. The engine runs without the
// physics world unless a test asks for it, so actors move by their own speeds.
#pragma once

#include "kestrum/engine/Engine.h"
#include "model/GameFiles.h"
#include "platform/runtime/Dynamic.h"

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

/// A listener function value that counts its calls in `calls`.
kestrum::rt::Dynamic counter(int& calls);

/// Resource IDs of the fixture's game.
enum FixtureType {
    BOX = 10,      ///< Normal physics asked for (simple without the world), group 3.
    PAUSER = 12,   ///< Like BOX, pausable.
    GHOST = 13,    ///< Minimal physics.
    ODD = 15,      ///< Minimal physics, one 31 x 31 frame with its origin at (15, 15).
    CORNERED = 16, ///< Simple physics, default animation "corner" (origin at the top-left).
};

class ActorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes scene 0 (`width` x `height` pixels, layers 1 "front" and 2 "back") with these placed actors (a
    /// JSON list of actor-instance records), then builds the engine, which loads it.
    void start(const std::string& actorInstances = "[]", int width = 640, int height = 480);
    /// The actor type of that ID.
    kestrum::ActorType* type(int id) const;
    /// A new actor of a type at (x, y) on the back layer.
    kestrum::Actor* make(int typeID, double x = 0, double y = 0);
    /// Runs one frame `ms` later than the last (the steps it holds, the actor refresh, the drawing).
    void frame(int ms);
    /// Runs `n` fixed steps directly.
    void steps(int n);
    /// A listener that counts its calls in `calls` (which must outlive it).
    static kestrum::rt::Dynamic counter(int& calls);

    std::unique_ptr<TempGameRoot> root;
    std::unique_ptr<kestrum::display::Sprite> stageRoot;
    std::unique_ptr<kestrum::Engine> engine;
    std::string config = R"({"initSceneID": 0, "physicsMode": "SIMPLE_PHYSICS"})";
    int32_t now = 0;
};

} // namespace tovrin::test
