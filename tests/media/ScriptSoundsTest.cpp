// Sounds on the engine's channels: the free-channel search and, with none free, the single play cut short, volume
// and pan, fades, positions and lengths, channel numbers out of range, and the pause flags that touch no sound.
#include "media/MediaFixture.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/utils/SoundUtility.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/tween/Tweens.h"
#include "support/LogCapture.h"

using kestrum::Engine;
using kestrum::Script;
using kestrum::SoundChannel;

namespace tovrin::test {

namespace {

// Starts the engine for each test and fetches one decoded sound to play on its channels. Tests act
// through Script's static functions and then look into the engine's channel objects to see which
// clip, volume or flag resulted. Two clocks are moved separately: runAudio lets sounds play on,
// while advanceTweens moves the fades. A test that needs both must advance both, and nothing moves
// on its own between the steps.
class ScriptSounds : public MediaFixture {
protected:
    void SetUp() override
    {
        // The fixture's own set-up comes first, and start() must run before getSound, since the
        // sound is looked up among what the engine has loaded.
        MediaFixture::SetUp();
        start();
        hit = Script::getSound(21);
        ASSERT_TRUE(hit);
        ASSERT_TRUE(hit->src) << "decoded with its atlas";
    }

    // The number is not checked, so it must name an existing channel; out-of-range numbers go only
    // to Script's functions.
    SoundChannel& channel(int n) { return *engine->channels[static_cast<size_t>(n)]; }
    // Reads the level of the playing instance, not the channel's own volume. The channel must hold
    // a sound, as currentSound is null on a free one.
    double heard(int n) { return channel(n).currentSound->soundTransform().volume; }
    void advanceTweens(double seconds)
    {
        auto& tweens = kestrum::tween::Tweens::shared();
        // Time is added to the shared clock and not set outright, so successive calls in a test
        // add up.
        tweens.setTime(tweens.time() + seconds);
        tweens.update();
    }

    kestrum::Sound* hit = nullptr;
};

} // namespace

TEST_F(ScriptSounds, SoundsAreFoundByIdAndNameOnly)
{
    EXPECT_EQ(Script::getSoundByName("ding"), Script::getSound(22));
    EXPECT_EQ(Script::getSound(10), nullptr) << "an actor type is no sound";
    EXPECT_EQ(Script::getSound(999), nullptr);
    // "Box" exists only as something other than a sound, so the name lookup gives null, as the id
    // lookup does for 10.
    EXPECT_EQ(Script::getSoundByName("Box"), nullptr);
    EXPECT_DOUBLE_EQ(Script::getSoundLength(hit), 1000);
    // A null sound has length 0, while the loaded one is 1000 milliseconds long.
    EXPECT_DOUBLE_EQ(Script::getSoundLength(nullptr), 0);
}

TEST_F(ScriptSounds, PlayingTakesTheLowestFreeChannelElseCutsTheLongestSinglePlay)
{
    kestrum::Sound* ding = Script::getSound(22);
    ASSERT_TRUE(ding);
    // The lowest free channel is taken each time, so channel 0 ends up with the oldest play and
    // the last channel with the newest.
    for (int i = 0; i < Script::CHANNELS; ++i) {
        Script::playSound(hit);
    }
    for (int i = 0; i < Script::CHANNELS; ++i) {
        EXPECT_TRUE(channel(i).currentSound) << i;
    }
    {
        // Every channel busy: a new sound is not lost but ends the single play that started first.
        LogCapture log;
        Script::playSound(ding);
        // The second call must not cut the first: channel 0 now holds the newest play, so the
        // oldest is on channel 1.
        Script::playSound(ding);
        EXPECT_FALSE(log.contains("No channels available"));
    }
    EXPECT_EQ(channel(0).currentClip, ding);
    EXPECT_EQ(channel(1).currentClip, ding);
    EXPECT_EQ(channel(2).currentClip, hit);
    Script::loopSound(hit);
    EXPECT_TRUE(channel(2).looping) << "channel 2 held the oldest single play";

    // Loops and paused sounds are never cut: with nothing else playing, the new sound is what is lost.
    Script::stopAllSounds();
    // Loops fill every channel but the last, which leaves exactly one place for the single play
    // that is then paused.
    for (int i = 0; i + 1 < Script::CHANNELS; ++i) {
        Script::loopSound(hit);
    }
    Script::playSound(hit);
    Script::pauseSoundOnChannel(Script::CHANNELS - 1);
    {
        LogCapture log;
        Script::playSound(ding);
        Script::loopSound(ding);
        EXPECT_TRUE(log.contains("No channels available to play sound"));
        EXPECT_TRUE(log.contains("No channels available to loop sound"));
    }
    for (int i = 0; i < Script::CHANNELS; ++i) {
        // Neither refused call replaced a clip, so each channel still holds the first sound.
        EXPECT_EQ(channel(i).currentClip, hit) << i;
    }
    EXPECT_TRUE(channel(Script::CHANNELS - 1).paused);

    Script::stopAllSounds();
    for (int i = 0; i < Script::CHANNELS; ++i) {
        Script::playSound(hit);
    }
    Script::stopSoundOnChannel(3);
    EXPECT_FALSE(channel(3).currentSound);
    // A free channel is preferred to cutting a play, although all the others hold single plays.
    Script::loopSound(hit);
    EXPECT_TRUE(channel(3).looping) << "the freed channel is the lowest";

    // Once the single plays end, their channels are free again; the loop goes on.
    runAudio(1100);
    // 1100 milliseconds outlast the 1000 of the clip, so single plays have ended while the loop on
    // channel 3 has started over.
    EXPECT_FALSE(channel(0).currentSound);
    EXPECT_TRUE(channel(3).currentSound);
    Script::playSound(Script::getSound(22));
    EXPECT_EQ(channel(0).currentClip, Script::getSound(22));
    Script::stopAllSounds();
    for (int i = 0; i < Script::CHANNELS; ++i) {
        EXPECT_FALSE(channel(i).currentSound) << i;
    }
    // Playing null is ignored and leaves the channel free.
    Script::playSound(nullptr);
    EXPECT_FALSE(channel(0).currentSound);
}

TEST_F(ScriptSounds, ChannelVolumesTheMasterVolumeAndPan)
{
    Script::playSoundOnChannel(hit, 0);
    Script::loopSoundOnChannel(hit, 1);
    Script::setVolumeForChannel(0.5, 0);
    // What is heard is the channel's volume times the master volume: 0.5 * 1 here, 0.5 * 0 after
    // the master goes to 0, and 0.5 again once it returns to 1.
    EXPECT_DOUBLE_EQ(heard(0), 0.5);
    Script::setVolumeForAllSounds(0);
    EXPECT_DOUBLE_EQ(heard(0), 0);
    EXPECT_DOUBLE_EQ(heard(1), 0);
    EXPECT_DOUBLE_EQ(channel(0).volume, 0.5) << "the channels keep their own volumes";
    Script::setVolumeForAllSounds(1);
    EXPECT_DOUBLE_EQ(heard(0), 0.5);
    EXPECT_DOUBLE_EQ(heard(1), 1);

    // A pan given to the channel's transform stays with it through volume changes and new sounds.
    channel(0).transform.pan = -0.75;
    Script::setVolumeForChannel(0.25, 0);
    EXPECT_DOUBLE_EQ(channel(0).currentSound->soundTransform().pan, -0.75);
    // A new sound on a busy channel replaces the old one but takes over the channel's volume of
    // 0.25 and its pan.
    Script::playSoundOnChannel(hit, 0);
    EXPECT_DOUBLE_EQ(channel(0).currentSound->soundTransform().pan, -0.75);
    EXPECT_DOUBLE_EQ(heard(0), 0.25);
    // Panning every channel reaches the playing instances at once.
    kestrum::SoundUtility::setPanonAllChannels(0.5);
    EXPECT_DOUBLE_EQ(channel(1).currentSound->soundTransform().pan, 0.5);

    Script::mute();
    Script::unmute();
    EXPECT_DOUBLE_EQ(channel(0).volume, 0.25) << "muting does nothing here";
}

TEST_F(ScriptSounds, FadesDriveTheHeardLevelInPercent)
{
    Script::playSoundOnChannel(hit, 0);
    // The arguments are channel, seconds and target percent. From full volume to 50 percent in two
    // seconds, the level after one second is 0.75.
    Script::fadeSoundOnChannel(0, 2, 50);
    advanceTweens(1);
    EXPECT_NEAR(heard(0), 0.75, 1e-9);
    advanceTweens(1);
    EXPECT_NEAR(heard(0), 0.5, 1e-9);
    Script::fadeOutSoundOnChannel(0, 1);
    advanceTweens(1);
    EXPECT_NEAR(heard(0), 0, 1e-9);
    // Fading in rises from the silence left by the fade-out to full level, not to the 50 percent
    // set earlier.
    Script::fadeInSoundOnChannel(0, 1);
    advanceTweens(1);
    EXPECT_NEAR(heard(0), 1, 1e-9);

    Script::playSoundOnChannel(hit, 5);
    // Channels 0 and 5 are the only busy ones and both stand at full level, so 20 percent brings
    // each to 0.2.
    Script::fadeForAllSounds(1, 20);
    advanceTweens(1);
    EXPECT_NEAR(heard(0), 0.2, 1e-9);
    EXPECT_NEAR(heard(5), 0.2, 1e-9);
    Script::fadeOutForAllSounds(1);
    advanceTweens(1);
    EXPECT_NEAR(heard(5), 0, 1e-9);
    Script::fadeInForAllSounds(1);
    advanceTweens(1);
    EXPECT_NEAR(heard(5), 1, 1e-9);
    EXPECT_FALSE(channel(6).currentSound) << "a free channel ignores a fade";
}

TEST_F(ScriptSounds, PositionsLengthsAndPauses)
{
    Script::playSoundOnChannel(hit, 2);
    runAudio(300);
    EXPECT_NEAR(Script::getPositionForChannel(2), 300, 1);
    // Moves the playhead forward from 300 without stopping the sound; positions are in
    // milliseconds.
    Script::setPositionForChannel(2, 700);
    EXPECT_NEAR(Script::getPositionForChannel(2), 700, 1);
    EXPECT_DOUBLE_EQ(Script::getSoundLengthForChannel(2), 1000);
    Script::pauseSoundOnChannel(2);
    runAudio(500);
    EXPECT_NEAR(Script::getPositionForChannel(2), 700, 1) << "held while paused";
    Script::resumeSoundOnChannel(2);
    runAudio(100);
    // Playback resumes from the held 700, so 100 more milliseconds give 800, and the 500 spent
    // paused are not made up.
    EXPECT_NEAR(Script::getPositionForChannel(2), 800, 1);
    EXPECT_DOUBLE_EQ(Script::getPositionForChannel(9), 0) << "a free channel";
    EXPECT_DOUBLE_EQ(Script::getSoundLengthForChannel(9), 0);
}

TEST_F(ScriptSounds, ChannelNumbersOutOfRangeChangeNothing)
{
    Script::playSoundOnChannel(hit, 0);
    // The values lie on both sides of the range and include the smallest int, so a check of only
    // one bound would not be enough.
    for (int bad : {-1, 32, 1000, -2147483647 - 1}) {
        Script::playSoundOnChannel(hit, bad);
        Script::loopSoundOnChannel(hit, bad);
        Script::stopSoundOnChannel(bad);
        Script::pauseSoundOnChannel(bad);
        Script::resumeSoundOnChannel(bad);
        Script::setVolumeForChannel(0.1, bad);
        Script::fadeInSoundOnChannel(bad, 1);
        Script::fadeOutSoundOnChannel(bad, 1);
        Script::fadeSoundOnChannel(bad, 1, 10);
        Script::setPositionForChannel(bad, 10);
        EXPECT_DOUBLE_EQ(Script::getPositionForChannel(bad), 0) << bad;
        EXPECT_DOUBLE_EQ(Script::getSoundLengthForChannel(bad), 0) << bad;
    }
    EXPECT_TRUE(channel(0).currentSound);
    // Still at full level, so no volume or fade call was redirected to channel 0.
    EXPECT_DOUBLE_EQ(heard(0), 1);
    int busy = 0;
    for (int i = 0; i < Script::CHANNELS; ++i) {
        busy += channel(i).currentSound != nullptr;
    }
    // Counting all channels shows that no play or loop call with a bad number landed on another
    // channel.
    EXPECT_EQ(busy, 1);
}

TEST_F(ScriptSounds, PauseAllOnlySetsTheEnginesFlag)
{
    int pauseCalls = 0;
    // The listener only counts its calls, and it is registered before pauseAll so that a
    // notification could not be missed.
    engine->whenPausedListeners->push_back(kestrum::rt::Dynamic(kestrum::rt::Function::make([&](kestrum::rt::Args) {
        ++pauseCalls;
        return kestrum::rt::Dynamic();
    })));
    Script::playSoundOnChannel(hit, 0);
    Script::pauseAll();
    EXPECT_TRUE(Engine::paused);
    runAudio(100);
    // The full 100 milliseconds have played although Engine::paused is set, so the flag alone does
    // not hold a channel.
    EXPECT_NEAR(Script::getPositionForChannel(0), 100, 1) << "sounds go on";
    Script::unpauseAll();
    EXPECT_FALSE(Engine::paused);
    // Neither pauseAll nor unpauseAll notifies the pause listeners, so code relying on them does
    // not hear of these calls.
    EXPECT_EQ(pauseCalls, 0);
}

} // namespace tovrin::test
