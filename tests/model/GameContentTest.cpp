// The game's own content, as the build compiles it into build/bin, loads through the model without a trace.
#include "kestrum/engine/Engine.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Sprite.h"
#include "model/ModelFixture.h"
#include "platform/app/Assets.h"
#include "platform/audio/AudioDevice.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>

using namespace kestrum;

using tovrin::test::ModelTest;

TEST_F(ModelTest, TheGamesOwnContentLoadsWhole)
{
    std::string why;
    // This check comes before any global is changed, so a build without compiled content ends the
    // test here with nothing to put back.
    ASSERT_TRUE(tovrin::test::hasCompiledContent(why)) << why;
    const std::filesystem::path bin = tovrin::test::compiledContentDir();
    audio::AudioOptions options;
    options.nullOutput = true;
    audio::AudioDevice::open(options);
    const std::string previous = app::Assets::defaultRootPath;
    app::Assets::defaultRootPath = bin.string() + "/";
    Engine::IMG_BASE = "1x";
    {
        // The capture lives only for this block, so messages logged by the resets further down are
        // not counted against the content.
        tovrin::test::LogCapture log;
        Data& data = Data::get();
        GameModel& model = GameModel::get();
        model.loadScenes();
        EXPECT_FALSE(model.scenes.empty());
        // The IDs are copied out first, so resources.get does not run while resourceLookup is
        // being walked.
        std::vector<int32_t> ids;
        for (const auto& [id, element] : data.resourceLookup) {
            ids.push_back(id);
        }
        for (int32_t id : ids) {
            EXPECT_TRUE(data.resources.get(id)) << id;
        }
        for (const auto& type : data.getAllActorTypes()) {
            // The cast gives null both for a missing resource and for one that is no Sprite; the
            // next line stops before the pointer is used.
            auto sprite = std::dynamic_pointer_cast<Sprite>(data.resources.get(type->spriteID));
            ASSERT_TRUE(sprite) << type->name;
            for (const auto& [animID, animation] : sprite->animations) {
                EXPECT_TRUE(animation->graphicsLoaded) << sprite->name << " " << animation->animName;
            }
        }
        for (const auto& [id, address] : data.behaviorLookup) {
            EXPECT_TRUE(data.behaviors.get(id)) << id;
        }
        // front() is evaluated only when the expectation fails, that is when there is a line to
        // show.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    // Both singletons are dropped so that a later test builds its own from its own files.
    GameModel::resetStatics();
    Data::resetStatics();
    app::Assets::defaultRootPath = previous;
    audio::AudioDevice::close();
}
