// Fuzz target for the scene tile file ("scene-ID.scn"): any bytes are either refused with a TextError or read
// into tile layers of the scene's grid, placing the real game's tiles. The game model comes from the generated
// game folder, so tileset and tile numbers in the seeds resolve as in play.
#include "FuzzSupport.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/scene/ZrbScene.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/zrb/ZrbReader.h"
#include "platform/app/Assets.h"
#include "platform/runtime/TextError.h"

#include <cstdio>
#include <cstdlib>

namespace {

using namespace kestrum;

struct SceneShape {
    int32_t width = 640, height = 480, tileWidth = 32, tileHeight = 32, depth = 1;
};

SceneShape& shape()
{
    static SceneShape s;
    return s;
}

// The size and layer count of the game's first scene, read from its data file.
void readSceneShape()
{
    ZrbReader reader(Typedefs::get(), false, true);
    reader.readFile(app::Assets::getPath("assets/data/scene-0.zrb"));
    rt::Dynamic root = reader.getRoot();
    if (auto* scene = root.as<ZrbScene>()) {
        shape() = {scene->getWidth(), scene->getHeight(), scene->getTileWidth(), scene->getTileHeight(),
                   scene->getDepth()};
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    app::Assets::defaultRootPath = tovrin::fuzz::gameRoot();
    Engine::IMG_BASE = "1x";
    try {
        readSceneShape();
        (void)Data::get();
    } catch (const rt::TextError& e) {
        std::fprintf(stderr, "tile_file_fuzz: cannot read the game in %s: %s\n", tovrin::fuzz::gameRoot().c_str(),
                     e.what());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    const SceneShape& s = shape();
    for (int32_t count : {s.depth, 1, 3}) {
        Scene scene(0, "fuzz");
        scene.sceneWidth = s.width;
        scene.sceneHeight = s.height;
        scene.tileWidth = s.tileWidth;
        scene.tileHeight = s.tileHeight;
        try {
            RawLayerTable layers = scene.readRawLayers(&bytes, count);
            for (auto& [id, layer] : layers) {
                (void)layer->getTileAt(layer->numRows - 1, layer->numCols - 1);
            }
        } catch (const rt::TextError&) {
            // A refused file.
        }
    }
    return 0;
}
