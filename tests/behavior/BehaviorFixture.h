// A small game for the behaviour tests: behaviour definitions of every attribute kind and a few probes, an
// actor type, a sound and a font, and scenes whose behaviour instances each test chooses. The engine is built on
// a root sprite of the game's own kind, so loading and the screen reload run their real paths.
#pragma once

#include "kestrum/app/Universal.h"
#include "kestrum/engine/Engine.h"
#include "model/GameFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestrum {
class Behavior;
} // namespace kestrum

namespace tovrin::test {

/// A behaviour instance record (JSON for the writer) of behaviour `id` with attribute values
/// `properties` (the JSON list of ZrbAttribute records).
std::string snippet(int id, const std::string& properties = "[]", bool enabled = true);

/// A placed-actor record of actor type `type` with element ID `id` at (x, y) on layer 0.
std::string actorInstance(int id, int type, int x, int y);

class BehaviorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes scene `id` with the behaviour instances `snippetsJson` (a JSON list) and the actor instances
    /// `actorsJson`.
    void writeScene(int id, const std::string& snippetsJson, const std::string& actorsJson = "[]");
    /// Builds the engine on a fresh root, which loads scene 0.
    void start();
    /// The scene behaviour of that name, or null.
    kestrum::Behavior* sceneBehavior(const std::string& name) const;
    /// Runs `frames` frames of 16 ms each.
    void runFrames(int frames);

    std::unique_ptr<TempGameRoot> root;
    std::unique_ptr<kestrum::Universal> stageRoot;
    std::unique_ptr<kestrum::Engine> engine;
    double now = 0;
};

} // namespace tovrin::test
