#include "platform/audio/Sound.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/VorbisDecoder.h"

#include "audio/OggTone.h"
#include "platform/runtime/TextError.h"

#include "support/FuzzRegressions.h"
#include "support/LogCapture.h"
#include <AL/al.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace kestrum::audio;
using kestrum::rt::Dynamic;
using kestrum::rt::Function;
using kestrum::rt::FunctionPtr;

namespace {

constexpr int kRate = 22050;
constexpr int kHalfSecond = kRate / 2; // 500 ms of frames

// Plays on a manual clock; the main loop's frames are simulated by `frames`.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { openDevice(true); }
    void TearDown() override { AudioDevice::close(); }

    AudioDevice& openDevice(bool nullOutput, int maxSources = 64)
    {
        AudioOptions options;
        options.nullOutput = nullOutput;
        options.clockMs = [this] { return clock; };
        options.maxSources = maxSources;
        return AudioDevice::open(options);
    }

    // Runs frames of `ms` each until `untilMs` on the clock.
    void frames(double untilMs, double ms = 16)
    {
        while (clock + ms <= untilMs) {
            clock += ms;
            AudioDevice::get().update();
        }
        if (clock < untilMs) {
            clock = untilMs;
            AudioDevice::get().update();
        }
    }

    // A listener that counts and remembers when it ran.
    FunctionPtr counter(int& count, double* at = nullptr)
    {
        return Function::make([this, &count, at](kestrum::rt::Args args) {
            ++count;
            if (at) {
                *at = clock;
            }
            EXPECT_EQ(args.size(), 1u);
            return Dynamic();
        });
    }

    std::shared_ptr<Sound> tone(int frames = kHalfSecond, int channels = 1)
    {
        auto sound = Sound::fromMemory(tovrin::test::oggTone(frames, kRate, channels), "tone");
        EXPECT_TRUE(sound);
        return sound;
    }

    double clock = 1000; // not zero: nothing may assume the clock starts there
    tovrin::test::LogCapture traces;
};

TEST_F(SoundTest, DecodesOggVorbisWithItsLength)
{
    auto mono = tone();
    ASSERT_TRUE(mono);
    EXPECT_NEAR(mono->length(), 500, 0.5);
    EXPECT_EQ(mono->channels(), 1);
    EXPECT_EQ(mono->sampleRate(), kRate);
    EXPECT_FALSE(mono->streaming());
    auto stereo = tone(kRate / 4, 2);
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_NEAR(stereo->length(), 250, 0.5);
}

TEST_F(SoundTest, BrokenOrMissingDataGivesNullWithATrace)
{
    auto bytes = tovrin::test::oggTone(kHalfSecond);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"garbage", std::vector<uint8_t>(4096, 0x5a)},
        {"header cut", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40)},
    };
    for (const auto& c : cases) {
        traces.clear();
        EXPECT_FALSE(Sound::fromMemory(c.bytes, c.name)) << c.name;
        ASSERT_EQ(traces.lines().size(), 1u) << c.name;
        EXPECT_NE(traces.lines()[0].find(c.name), std::string::npos) << traces.lines()[0];
    }
    traces.clear();
    EXPECT_FALSE(Sound::fromFile("/nonexistent/sound-52.ogg"));
    EXPECT_FALSE(Sound::stream("/nonexistent/sound-7.ogg"));
    ASSERT_EQ(traces.lines().size(), 2u);
    EXPECT_NE(traces.lines()[0].find("sound-52.ogg"), std::string::npos);

    // Data cut in the middle plays what is there.
    auto cut = Sound::fromMemory(std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2), "cut");
    if (cut) {
        EXPECT_LT(cut->length(), 500);
    }
}

// Streams that once broke the decoder: a setup refused half-way (its tables were leaked), a comment table
// overrun, a comment header freed in part, and damaged numbers. Each is refused with a reason or decodes to its
// end, whole or as a stream sought and read; the sanitized build checks that nothing leaks or misbehaves.
TEST_F(SoundTest, FuzzedStreamsAreRefusedOrDecodeToTheirEnd)
{
    for (const auto& input : tovrin::test::fuzzRegressions("ogg_decode")) {
        const std::vector<uint8_t> bytes(input.bytes.begin(), input.bytes.end());
        (void)Sound::fromMemory(bytes, input.name);
        std::string error;
        auto stream = kestrum::audio::VorbisDecoder::openMemory(bytes, error);
        if (!stream) {
            EXPECT_FALSE(error.empty()) << input.name;
            continue;
        }
        std::vector<int16_t> block;
        if (stream->seek(stream->frames() / 2)) {
            (void)stream->read(block, 4096);
        }
        size_t frames = 0;
        ASSERT_TRUE(stream->seek(0)) << input.name;
        while (stream->read(block, 4096) > 0) {
            frames += block.size() / stream->channels();
        }
        EXPECT_LE(frames, 48000u * 60) << input.name;
    }
}

// A comment header whose count of comments makes the decoder's table size overflow: the decoder would write past
// the table it allocated. It is refused before the decoder sees it, from memory and from a file alike.
TEST_F(SoundTest, ACommentHeaderThatDeclaresMoreThanItHoldsIsRefused)
{
    std::string bytes;
    for (const auto& input : tovrin::test::fuzzRegressions("ogg_decode")) {
        if (input.name == "comment-count-overflows-its-table.ogg") {
            bytes = input.bytes;
        }
    }
    ASSERT_FALSE(bytes.empty());
    std::string error;
    EXPECT_FALSE(kestrum::audio::VorbisDecoder::openMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), error));
    EXPECT_NE(error.find("comment header declares more than it holds"), std::string::npos) << error;

    const std::string path = ::testing::TempDir() + "tovrin-comments.ogg";
    std::ofstream(path, std::ios::binary) << bytes;
    error.clear();
    EXPECT_FALSE(kestrum::audio::VorbisDecoder::openFile(path, error));
    EXPECT_NE(error.find("comment header"), std::string::npos) << error;
    std::filesystem::remove(path);

    // The sound it was made from, whose header is sound, still opens.
    const auto tone = tovrin::test::oggTone(kHalfSecond);
    EXPECT_TRUE(kestrum::audio::VorbisDecoder::openMemory(tone, error)) << error;
}

TEST_F(SoundTest, OneSoundCompleteAfterTheLastLoop)
{
    struct Case {
        int loops;
        int plays;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.loops);
        auto sound = tone();
        const double length = sound->length();
        const double start = clock;
        auto channel = sound->play(0, c.loops);
        ASSERT_TRUE(channel);
        int completions = 0;
        double at = 0;
        channel->addEventListener(SoundChannel::kSoundComplete, counter(completions, &at));
        EXPECT_DOUBLE_EQ(channel->length(), length * c.plays);

        frames(start + length * c.plays - 1);
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(channel->playing());
        frames(start + length * c.plays + 40);
        EXPECT_EQ(completions, 1);
        EXPECT_GE(at, start + length * c.plays);
        EXPECT_LT(at, start + length * c.plays + 17);
        EXPECT_FALSE(channel->playing());
        frames(clock + 2000);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(AudioDevice::get().playingCount(), 0u);
    }
}

TEST_F(SoundTest, AStoppedChannelSendsNothing)
{
    auto sound = tone();
    int completions = 0;
    auto stopped = sound->play();
    stopped->addEventListener(SoundChannel::kSoundComplete, counter(completions));
    frames(clock + 200);
    stopped->stop();
    EXPECT_FALSE(stopped->playing());
    const double at = stopped->position();
    frames(clock + 2000);
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(at, 200, 1e-9);
    EXPECT_EQ(stopped->position(), at) << "the position stays where it stopped";
    stopped->stop(); // twice is harmless

    // Two sounds end in the same frame and the first one's listener stops the second: the second stays silent.
    auto first = sound->play();
    auto second = sound->play();
    int secondCompletions = 0;
    first->addEventListener(SoundChannel::kSoundComplete, Function::make([&](kestrum::rt::Args) {
                                second->stop();
                                return Dynamic();
                            }));
    second->addEventListener(SoundChannel::kSoundComplete, counter(secondCompletions));
    frames(clock + 600);
    EXPECT_EQ(secondCompletions, 0);
}

TEST_F(SoundTest, PositionFollowsTheClockLoopsAndSeeks)
{
    auto sound = tone();
    auto channel = sound->play(0, 3);
    const double start = clock;
    EXPECT_EQ(channel->position(), 0);
    frames(start + 120);
    EXPECT_NEAR(channel->position(), 120, 1e-9);
    frames(start + 620);
    EXPECT_NEAR(channel->position(), 120, 1e-6) << "second loop";

    channel->setPosition(400); // within the second loop
    frames(clock + 50);
    EXPECT_NEAR(channel->position(), 450, 1e-6);
    int completions = 0;
    channel->addEventListener(SoundChannel::kSoundComplete, counter(completions));
    frames(clock + 549);
    EXPECT_EQ(completions, 0);
    frames(clock + 20);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(channel->position(), sound->length(), 1e-6) << "an ended sound rests at its end";

    // A start time: every loop starts there again.
    auto later = sound->play(300, 2);
    EXPECT_NEAR(later->length(), 400, 1e-6);
    frames(clock + 250);
    EXPECT_NEAR(later->position(), 350, 1e-6);
}

TEST_F(SoundTest, PitchSpeedsTimeAndLengthDefersTheEnd)
{
    auto sound = tone();
    auto fast = sound->play();
    int fastDone = 0;
    fast->addEventListener(SoundChannel::kSoundComplete, counter(fastDone));
    frames(clock + 100);
    fast->setPitch(2);
    EXPECT_EQ(fast->pitch(), 2);
    fast->setPitch(0);  // ignored
    fast->setPitch(-1); // ignored
    frames(clock + 100);
    EXPECT_NEAR(fast->position(), 300, 1e-6);
    frames(clock + 99);
    EXPECT_EQ(fastDone, 0);
    frames(clock + 2);
    EXPECT_EQ(fastDone, 1);

    // The source's own looping with the end pushed out: the channel stays busy and never reports.
    auto looping = sound->play();
    int loopingDone = 0;
    looping->addEventListener(SoundChannel::kSoundComplete, counter(loopingDone));
    looping->setLooping(true);
    looping->setLength(100000000);
    frames(clock + 1700);
    EXPECT_TRUE(looping->playing());
    EXPECT_NEAR(looping->position(), 200, 1e-6);
    EXPECT_EQ(loopingDone, 0);
    // Shortening the length again ends it at once at the next update.
    looping->setLength(1000);
    frames(clock + 16);
    EXPECT_EQ(loopingDone, 1);

    // A length cut below nothing ends the instance too, and it rests at its start, not before it.
    for (double length : {-1.0, -HUGE_VAL}) {
        auto cut = sound->play(100);
        int cutDone = 0;
        cut->addEventListener(SoundChannel::kSoundComplete, counter(cutDone));
        frames(clock + 50);
        cut->setLength(length);
        frames(clock + 16);
        EXPECT_EQ(cutDone, 1) << length;
        EXPECT_EQ(cut->position(), 100) << length;
    }
}

TEST_F(SoundTest, TransformIsCopiedAndAppliedAtOnce)
{
    auto sound = tone();
    SoundTransform half(0.5, -0.25);
    auto channel = sound->play(0, 0, &half);
    EXPECT_EQ(channel->soundTransform(), half);
    half.volume = 0.1; // the caller's object is not the channel's
    EXPECT_EQ(channel->soundTransform().volume, 0.5);
    SoundTransform copy = channel->soundTransform();
    copy.pan = 1;
    EXPECT_EQ(channel->soundTransform().pan, -0.25);
    channel->setSoundTransform(copy);
    EXPECT_EQ(channel->soundTransform(), SoundTransform(0.5, 1));
    EXPECT_EQ(sound->play()->soundTransform(), SoundTransform(1, 0));

    AudioDevice& device = AudioDevice::get();
    device.setMasterVolume(0.2);
    EXPECT_EQ(device.masterVolume(), 0.2);
    device.setMasterVolume(-3);
    EXPECT_EQ(device.masterVolume(), 0);
}

TEST_F(SoundTest, ListenersByIdentityGuardedAndFreeToPlayMore)
{
    auto sound = tone();
    auto channel = sound->play();
    int count = 0;
    FunctionPtr listener = counter(count);
    channel->addEventListener(SoundChannel::kSoundComplete, listener);
    channel->addEventListener(SoundChannel::kSoundComplete, listener); // once only
    channel->addEventListener(SoundChannel::kSoundComplete, Function::make([](kestrum::rt::Args) -> Dynamic {
                                  throw kestrum::rt::TextError("listener failed");
                              }));
    std::shared_ptr<SoundChannel> next;
    channel->addEventListener(SoundChannel::kSoundComplete, Function::make([&](kestrum::rt::Args args) {
                                  EXPECT_EQ(args[0].asObject(), channel.get());
                                  next = sound->play(); // starting a sound from a completion handler
                                  return Dynamic();
                              }));
    frames(clock + 520);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(traces.lines().size(), 1u);
    EXPECT_NE(traces.lines()[0].find("listener failed"), std::string::npos);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->playing());

    int removedCount = 0;
    FunctionPtr removed = counter(removedCount);
    next->addEventListener(SoundChannel::kSoundComplete, removed);
    EXPECT_TRUE(next->hasEventListener(SoundChannel::kSoundComplete));
    next->removeEventListener(SoundChannel::kSoundComplete, removed);
    EXPECT_FALSE(next->hasEventListener(SoundChannel::kSoundComplete));
    frames(clock + 600);
    EXPECT_EQ(removedCount, 0);
}

// A completion listener that closes the device while the frame's other completions are still to be sent: they
// are sent, their instances stay safe to use, and the next play opens a device again.
TEST_F(SoundTest, AListenerMayCloseTheDevice)
{
    auto sound = tone();
    auto first = sound->play();
    auto second = sound->play();
    std::shared_ptr<SoundChannel> next;
    first->addEventListener(SoundChannel::kSoundComplete, Function::make([&](kestrum::rt::Args) {
                                AudioDevice::close();
                                next = sound->play();
                                return Dynamic();
                            }));
    int secondDone = 0;
    second->addEventListener(SoundChannel::kSoundComplete, counter(secondDone));
    frames(clock + 520);
    EXPECT_EQ(secondDone, 1);
    second->stop();
    second->setPosition(100);
    second->setPitch(2);
    EXPECT_EQ(second->position(), sound->length());
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->playing());
    openDevice(true);
    EXPECT_FALSE(next->playing());
}

TEST_F(SoundTest, CloseStopsEveryInstanceQuietly)
{
    auto sound = tone();
    int completions = 0;
    auto a = sound->play();
    auto b = sound->play(0, Sound::kForever);
    a->addEventListener(SoundChannel::kSoundComplete, counter(completions));
    b->addEventListener(SoundChannel::kSoundComplete, counter(completions));
    sound->close();
    EXPECT_FALSE(a->playing());
    EXPECT_FALSE(b->playing());
    EXPECT_FALSE(sound->play());
    frames(clock + 1000);
    EXPECT_EQ(completions, 0);
    // A sound dropped while it plays stops it too.
    auto dropped = tone();
    auto channel = dropped->play();
    dropped.reset();
    EXPECT_FALSE(channel->playing());
    frames(clock + 1000);
}

TEST_F(SoundTest, PlayGivesNullWhenEverySourceIsBusy)
{
    openDevice(true, 2);
    auto sound = tone();
    auto a = sound->play();
    auto b = sound->play();
    traces.clear();
    EXPECT_FALSE(sound->play());
    EXPECT_EQ(traces.lines().size(), 1u);
    a->stop();
    EXPECT_TRUE(sound->play());
}

TEST_F(SoundTest, StreamedMusicPlaysFromItsFile)
{
    const fs::path file = fs::temp_directory_path() / ("tovrin-music-" + std::to_string(getpid()) + ".ogg");
    {
        auto bytes = tovrin::test::oggTone(kRate * 2, kRate, 2);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    auto music = Sound::stream(file.string());
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->streaming());
    EXPECT_NEAR(music->length(), 2000, 0.5);
    auto channel = music->play(0, 2);
    int completions = 0;
    channel->addEventListener(SoundChannel::kSoundComplete, counter(completions));
    frames(clock + 3990);
    EXPECT_EQ(completions, 0);
    frames(clock + 20);
    EXPECT_EQ(completions, 1);

    // Each play opens the file again: once it is gone, the play fails with a trace.
    fs::remove(file);
    traces.clear();
    EXPECT_FALSE(music->play());
    ASSERT_EQ(traces.lines().size(), 1u);
    EXPECT_NE(traces.lines()[0].find(file.string()), std::string::npos);
    EXPECT_EQ(AudioDevice::get().playingCount(), 0u);
}

// Music cut short of its last page declares no length: it is measured by decoding, so it plays what it holds
// and reports its end then, rather than ending at once as if it held nothing.
TEST_F(SoundTest, MusicCutBeforeItsLastPagePlaysWhatItHolds)
{
    const fs::path file = fs::temp_directory_path() / ("tovrin-cut-music-" + std::to_string(getpid()) + ".ogg");
    const auto bytes = tovrin::test::oggTone(kRate * 2, kRate, 1);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 10);
    auto music = Sound::stream(file.string());
    ASSERT_TRUE(music);
    const double length = music->length();
    EXPECT_GT(length, 1000);
    EXPECT_LE(length, 2000);
    auto channel = music->play();
    int completions = 0;
    channel->addEventListener(SoundChannel::kSoundComplete, counter(completions));
    frames(clock + length - 20);
    EXPECT_EQ(completions, 0);
    frames(clock + 40);
    EXPECT_EQ(completions, 1);
    fs::remove(file);
}

// The same playback on OpenAL itself (its null backend under the test environment): sources, pitch and looping
// reach the native source, and music streams through queued buffers.
TEST_F(SoundTest, OpenAlSourcesCarryPitchLoopingAndStreams)
{
    AudioDevice& device = openDevice(false);
    if (device.nullOutput()) {
        GTEST_SKIP() << "OpenAL has no device here";
    }
    auto sound = tone();
    auto channel = sound->play(0, 2);
    ASSERT_TRUE(channel);
    const unsigned source = channel->alSource();
    ASSERT_NE(source, 0u);
    ALint looping = 0;
    alGetSourcei(source, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE) << "loops natively until the last pass";
    channel->setPitch(1.5);
    ALfloat pitch = 0;
    alGetSourcef(source, AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    channel->setSoundTransform({0.25, 0});
    ALfloat gain = 0;
    alGetSourcef(source, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    frames(clock + 400); // 600 ms played at 1.5: the last pass
    alGetSourcei(source, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
    int completions = 0;
    channel->addEventListener(SoundChannel::kSoundComplete, counter(completions));
    frames(clock + 300);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(channel->alSource(), 0u);

    const fs::path file = fs::temp_directory_path() / ("tovrin-stream-" + std::to_string(getpid()) + ".ogg");
    {
        auto bytes = tovrin::test::oggTone(kRate * 2, kRate, 1);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    auto music = Sound::stream(file.string());
    ASSERT_TRUE(music);
    auto looped = sound->play();
    looped->setLooping(true);
    looped->stop();
    auto song = music->play();
    ASSERT_EQ(song->alSource(), source) << "sources are reused";
    alGetSourcei(song->alSource(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE) << "a reused source must not loop a queue";
    ALint queued = 0;
    alGetSourcei(song->alSource(), AL_BUFFERS_QUEUED, &queued);
    EXPECT_GT(queued, 0);
    song->setPosition(1500);
    EXPECT_NEAR(song->position(), 1500, 1e-6);
    int songDone = 0;
    song->addEventListener(SoundChannel::kSoundComplete, counter(songDone));
    frames(clock + 510);
    EXPECT_EQ(songDone, 1);
    fs::remove(file);
    EXPECT_TRUE(traces.lines().empty()) << traces.lines().front();
}

} // namespace
