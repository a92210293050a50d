#include "kestrum/engine/Engine.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/SoundChannel.h"
#include "model/ModelFixture.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/TextError.h"

using namespace kestrum;
using tovrin::test::ModelTest;

TEST_F(ModelTest, BeginReachesTheGameDataAndMakesTheChannels)
{
    // No scene of the fixture is entered: this test is about what begin prepares before the scene loads.
    Config::initSceneID = 99;
    display::Sprite root;
    Engine engine(&root);
    Config::initSceneID = 0;
    EXPECT_TRUE(Data::exists());
    EXPECT_TRUE(GameModel::get().scenesLoaded);
    EXPECT_EQ(GameModel::get().scenes.size(), 2u);
    EXPECT_EQ(engine.atlasesToLoad, (std::map<int, int>{{0, 0}})); // the atlas for all scenes only

    ASSERT_EQ(engine.channels.size(), 32u);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(engine.channels[static_cast<size_t>(i)]->channelNum, i);
        EXPECT_EQ(engine.channels[static_cast<size_t>(i)]->engine, &engine);
    }
    // The game attributes are copied by name; list and map values are shared with the model.
    const rt::MapPtr& model = GameModel::get().gameAttributes;
    EXPECT_EQ(engine.gameAttributes->keys(), model->keys());
    EXPECT_TRUE(engine.gameAttributes->find("coins")->isInt());
    EXPECT_EQ(engine.gameAttributes->find("flags")->asList(), model->find("flags")->asList());
    EXPECT_NE(engine.gameAttributes, model);
}

TEST_F(ModelTest, BeginWithoutGameDataLeavesNoEngine)
{
    useGame(nullptr);
    display::Sprite root;
    try {
        Engine engine(&root);
        FAIL() << "the engine started without game data";
    } catch (const rt::TextError& e) {
        EXPECT_STREQ(e.what(), "Data - Could not load game. Check your logs for a possible cause.");
    }
    EXPECT_EQ(Engine::engine, nullptr);
    EXPECT_EQ(root.numChildren(), 0);
    EXPECT_FALSE(Data::exists());
}
