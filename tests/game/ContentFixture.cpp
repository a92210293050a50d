/*
 * Gives each test a freshly reset game on the compiled content, with its own save folder, and
 * undoes this afterwards. SetUp redirects the save store and the asset root, then `prepare` resets
 * and refills the statics; the engine exists only once a test calls `start`, which must come
 * before any stepping. Each step runs the subclass hook and then one engine update. The lookups
 * hand out plain pointers to actors and scripts that the engine's objects own, so they must not
 * outlive the engine.
 */
#include "game/ContentFixture.h"

#include "game/GameContent.h"
#include "support/gl/HeadlessGl.h"

#include "kestrum/app/Universal.h"
#include "kestrum/behavior/Behavior.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "platform/app/Assets.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/Random.h"
#include "platform/store/SharedObject.h"
#include "support/TestPaths.h"

#include <unistd.h>

namespace tovrin::test {

namespace fs = std::filesystem;
using namespace kestrum;

void ContentFixture::SetUp()
{
    std::string why;
    // A failed assertion returns from here with `saveDir` still empty, which TearDown reads as
    // nothing to undo.
    ASSERT_TRUE(hasCompiledContent(why)) << why;
    if (drawsWithGl) {
        headlessGl();
    }
    const fs::path bin = compiledContentDir();
    audio::AudioOptions options;
    options.nullOutput = true;
    audio::AudioDevice::open(options);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, process id and test name together keep test processes running side by side out of
    // each other's saves, as in "tovrin-GameState-4711-SomeTest".
    saveDir = fs::temp_directory_path() / ("tovrin-" + std::string(test->test_suite_name()) + "-" +
                                           std::to_string(::getpid()) + "-" + test->name());
    // Process ids get reused, so a run that was cut off may have left a folder of the same name.
    fs::remove_all(saveDir);
    fs::create_directories(saveDir);
    store::SharedObject::setDirectory(saveDir);

    previousRoot_ = app::Assets::defaultRootPath;
    app::Assets::defaultRootPath = bin.string() + "/";
    prepare();
}

void ContentFixture::prepare()
{
    // The reset has to come first, or it would wipe what the lines below set. The controls follow
    // `Config::load` because they are built from `Config::keys`.
    resetGameStatics();
    Config::load();
    Input::loadInputConfig(rt::Dynamic(Config::keys));
    Engine::IMG_BASE = "1x";
    Universal::logicalWidth = Config::stageWidth;
    Universal::logicalHeight = Config::stageHeight;
    // A fixed seed makes each test draw the same random sequence on every run.
    rt::Random::seed(7);
}

void ContentFixture::TearDown()
{
    if (saveDir.empty()) {
        return;
    }
    // The engine was built on a plain pointer to `stageRoot`, so it goes first, and before the
    // statics are reset.
    engine.reset();
    stageRoot.reset();
    resetGameStatics();
    Config::data = {};
    Config::physicsMode = 0;
    app::Assets::defaultRootPath = previousRoot_;
    // The store is turned away from the folder before the folder is deleted below.
    store::SharedObject::setDirectory({});
    audio::AudioDevice::close();
    fs::remove_all(saveDir);
}

void ContentFixture::start()
{
    stageRoot = std::make_unique<display::Sprite>();
    engine = std::make_unique<Engine>(stageRoot.get());
}

void ContentFixture::advance(bool readInput)
{
    engine->update(Engine::STEP_SIZE);
    // The input update follows the engine step, so a press made between steps is still fresh when
    // the engine looks at it. Without the update the press simply stays as it is.
    if (readInput) {
        Input::update();
    }
    engine->refreshActors();
    engine->freeRemovedActors();
}

void ContentFixture::step(int count)
{
    for (int i = 0; i < count; ++i) {
        beforeStep();
        advance(readsInput);
    }
}

rt::Dynamic ContentFixture::attribute(const std::string& name)
{
    return Script::getGameAttribute(name);
}

double ContentFixture::number(const std::string& name)
{
    return attribute(name).toFloat();
}

void ContentFixture::set(const std::string& name, const rt::Dynamic& value)
{
    Script::setGameAttribute(name, value);
}

std::vector<Actor*> ContentFixture::live(int typeID) const
{
    std::vector<Actor*> out;
    // The cast gives null both for an unknown ID and for a resource that is not an actor type;
    // either way the list comes back empty.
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

std::vector<rt::Object*> ContentFixture::scriptsIn(const BehaviorManager* behaviors)
{
    std::vector<rt::Object*> out;
    if (behaviors && behaviors->behaviors) {
        for (const BehaviorPtr& behavior : *behaviors->behaviors) {
            if (behavior && behavior->script) {
                out.push_back(behavior->script.get());
            }
        }
    }
    return out;
}

rt::Object* ContentFixture::scriptIn(const BehaviorManager* behaviors, const std::string& name)
{
    // Null stands for a missing manager, an unknown name and a behaviour without a script alike,
    // so callers cannot tell these apart.
    Behavior* behavior = behaviors ? behaviors->find(name) : nullptr;
    return behavior ? behavior->script.get() : nullptr;
}

std::vector<rt::Object*> ContentFixture::scriptsOf(Actor* actor) const
{
    return scriptsIn(actor ? actor->behaviors.get() : nullptr);
}

rt::Object* ContentFixture::scriptOf(Actor* actor, const std::string& name) const
{
    return scriptIn(actor ? actor->behaviors.get() : nullptr, name);
}

std::vector<rt::Object*> ContentFixture::sceneScripts() const
{
    return scriptsIn(engine ? engine->behaviors.get() : nullptr);
}

rt::Object* ContentFixture::sceneScript(const std::string& name) const
{
    return scriptIn(engine ? engine->behaviors.get() : nullptr, name);
}

void ContentFixture::press(const std::string& control)
{
    Input::simulateKeyPress(control);
}

void ContentFixture::release(const std::string& control)
{
    Input::simulateKeyRelease(control);
}

fs::path ContentFixture::saveFile() const
{
    return saveDir / "mySave.json";
}

rt::Dynamic ContentFixture::savedGame() const
{
    std::string text;
    const fs::path file = saveFile();
    // `&&` binds tighter than `?:`, so the text is parsed only if the file exists and could be
    // read; otherwise the result is null.
    return fs::exists(file) && rt::readFile(file.string(), text) ? rt::parseJson(text) : rt::Dynamic();
}

} // namespace tovrin::test
