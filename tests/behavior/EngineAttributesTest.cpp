// Game attributes, scene messages and the end of sounds, as behaviours reach them.
#include "behavior/BehaviorFixture.h"
#include "behavior/TestScripts.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/SoundChannel.h"
#include "platform/runtime/ClassRegistry.h"

using namespace kestrum;
using tovrin::test::BehaviorFixture;
using tovrin::test::Probe;
using tovrin::test::snippet;

// Works on a started engine and checks what it keeps and whom it calls. The first test follows
// attribute values from the game model across a scene switch and then through the class registry;
// the second ends sounds by channel number and reads the order of the listener calls. Scene and
// probe hook are prepared before start(), because the behaviours register their listeners while it
// runs.
TEST_F(BehaviorFixture, GameAttributesOutliveSceneSwitches)
{
    writeScene(0, "[" + snippet(2) + "]");
    start();
    EXPECT_EQ(engine->getGameAttribute("coins").toInt(), 5) << "copied from the game model";
    EXPECT_TRUE(engine->getGameAttribute("never").isNull());
    engine->setGameAttribute("best", 5);
    engine->setGameAttribute(7, "seven");
    EXPECT_EQ(engine->getGameAttribute("7").toString(), "seven") << "a name that is no text is taken as text";
    // The switch only begins here; the frames that follow let it finish, so the scene ID is
    // checked before anything that depends on the new scene.
    engine->switchScene(1);
    runFrames(2);
    ASSERT_EQ(engine->scene->ID, 1);
    EXPECT_EQ(engine->getGameAttribute("best").toInt(), 5);
    EXPECT_FALSE(engine->behaviors->hasBehavior("First")) << "the scene's behaviours went with it";

    auto& registry = rt::ClassRegistry::instance();
    rt::Dynamic set = registry.readMember(*engine, "setGameAttribute");
    set(std::vector<rt::Dynamic>{rt::Dynamic("byName"), rt::Dynamic(2.5)});
    EXPECT_EQ(registry.readMember(*engine, "getGameAttribute")(std::vector<rt::Dynamic>{rt::Dynamic("byName")}), 2.5);
}

TEST_F(BehaviorFixture, TheEndOfASoundCallsItsListenersThenTheChannels)
{
    writeScene(0, "[" + snippet(2) + "]");
    std::vector<std::string> calls;
    auto sound = std::dynamic_pointer_cast<Sound>(Data::get().resources.get(21));
    ASSERT_TRUE(sound);
    // The channel listener is registered before the sound's, so the order expected below cannot
    // come from the order of registration.
    Probe::onInit = [&](Probe& p) {
        p.addSoundListener(3, p.listener([&](rt::Args a) {
            calls.push_back("channel");
            EXPECT_TRUE(a[0].isList());
            return rt::Dynamic();
        }));
        p.addSoundListener(rt::Dynamic(sound.get()), p.listener([&](rt::Args) {
            calls.push_back(std::string("sound, channel free: ") +
                            (Engine::engine->channels[3]->currentSound ? "no" : "yes"));
            return rt::Dynamic();
        }));
    };
    start();
    SoundChannel& channel = *engine->channels[3];
    // Set by hand because nothing is played: it ties channel 3 to the sound whose listeners are
    // expected to run.
    channel.currentClip = sound.get();
    engine->soundFinished(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"sound, channel free: yes", "channel"}));
    calls.clear();
    engine->soundFinished(4);
    engine->soundFinished(40);
    engine->soundFinished(-1);
    EXPECT_TRUE(calls.empty()) << "other and unknown channels call nobody";
}
