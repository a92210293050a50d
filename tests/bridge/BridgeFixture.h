// Small games in normal physics for the bridge tests: groups and collision pairs in the game file, scenes with
// one play layer written by the test, and the engine built on a root sprite so that scene loading runs the
// real path from the files.
#pragma once

#include "kestrum/engine/Engine.h"
#include "model/GameFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestrum::display {
class Sprite;
}

namespace tovrin::test {

/// A scene record of 640 x 480 pixels with one play layer (ID 0) and the given extra fields (JSON members,
/// each followed by a comma), such as "\"gravityY\": 20, ".
std::string physicsSceneJson(int id, const std::string& extraFields = {});

class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The game file's text: groups 4 ("Ball") and 5 ("Coins"), and the pairs (0, 1), (4, 0), (5, 1).
    virtual GameFileTexts texts() const;
    /// Writes scene `id`'s data file.
    void writeScene(int id, const std::string& json);
    /// Builds the engine on a fresh root, which loads scene 0; `physicsMode` as in the configuration.
    void start(int physicsMode = 0);

    std::unique_ptr<TempGameRoot> root;
    std::unique_ptr<kestrum::display::Sprite> stageRoot;
    std::unique_ptr<kestrum::Engine> engine;
};

} // namespace tovrin::test
