/*
 * Checks the engine's 32 sound channels against an audio device with no output, on a clock the
 * tests move by hand. A play goes from a Sound through a SoundChannel to an instance on the
 * device. At a natural end the device's update leads back to the channel, which is freed before
 * the engine's listeners for the sound and then the channel are called. Stops, pauses and unloads
 * cut into that path, and the tests compare currentSound with what the device still plays. Tweens
 * have a clock of their own, in seconds, which must be moved separately.
 */
#include "kestrum/models/SoundChannel.h"
#include "audio/OggTone.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Sound.h"
#include "kestrum/utils/SoundUtility.h"
#include "model/ModelFixture.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "platform/tween/Tweens.h"
#include "support/LogCapture.h"

using namespace kestrum;
using tovrin::test::GameFileTexts;
using tovrin::test::LogCapture;
using tovrin::test::ModelTest;

namespace {

// Half a second of tone at 22050 Hz.
constexpr int kHalfSecond = 22050 / 2;

// Gives each test four sounds, audio files for three of them, an open device and a full set of
// channels. The tone lasts 500 ms, and the times passed to runUntil are chosen around that length.
class SoundChannelTest : public ModelTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first: the rest of this method uses its root and useGame.
        ModelTest::SetUp();
        GameFileTexts t;
        // Atlas 0 is active in all scenes, so its sounds load with the game data. Atlas 2 is not,
        // so sound 11 stays unloaded until a test loads that atlas.
        t.game = R"({"$type": "ZrbGame", "atlases": [{"id": 0, "members": [6, 9, 10], "allScenes": true},
                                                     {"id": 2, "members": [11], "allScenes": false}]})";
        t.resources = R"([{"$type": "ZrbMusic", "id": 6, "name": "hit", "volume": 100},
                          {"$type": "ZrbMusic", "id": 9, "name": "theme", "stream": true},
                          {"$type": "ZrbMusic", "id": 10, "name": "lost"},
                          {"$type": "ZrbMusic", "id": 11, "atlasID": 2, "name": "late"}])";
        useGame(&t);
        const std::vector<uint8_t> tone = tovrin::test::oggTone(kHalfSecond);
        const std::string bytes(tone.begin(), tone.end());
        // Sound 10 gets no file, which makes it the missing one. The streamed sound is looked for
        // under music, the others under sfx.
        root->addFile("assets/sfx/sound-6.ogg", bytes);
        root->addFile("assets/sfx/sound-11.ogg", bytes);
        root->addFile("assets/music/sound-9.ogg", bytes);

        audio::AudioOptions options;
        options.nullOutput = true;
        // Time passes only when a test moves `clock`, so nothing waits for real playback. The
        // callback holds `this`, so the device must be closed before the fixture goes.
        options.clockMs = [this] { return clock; };
        audio::AudioDevice::open(options);
        // The tweens are shared by the whole program, so what an earlier test left is dropped and
        // their time set back to 0.
        tween::Tweens::shared().reset();
        tween::Tweens::shared().setTime(0);

        Engine::engine = &engine;
        // A channel's number equals its index in the vector. channel(n) and the keys of
        // channelListeners count on that.
        for (int i = 0; i < 32; ++i) {
            engine.channels.push_back(std::make_shared<SoundChannel>(&engine, i));
        }
    }

    void TearDown() override
    {
        // The channels go while the device is still open. Engine::engine is cleared because the
        // engine it points to is a member of this fixture.
        engine.channels.clear();
        Engine::engine = nullptr;
        tween::Tweens::shared().reset();
        audio::AudioDevice::close();
        ModelTest::TearDown();
    }

    // Runs the audio device in 16 ms frames until `untilMs`.
    void runUntil(double untilMs)
    {
        // The last step is cut to land exactly on untilMs: on the way to 450 the clock goes from
        // 448 to 450. A time already reached runs no update.
        while (clock < untilMs) {
            clock = std::min(untilMs, clock + 16);
            audio::AudioDevice::get().update();
        }
    }

    // The id must be that of a sound in the game data above, as the result is dereferenced at
    // once.
    Sound& sound(int id) { return *std::dynamic_pointer_cast<Sound>(Data::get().resources.get(id)); }
    SoundChannel& channel(int n) { return *engine.channels[static_cast<size_t>(n)]; }

    double clock = 0;
    Engine engine;
};

} // namespace

TEST_F(SoundChannelTest, PlayingAppliesChannelAndMasterVolume)
{
    SoundChannel::masterVolume = 0.8;
    SoundChannel& c = channel(2);
    c.volume = 0.5;
    Sound& hit = sound(6);
    ASSERT_TRUE(hit.src);
    auto first = c.playSound(&hit);
    ASSERT_TRUE(first);
    // The channel's 0.5 times the master's 0.8. The product is also written into the Sound itself,
    // as the next check shows.
    EXPECT_DOUBLE_EQ(first->soundTransform().volume, 0.4);
    EXPECT_DOUBLE_EQ(hit.volume, 0.4);
    EXPECT_EQ(c.currentClip, &hit);
    EXPECT_EQ(c.currentSource, hit.src);
    EXPECT_FALSE(c.looping);

    // Replacing the sound stops the old instance without an end notice.
    int finished = 0;
    engine.channelListeners[2] = std::make_shared<rt::DynamicList>(rt::DynamicList{rt::Function::make([&](rt::Args) {
        ++finished;
        return rt::Dynamic();
    })});
    auto second = c.playSound(&hit);
    EXPECT_FALSE(first->playing());
    // Both instances began at 0, so both would end at 500. One notice between 450 and 600 shows
    // that the replaced one reported nothing.
    runUntil(450);
    EXPECT_EQ(finished, 0);
    runUntil(600);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(c.currentSound, nullptr);

    // The master volume reaches a playing channel through setVolume.
    auto third = c.playSound(&hit);
    SoundChannel::masterVolume = 0.5;
    // Assigning masterVolume does not touch an instance that already plays. setVolume works the
    // product out again, 0.5 times 0.5, even though the channel's own volume is unchanged.
    c.setVolume(c.volume);
    EXPECT_DOUBLE_EQ(third->soundTransform().volume, 0.25);
    c.stopSound();
    EXPECT_EQ(c.currentSound, nullptr);
    EXPECT_EQ(c.currentSource, nullptr);
    EXPECT_EQ(c.currentClip, &hit); // the clip is remembered
    c.stopSound();                  // a free channel: nothing
}

TEST_F(SoundChannelTest, ANaturalEndFreesTheChannelBeforeTheListenersRun)
{
    Sound& hit = sound(6);
    std::vector<std::string> calls;
    // Makes a listener that checks that the channel is already free, notes its name and then
    // throws if asked to. The name is noted before the throw, so a failing listener still shows up
    // in the order.
    auto record = [&](std::string name, bool throws) {
        return rt::Dynamic(rt::Function::make([&calls, name, throws, this](rt::Args) -> rt::Dynamic {
            EXPECT_EQ(channel(3).currentSound, nullptr) << name;
            calls.push_back(name);
            if (throws) {
                throw rt::TextError("listener broke");
            }
            return rt::Dynamic();
        }));
    };
    engine.soundListeners[&hit] =
        std::make_shared<rt::DynamicList>(rt::DynamicList{record("sound", true), record("sound again", false)});
    engine.channelListeners[3] = std::make_shared<rt::DynamicList>(rt::DynamicList{record("channel", false)});
    channel(3).playSound(&hit);
    LogCapture log;
    runUntil(600);
    // A listener that throws is logged and does not hold up the rest. The sound's listeners run in
    // list order, then the channel's.
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "sound again", "channel"}));
    EXPECT_TRUE(log.contains("listener broke"));
    EXPECT_EQ(audio::AudioDevice::get().playingCount(), 0u);
}

TEST_F(SoundChannelTest, PausingAndResumingALoop)
{
    Sound& hit = sound(6);
    SoundChannel& c = channel(0);
    c.loopSound(&hit);
    EXPECT_TRUE(c.looping);
    runUntil(1300); // the loop goes on past the sound's length
    ASSERT_TRUE(c.currentSound);
    EXPECT_TRUE(c.currentSound->playing());

    c.setPause(true);
    EXPECT_TRUE(c.paused);
    // 1300 ms is two full passes of 500 and 300 into the third. The margin of 20 covers the 16 ms
    // frames.
    EXPECT_NEAR(c.position, 300, 20);
    auto paused = c.currentSound;
    EXPECT_FALSE(paused->playing());
    runUntil(2000);
    EXPECT_EQ(c.currentSound, paused); // a paused channel stays taken

    c.setPause(false);
    EXPECT_FALSE(c.paused);
    // Resuming starts a new instance at the stored position instead of waking the old one, so a
    // pointer kept from before the pause is stale.
    ASSERT_NE(c.currentSound, paused);
    auto resumed = c.currentSound;
    // The resumed instance plays once from the position, then the loop starts over.
    runUntil(2250);
    // Resumed at 2000 from about 300, the pass has some 200 ms left and ends near 2200. By 2250 a
    // further instance must have taken over the loop.
    EXPECT_FALSE(resumed->playing());
    ASSERT_TRUE(c.currentSound);
    EXPECT_NE(c.currentSound, resumed);
    EXPECT_TRUE(c.currentSound->playing());
    EXPECT_TRUE(c.looping);

    c.setPause(false);         // not paused: nothing
    channel(9).setPause(true); // free: nothing
    EXPECT_EQ(channel(9).currentSound, nullptr);

    // A new sound on a paused channel ends the pause.
    c.setPause(true);
    c.loopSound(&hit);
    EXPECT_FALSE(c.paused);
    c.stopSound();
}

TEST_F(SoundChannelTest, ResumingASinglePlayStillFreesTheChannelAtItsEnd)
{
    Sound& hit = sound(6);
    SoundChannel& c = channel(4);
    c.playSound(&hit);
    runUntil(200);
    // The swap of instances happens even with no time between the two calls, so the end notice has
    // to be tied to the new instance as well.
    c.setPause(true);
    c.setPause(false);
    runUntil(700);
    EXPECT_EQ(c.currentSound, nullptr);
}

TEST_F(SoundChannelTest, FadesTweenTheChannelTransform)
{
    auto& tweens = tween::Tweens::shared();
    SoundChannel& c = channel(1);
    c.fadeInSound(1); // free channel: no tween
    EXPECT_FALSE(tweens.isTweening(c));

    c.volume = 0.5;
    auto instance = c.loopSound(&sound(6));
    c.fadeOutSound(1);
    EXPECT_TRUE(tweens.isTweening(c));
    // This moves the tween clock alone; the audio clock stands still. Half-way through the fade
    // the test asks just for a value between the ends, so it does not depend on the easing curve.
    tweens.setTime(0.5);
    tweens.update();
    EXPECT_GT(instance->soundTransform().volume, 0);
    EXPECT_LT(instance->soundTransform().volume, 0.5);
    tweens.setTime(1.5);
    tweens.update();
    EXPECT_DOUBLE_EQ(instance->soundTransform().volume, 0);
    EXPECT_DOUBLE_EQ(c.volume, 0.5); // the channel volume is not the fade's
    // A fade to silence is not a stop: the instance plays on and its channel stays taken.
    EXPECT_TRUE(instance->playing());
    // setVolume writes the transform afresh from the channel volume, which undoes the finished
    // fade.
    c.setVolume(1);
    EXPECT_DOUBLE_EQ(instance->soundTransform().volume, 1);

    // Fade targets are absolute transform volumes.
    c.fadeSound(1, 0.3);
    // The fade began at 1.5 and lasts one second, so it is over by 3.
    tweens.setTime(3);
    tweens.update();
    EXPECT_DOUBLE_EQ(instance->soundTransform().volume, 0.3);
}

TEST_F(SoundChannelTest, UnloadingASoundStopsItsChannels)
{
    Sound& hit = sound(6);
    channel(5).playSound(&hit);
    channel(6).loopSound(&hit);
    // This second pointer keeps the audio data alive after the sound lets go of it, so that its
    // closing can be seen.
    auto data = hit.src;
    hit.unloadGraphics();
    EXPECT_EQ(hit.src, nullptr);
    EXPECT_TRUE(data->closed());
    EXPECT_EQ(channel(5).currentSound, nullptr);
    EXPECT_EQ(channel(6).currentSound, nullptr);

    LogCapture log;
    EXPECT_EQ(channel(5).playSound(&hit), nullptr);
    EXPECT_TRUE(log.contains("Trying to play uninitialized sound: hit - 6"));
    // A play that fails clears currentClip, unlike stopSound, which leaves the clip in place.
    EXPECT_EQ(channel(5).currentClip, nullptr);
    EXPECT_EQ(channel(5).currentSound, nullptr);
    hit.loadGraphics();
    EXPECT_TRUE(channel(5).playSound(&hit));
}

TEST_F(SoundChannelTest, MissingAndLateSounds)
{
    // The capture starts before the test's first call of sound(), so that it sees the message
    // about the missing file.
    LogCapture log;
    Sound& lost = sound(10);
    EXPECT_TRUE(log.contains("Sound - Missing sound: assets/sfx/sound-10.ogg"));
    EXPECT_EQ(channel(0).loopSound(&lost), nullptr);
    EXPECT_TRUE(log.contains("Trying to play uninitialized sound: lost - 10"));

    Sound& late = sound(11); // its atlas is inactive
    EXPECT_EQ(late.src, nullptr);
    Data::get().loadAtlas(2);
    EXPECT_TRUE(late.src);
    Data::get().unloadAtlas(2);
    EXPECT_EQ(late.src, nullptr);
}

TEST_F(SoundChannelTest, StreamedMusicOpensAFileAtEveryPlay)
{
    Sound& theme = sound(9);
    // A stream has nothing decoded in advance: src is null until the first play, and that is no
    // sign of a failed load.
    EXPECT_EQ(theme.src, nullptr);
    channel(0).playSound(&theme);
    auto firstStream = theme.src;
    ASSERT_TRUE(firstStream);
    EXPECT_TRUE(firstStream->streaming());
    channel(1).playSound(&theme);
    // Each play puts its own stream into src, so the sound knows just the latest one.
    EXPECT_NE(theme.src, firstStream);
    theme.stopInstances(); // only the channel of the latest stream
    EXPECT_TRUE(channel(0).currentSound);
    EXPECT_EQ(channel(1).currentSound, nullptr);
    // The first stream is no longer reachable through theme.src, yet its end at 500 ms still frees
    // channel 0.
    runUntil(600);
    EXPECT_EQ(channel(0).currentSound, nullptr);
    theme.unloadGraphics(); // nothing for music
}

TEST_F(SoundChannelTest, ExtensionsActOnThePlayingInstances)
{
    Sound& hit = sound(6);
    auto a = channel(0).playSound(&hit);
    auto b = channel(31).playSound(&hit);

    SoundUtility::setPitchonChannelWithID(2.0, 0);
    EXPECT_DOUBLE_EQ(a->pitch(), 2);
    // No value means normal pitch, so the 2 set before goes back to 1.
    SoundUtility::setPitchonChannelWithID(std::nullopt, 0);
    EXPECT_DOUBLE_EQ(a->pitch(), 1);
    // -1 and 32 lie just outside the range, and 5 is a valid channel on which nothing plays. These
    // calls must pass without effect.
    for (int outside : {-1, 32, 5}) {
        SoundUtility::setPitchonChannelWithID(3.0, outside);
        SoundUtility::setLooponChannelWithID(true, outside);
        SoundUtility::setPanonChannelWithID(0.5, outside);
    }
    EXPECT_DOUBLE_EQ(a->pitch(), 1);
    EXPECT_DOUBLE_EQ(b->pitch(), 1);

    SoundUtility::setPitchonAllChannels(0.5);
    EXPECT_DOUBLE_EQ(a->pitch(), 0.5);
    EXPECT_DOUBLE_EQ(b->pitch(), 0.5);
    // The call for all channels changed the instances playing at that moment. It leaves no setting
    // behind, so a later one starts at pitch 1.
    auto later = channel(7).playSound(&hit);
    EXPECT_DOUBLE_EQ(later->pitch(), 1);

    SoundUtility::setLoopAllChannels();
    EXPECT_TRUE(a->looping());
    EXPECT_DOUBLE_EQ(a->length(), 100000000);
    // Turning the loop off does not bring back the real length: it stays at 100000000, just as
    // when it is turned on.
    SoundUtility::setLooponChannelWithID(false, 31);
    EXPECT_FALSE(b->looping());
    EXPECT_DOUBLE_EQ(b->length(), 100000000);
    // The end report is pushed out: the channel stays taken until it comes.
    runUntil(3000);
    EXPECT_TRUE(channel(31).currentSound);

    // Assigned straight to the field, the volume does not reach the instance. That is why panning
    // below still finds volume 1 and not 0.5.
    channel(0).volume = 0.5;
    SoundUtility::setPanonAllChannels();
    EXPECT_EQ(a->soundTransform(), audio::SoundTransform(1, 1));
    // setVolume sends the volume with a centred pan, so a pan has to be set again after it.
    // Setting the pan, in turn, keeps the instance's volume.
    channel(0).setVolume(0.5);
    EXPECT_EQ(a->soundTransform(), audio::SoundTransform(0.5, 0));
    SoundUtility::setPanonChannelWithID(-0.5, 0);
    EXPECT_EQ(a->soundTransform(), audio::SoundTransform(0.5, -0.5));

    for (auto& c : engine.channels) {
        c->stopSound();
    }
    EXPECT_EQ(audio::AudioDevice::get().playingCount(), 0u);
    SoundUtility::setLoopAllChannels(false); // nothing plays: nothing to do
}

TEST_F(SoundChannelTest, NoChannelIsHeldByANullClip)
{
    SoundChannel& c = channel(8);
    c.playSound(&sound(6));
    // A null clip still stops what was playing before the call returns null.
    EXPECT_EQ(c.playSound(nullptr), nullptr);
    EXPECT_EQ(c.currentSound, nullptr); // free again, not held by the stopped instance
    c.loopSound(&sound(6));
    EXPECT_EQ(c.loopSound(nullptr), nullptr);
    EXPECT_EQ(c.currentSound, nullptr);
    // The flag stays true on a free channel, so it cannot tell whether something plays;
    // currentSound can.
    EXPECT_TRUE(c.looping);
    EXPECT_EQ(audio::AudioDevice::get().playingCount(), 0u);
}

TEST_F(SoundChannelTest, LoadingAnAtlasTwiceDecodesOnce)
{
    Sound& hit = sound(6);
    auto data = hit.src;
    // Loading a sound that is already loaded keeps its data. A reload closes the data and decodes
    // the file anew, so pointers to the old data are of no more use.
    hit.loadGraphics();
    EXPECT_EQ(hit.src, data);
    hit.reloadGraphics(-1);
    EXPECT_NE(hit.src, data);
    EXPECT_TRUE(data->closed());
}

TEST_F(SoundChannelTest, TheStaticsAndTheEngineAreReachedByName)
{
    const rt::ClassRegistry& registry = rt::ClassRegistry::instance();
    const std::string cls = "com.kestrum.models.SoundChannel";
    registry.setStatic(cls, "muted", rt::Dynamic(true));
    registry.setStatic(cls, "masterVolume", rt::Dynamic(0.5));
    EXPECT_TRUE(SoundChannel::muted);
    EXPECT_EQ(registry.getStatic(cls, "masterVolume").toFloat(), 0.5);
    registry.setStatic(cls, "masterVolume", rt::Dynamic());
    EXPECT_EQ(SoundChannel::masterVolume, 0) << "null stores 0";
    // The defaults are unmuted and a master volume of 1.
    registry.callStatic(cls, "resetStatics");
    EXPECT_FALSE(SoundChannel::muted);
    EXPECT_EQ(SoundChannel::masterVolume, 1);

    SoundChannel& c = channel(3);
    EXPECT_EQ(registry.readMember(c, "engine").as<Engine>(), c.engine);
}

// The listeners of a finished sound run game code, which may do anything to the channels and the sound while
// the audio device is still sending the frame's completions (two sounds end in the same frame here). Afterwards
// every channel is free or holds an instance that plays, and no instance plays without a channel.
TEST_F(SoundChannelTest, ListenersOfAFinishedSoundMayChangeEveryChannel)
{
    Sound& hit = sound(6);
    struct Case {
        const char* name;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"replays its channel", [&] { channel(3).playSound(&hit); }},
        {"loops its channel", [&] { channel(3).loopSound(&hit); }},
        {"pauses and resumes the other finished channel",
         [&] {
             // Channel 4 ends in the same frame as channel 3, so depending on the order its own
             // end may or may not have been handled when this runs.
             channel(4).setPause(true);
             channel(4).setPause(false);
         }},
        {"stops every channel",
         [&] {
             for (const auto& ch : engine.channels) {
                 ch->stopSound();
             }
         }},
        {"unloads and reloads the sound",
         [&] {
             // This closes the data and stops the remaining channels while the device is still
             // going through the frame's ends.
             hit.unloadGraphics();
             hit.loadGraphics();
         }},
        {"fades with no time", [&] { channel(4).fadeSound(std::nan(""), std::nan("")); }},
        {"reports ends by name", [&] { engine.soundFinished(4); }},
        {"replaces every channel",
         [&] {
             // The engine drops its pointer to the very channel whose end is being reported, so
             // the report cannot count on this vector to keep that channel alive.
             engine.channels.clear();
             for (int i = 0; i < 32; ++i) {
                 engine.channels.push_back(std::make_shared<SoundChannel>(&engine, i));
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        engine.soundListeners[&hit] =
            std::make_shared<rt::DynamicList>(rt::DynamicList{rt::Function::make([&](rt::Args) {
                // The action runs at the first call alone. A replay started by it ends later and
                // comes back here, and acting again would restart the sound without end.
                if (++calls == 1) {
                    c.action();
                }
                return rt::Dynamic();
            })});
        channel(3).playSound(&hit);
        channel(4).playSound(&hit);
        // Channel 5 loops and fades, so a third instance and a running tween are in play when the
        // action strikes.
        channel(5).loopSound(&hit);
        channel(5).fadeOutSound(0.2);
        // 100 frames of 16 ms make 1600 ms: enough for the first end at 500 and for a replay begun
        // there to end as well. The clock is in milliseconds and the tweens in seconds, hence the
        // division.
        for (int i = 0; i < 100; ++i) {
            clock += 16;
            tween::Tweens::shared().setTime(clock / 1000);
            tween::Tweens::shared().update();
            audio::AudioDevice::get().update();
        }
        // Not exactly two: an action may stop or replace the other channel, and a replay adds
        // calls.
        EXPECT_GE(calls, 1);
        size_t held = 0;
        for (const auto& ch : engine.channels) {
            if (ch->currentSound) {
                EXPECT_TRUE(ch->currentSound->playing()) << ch->channelNum;
                ++held;
            }
        }
        EXPECT_EQ(audio::AudioDevice::get().playingCount(), held);
        // Some actions leave a loop running, and the next case must start with silent channels.
        for (const auto& ch : engine.channels) {
            ch->stopSound();
        }
    }
}
