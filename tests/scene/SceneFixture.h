// A small game for scene tests: a tileset (still tile 0, animated tile 1 with frames of 100 and 200 ms), an
// image background, two scenes with layers, and tile files written cell by cell. The engine is built on a root
// sprite, so loading runs the real path from the files.
#pragma once

#include "kestrum/engine/Engine.h"
#include "model/GameFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrum::display {
class Sprite;
}

namespace tovrin::test {

/// One run of a tile file: variant, tileset, tile, length.
struct TileRun {
    int16_t variant, tileset, tile, length;
};

/// One block of a tile file.
struct TileBlock {
    int32_t layerID, zOrder;
    std::vector<TileRun> runs;
};

/// The bytes of a tile file holding `blocks`.
std::string tileFileBytes(const std::vector<TileBlock>& blocks);
/// A scene record (JSON for the writer) of 640 x 480 pixels in 32-pixel tiles with the given layers.
std::string sceneJson(int id, int depth, const std::string& layersJson, int tileWidth = 32, int tileHeight = 32);

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes scene `id`'s data file and (unless empty) its tile file.
    void writeScene(int id, const std::string& json, const std::string& tiles = {});
    /// Builds the engine on a fresh root, which loads `Config::initSceneID` (0).
    void start();

    std::unique_ptr<TempGameRoot> root;
    std::unique_ptr<kestrum::display::Sprite> stageRoot;
    std::unique_ptr<kestrum::Engine> engine;
};

} // namespace tovrin::test
