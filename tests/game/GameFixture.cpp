#include "game/GameFixture.h"

#include "game/GameContent.h"
#include "kestrum/behavior/Script.h"

#include "kestrum/app/Universal.h"
#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/scene/TileLayer.h"
#include "platform/app/Assets.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/Random.h"
#include "platform/store/SharedObject.h"

#include <unistd.h>

#include <cstdlib>

namespace tovrin::test {

namespace fs = std::filesystem;
using namespace kestrum;

void GameFixture::SetUp()
{
    const fs::path bin = compiledContentDir();
    if (bin.empty() || !fs::exists(bin / "assets/data/game.zrb")) {
        GTEST_SKIP() << "no compiled content";
    }
    audio::AudioOptions options;
    options.nullOutput = true;
    audio::AudioDevice::open(options);
    saveDir = fs::temp_directory_path() / ("tovrin-game-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(saveDir);
    fs::create_directories(saveDir);
    store::SharedObject::setDirectory(saveDir);

    resetGameStatics();
    previousRoot_ = app::Assets::defaultRootPath;
    app::Assets::defaultRootPath = bin.string() + "/";
    Config::load();
    Input::loadInputConfig(rt::Dynamic(Config::keys));
    Engine::IMG_BASE = "1x";
    Universal::logicalWidth = Config::stageWidth;
    Universal::logicalHeight = Config::stageHeight;
    rt::Random::seed(7);
}

void GameFixture::TearDown()
{
    if (saveDir.empty()) {
        return;
    }
    engine.reset();
    stageRoot.reset();
    resetGameStatics();
    Config::data = {};
    Config::physicsMode = 0;
    app::Assets::defaultRootPath = previousRoot_;
    store::SharedObject::setDirectory({});
    audio::AudioDevice::close();
    fs::remove_all(saveDir);
}

void GameFixture::start()
{
    stageRoot = std::make_unique<display::Sprite>();
    engine = std::make_unique<Engine>(stageRoot.get());
}

void GameFixture::step(int count)
{
    for (int i = 0; i < count; ++i) {
        // The scene's global behaviour, which counts a freeze down, is not part of these tests: do it here.
        const double freeze = number("freeze");
        if (freeze > 0 && !rt::ClassRegistry::instance().find("scripts.Design_19_19_sbGlobal")) {
            set("freeze", rt::Dynamic(freeze - 1));
        }
        engine->update(Engine::STEP_SIZE);
        engine->refreshActors();
        engine->freeRemovedActors();
    }
}

void GameFixture::draw()
{
    engine->draw();
}

std::vector<Actor*> GameFixture::live(int typeID) const
{
    std::vector<Actor*> out;
    auto* type = dynamic_cast<ActorType*>(Data::get().resources.get(typeID).get());
    if (!type || !engine) {
        return out;
    }
    for (Actor* actor : engine->getActorsOfType(type)) {
        if (actor && actor->isAlive()) {
            out.push_back(actor);
        }
    }
    return out;
}

Actor* GameFixture::only(int typeID) const
{
    std::vector<Actor*> actors = live(typeID);
    EXPECT_EQ(actors.size(), 1u) << "live actors of type " << typeID;
    return actors.empty() ? nullptr : actors.front();
}

rt::Object* GameFixture::scriptOf(Actor* actor, const std::string& name) const
{
    if (!actor || !actor->behaviors) {
        return nullptr;
    }
    Behavior* behavior = actor->behaviors->find(name);
    return behavior ? behavior->script.get() : nullptr;
}

double GameFixture::number(const std::string& name)
{
    return kestrum::Script::getGameAttribute(name).toFloat();
}

void GameFixture::set(const std::string& name, const rt::Dynamic& value)
{
    kestrum::Script::setGameAttribute(name, value);
}

void GameFixture::press(const std::string& control)
{
    Input::simulateKeyPress(control);
}

void GameFixture::release(const std::string& control)
{
    Input::simulateKeyRelease(control);
}

rt::Dynamic GameFixture::savedGame() const
{
    for (const auto& entry : fs::directory_iterator(saveDir)) {
        if (entry.path().filename().string().rfind("mySave", 0) == 0) {
            std::string text;
            return rt::readFile(entry.path().string(), text) ? rt::parseJson(text) : rt::Dynamic();
        }
    }
    return {};
}

} // namespace tovrin::test
