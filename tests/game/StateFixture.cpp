#include "game/StateFixture.h"

#include "game/GameContent.h"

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
#include "platform/runtime/Random.h"
#include "platform/store/SharedObject.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace tovrin::test {

namespace fs = std::filesystem;
using namespace kestrum;

void StateFixture::SetUp()
{
    const fs::path bin = compiledContentDir();
    if (bin.empty() || !fs::exists(bin / "assets/data/game.zrb")) {
        GTEST_SKIP() << "no compiled content";
    }
    audio::AudioOptions options;
    options.nullOutput = true;
    audio::AudioDevice::open(options);
    saveDir = fs::temp_directory_path() / ("tovrin-state-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(saveDir);
    fs::create_directories(saveDir);
    store::SharedObject::setDirectory(saveDir);

    previousRoot_ = app::Assets::defaultRootPath;
    app::Assets::defaultRootPath = bin.string() + "/";
    prepare();
}

void StateFixture::prepare()
{
    resetGameStatics();
    Config::load();
    Input::loadInputConfig(rt::Dynamic(Config::keys));
    Engine::IMG_BASE = "1x";
    Universal::logicalWidth = Config::stageWidth;
    Universal::logicalHeight = Config::stageHeight;
    rt::Random::seed(7);
}

void StateFixture::TearDown()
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

void StateFixture::start()
{
    stageRoot = std::make_unique<display::Sprite>();
    engine = std::make_unique<Engine>(stageRoot.get());
}

void StateFixture::restart()
{
    engine.reset();
    stageRoot.reset();
    store::SharedObject::setDirectory(saveDir);
    prepare();
    start();
}

void StateFixture::step(int count)
{
    for (int i = 0; i < count; ++i) {
        engine->update(Engine::STEP_SIZE);
        // As the engine's own loop does: a press or release counts for the one step that saw it.
        Input::update();
        engine->refreshActors();
        engine->freeRemovedActors();
    }
}

std::vector<Actor*> StateFixture::live(int typeID) const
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

rt::Object* StateFixture::scriptOf(Actor* actor, const std::string& name) const
{
    if (!actor || !actor->behaviors) {
        return nullptr;
    }
    Behavior* behavior = actor->behaviors->find(name);
    return behavior ? behavior->script.get() : nullptr;
}

std::vector<rt::Object*> StateFixture::scriptsOf(Actor* actor) const
{
    std::vector<rt::Object*> out;
    if (actor && actor->behaviors && actor->behaviors->behaviors) {
        for (const auto& behavior : *actor->behaviors->behaviors) {
            if (behavior && behavior->script) {
                out.push_back(behavior->script.get());
            }
        }
    }
    return out;
}

rt::Object* StateFixture::sceneScript(const std::string& name) const
{
    if (!engine || !engine->behaviors) {
        return nullptr;
    }
    Behavior* behavior = engine->behaviors->find(name);
    return behavior ? behavior->script.get() : nullptr;
}

fs::path StateFixture::saveFile() const
{
    return store::SharedObject::directory() / "mySave.json";
}

void StateFixture::writeSave(const std::string& text) const
{
    std::ofstream(saveFile(), std::ios::binary) << text;
}

} // namespace tovrin::test
