#include "bridge/BridgeFixture.h"

#include "kestrum/app/Universal.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/DynamicJson.h"

namespace tovrin::test {

std::string physicsSceneJson(int id, const std::string& extraFields)
{
    return R"({"$type": "ZrbScene", "id": )" + std::to_string(id) +
           R"(, "width": 640, "height": 480, "tileWidth": 32, "tileHeight": 32, "eventSnippetID": -1, )" + extraFields +
           R"("layers": [{"$type": "ZrbInteractiveLayer", "id": 0, "name": "play", "order": 0, "opacity": 100,
                          "scrollFactorX": 1, "scrollFactorY": 1}]})";
}

GameFileTexts BridgeFixture::texts() const
{
    GameFileTexts t;
    t.game = R"({"$type": "ZrbGame",
        "groups": [{"id": 4, "name": "Ball"}, {"id": 5, "name": "Coins"}],
        "cgroups": [{"group1": 0, "group2": 1}, {"group1": 4, "group2": 0}, {"group1": 5, "group2": 1}]})";
    t.scenes = R"({"$list": "ZrbSceneHeader", "items": [{"id": 0, "name": "First"}, {"id": 1, "name": "Second"}]})";
    return t;
}

void BridgeFixture::SetUp()
{
    kestrum::Engine::resetStatics();
    kestrum::GameModel::resetStatics();
    kestrum::Data::resetStatics();
    kestrum::TileLayer::resetStatics();
    kestrum::Config::loadFromString(R"({"initSceneID": 0})", false);
    kestrum::Engine::IMG_BASE = "1x";
    kestrum::Universal::logicalWidth = 640;
    kestrum::Universal::logicalHeight = 480;
    GameFileTexts t = texts();
    root = std::make_unique<TempGameRoot>(&t);
}

void BridgeFixture::TearDown()
{
    engine.reset();
    stageRoot.reset();
    kestrum::Engine::resetStatics();
    kestrum::GameModel::resetStatics();
    kestrum::Data::resetStatics();
    kestrum::TileLayer::resetStatics();
    kestrum::Config::data = {};
    kestrum::Config::physicsMode = 0;
    root.reset();
}

void BridgeFixture::writeScene(int id, const std::string& json)
{
    kestrum::ZrbWriter writer(kestrum::Typedefs::get());
    writer.setRoot(kestrum::rt::parseJson(json));
    writer.saveFile((root->dir / ("assets/data/scene-" + std::to_string(id) + ".zrb")).string());
}

void BridgeFixture::start(int physicsMode)
{
    kestrum::Config::physicsMode = physicsMode;
    stageRoot = std::make_unique<kestrum::display::Sprite>();
    engine = std::make_unique<kestrum::Engine>(stageRoot.get());
}

} // namespace tovrin::test
