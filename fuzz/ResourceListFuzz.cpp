// Fuzz target for the resource list ("resources.zrb") as the game model reads it: any bytes are either refused
// with a TextError naming the file or indexed, and then every resource is read into its model (actor types,
// sprites with their animations and shapes, tilesets with their tiles, sounds, fonts, backgrounds) with the real
// game's other files and atlases. The images are left out: decoding them would take nearly all the time, and
// they are the picture decoder's harness's concern.
#include "FuzzSupport.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "platform/app/Assets.h"
#include "platform/runtime/TextError.h"

#include <filesystem>
#include <vector>

using namespace kestrum;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tovrin::fuzz::quietTraces();
    app::Assets::defaultRootPath = tovrin::fuzz::mirrorGameRoot("resources");
    std::filesystem::remove_all(app::Assets::defaultRootPath + "assets/graphics"); // links only
    Engine::IMG_BASE = "1x";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    tovrin::fuzz::writeFile(app::Assets::defaultRootPath + "assets/data/resources.zrb", data, size);
    GameModel::resetStatics();
    Data::resetStatics();
    try {
        Data& game = Data::get();
        GameModel::get();
        std::vector<int32_t> ids;
        for (const auto& [id, element] : game.resourceLookup) {
            ids.push_back(id);
        }
        for (int32_t id : ids) {
            (void)game.resources.get(id);
        }
        (void)game.getAllActorTypes();
    } catch (const rt::TextError&) {
        // A refused file.
    }
    GameModel::resetStatics();
    Data::resetStatics();
    return 0;
}
