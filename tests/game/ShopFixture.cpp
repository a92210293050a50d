#include "game/ShopFixture.h"

#include "game/GameContent.h"

#include "support/gl/HeadlessGl.h"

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
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/Random.h"
#include "platform/store/SharedObject.h"
#include "platform/tween/Tweens.h"

#include <unistd.h>

#include <cstdlib>

namespace tovrin::test {

namespace fs = std::filesystem;
using namespace kestrum;

void ShopFixture::SetUp()
{
    const fs::path bin = compiledContentDir();
    if (bin.empty() || !fs::exists(bin / "assets/data/game.zrb")) {
        GTEST_SKIP() << "no compiled content";
    }
    headlessGl();
    audio::AudioOptions options;
    options.nullOutput = true;
    audio::AudioDevice::open(options);
    saveDir = fs::temp_directory_path() / ("tovrin-shop-" + std::to_string(::getpid()) + "-" +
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

void ShopFixture::TearDown()
{
    if (saveDir.empty()) {
        return;
    }
    if (engine) {
        engine->clearShaders();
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

void ShopFixture::start()
{
    stageRoot = std::make_unique<display::Sprite>();
    engine = std::make_unique<Engine>(stageRoot.get());
}

void ShopFixture::step(int count)
{
    for (int i = 0; i < count; ++i) {
        // Tweens run on the game clock, which the frame loop moves; here each step moves it.
        Engine::totalElapsedTime += Engine::STEP_SIZE;
        tween::Tweens::shared().setTime(static_cast<double>(Engine::totalElapsedTime) / 1000.0);
        engine->update(Engine::STEP_SIZE);
        Input::update();
        engine->refreshActors();
        engine->freeRemovedActors();
    }
}

std::vector<Actor*> ShopFixture::live(int typeID) const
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

std::vector<rt::Object*> ShopFixture::sceneScripts() const
{
    std::vector<rt::Object*> out;
    if (engine && engine->behaviors && engine->behaviors->behaviors) {
        for (const BehaviorPtr& behavior : *engine->behaviors->behaviors) {
            if (behavior && behavior->script) {
                out.push_back(behavior->script.get());
            }
        }
    }
    return out;
}

rt::Dynamic ShopFixture::attribute(const std::string& name) const
{
    return engine->getGameAttribute(name);
}

double ShopFixture::number(const std::string& name) const
{
    return attribute(name).toFloat();
}

void ShopFixture::set(const std::string& name, const rt::Dynamic& value)
{
    engine->setGameAttribute(rt::Dynamic(name), value);
}

void ShopFixture::press(const std::string& control)
{
    Input::simulateKeyPress(control);
}

void ShopFixture::release(const std::string& control)
{
    Input::simulateKeyRelease(control);
}

void ShopFixture::tap(const std::string& control)
{
    press(control);
    step();
    release(control);
    step();
}

rt::Dynamic ShopFixture::savedGame() const
{
    std::string text;
    const fs::path file = saveDir / "mySave.json";
    return fs::exists(file) && rt::readFile(file.string(), text) ? rt::parseJson(text) : rt::Dynamic();
}

} // namespace tovrin::test
