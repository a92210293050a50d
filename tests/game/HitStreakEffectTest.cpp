// The hit-streak effect: its line thickness by age and hit streak, its turning, and its lifetime from "~"; the hit
// stars and floating texts, and the stars' sound.
#include "game/ActorEvents_11.h"
#include "game/Design_21_21_bOutlineShader.h"
#include "game/GameSave.h"
#include "game/HitDecorations.h"
#include "game/ProgramRun.h"
#include "game/StateFixture.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Sound.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/utils/ActorUtils.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shader.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>

using kestrum::rt::Dynamic;

namespace tovrin::test {

TEST(HitStreakEffect, StrokeSizesFollowAgeAndStreak)
{
    // Without an engine the streak reads 0; the thickness is pure arithmetic of the fields.
    scripts::ActorEvents_11 effect(0, nullptr, nullptr);
    effect._endTime = 1000;
    effect._timer = 8;
    EXPECT_EQ(effect.strokeSize(), 0) << "flash";
    for (auto [timer, size] : {std::pair{9, 24}, {10, 23}, {20, 19}}) {
        effect._timer = timer;
        EXPECT_EQ(effect.strokeSize(), size) << timer;
    }
}

class HitStreakEffectInGame : public StateFixture {};

TEST_F(HitStreakEffectInGame, FadesOverItsLastSixteenStepsAndIsRecycledAtItsEnd)
{
    start();
    scripts::GameSave::set("hitStreak", Dynamic(1));
    auto* type = dynamic_cast<kestrum::ActorType*>(kestrum::Data::get().resources.get(11).get());
    ASSERT_NE(type, nullptr);
    kestrum::Actor* actor = kestrum::ActorUtils::getRecycledActorOfTypeOnLayer(type, 0, 300, 0, 200, Dynamic(40.0), 0);
    ASSERT_NE(actor, nullptr);
    auto* effect = sheet<scripts::ActorEvents_11>(actor);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->_endTime, 40);
    EXPECT_TRUE(std::abs(effect->_rotateDir) == 1);
    const std::vector<int> fade{21, 20, 18, 17, 16, 14, 13, 12, 10, 9, 8, 6, 5, 4, 2, 1};
    effect->_timer = 23;
    for (int size : fade) {
        effect->_timer += 1;
        EXPECT_EQ(effect->strokeSize(), size) << effect->_timer;
    }
    effect->_timer = 38;
    step(1);
    EXPECT_TRUE(actor->isAlive());
    step(1);
    EXPECT_FALSE(actor->isAlive()) << "recycled when the timer reaches its lifetime";

    // A lifetime that is no number ends the effect at its first step.
    kestrum::Actor* odd = kestrum::ActorUtils::getRecycledActorOfTypeOnLayer(type, 0, 10, 0, 10, Dynamic("soon"), 0);
    ASSERT_NE(odd, nullptr);
    step(1);
    EXPECT_FALSE(odd->isAlive());
}

} // namespace tovrin::test

namespace tovrin::test {

class HitDecorationsInGame : public StateFixture {};

TEST_F(HitDecorationsInGame, StarsAndFloatingTextsLiveTheirTimeAndGo)
{
    start();
    auto* starType = dynamic_cast<kestrum::ActorType*>(kestrum::Data::get().resources.get(14).get());
    auto* textType = dynamic_cast<kestrum::ActorType*>(kestrum::Data::get().resources.get(36).get());
    ASSERT_TRUE(starType && textType);
    kestrum::Actor* star = kestrum::ActorUtils::getRecycledActorOfTypeOnLayer(starType, 0, 300, 0, 300, Dynamic(""), 0);
    kestrum::Actor* text = kestrum::ActorUtils::getRecycledActorOfTypeOnLayer(textType, 0, 300, 0, 300, Dynamic(), 0);
    ASSERT_TRUE(star && text);
    auto* starSheet = sheet<scripts::ActorEvents_14>(star);
    auto* textSheet = sheet<scripts::ActorEvents_36>(text);
    ASSERT_TRUE(starSheet && textSheet);
    EXPECT_GE(starSheet->_time, 1.6);
    EXPECT_LE(starSheet->_time, 2.4);
    EXPECT_DOUBLE_EQ(starSheet->_gravity, (1 - starSheet->_scale) * 100 + 180);
    EXPECT_EQ(textSheet->_text, "null");
    EXPECT_FALSE(text->drawsImage());
    ASSERT_TRUE(textSheet->imageInst && textSheet->imageInst->img && textSheet->imageInst->img->shader());
    EXPECT_EQ(textSheet->imageInst->img->shader()->parameter("color"), (std::vector<float>{60, 51, 76, 255}))
        << "the text is outlined";
    auto* starOutline = sheet<scripts::Design_21_21_bOutlineShader>(star);
    ASSERT_NE(starOutline, nullptr);
    EXPECT_EQ(starOutline->_color, 0x3C334C) << "the star is outlined in the same ink as the text, not in black";
    step(190);
    EXPECT_TRUE(text->isAlive());
    step(60);
    EXPECT_FALSE(star->isAlive());
    EXPECT_FALSE(text->isAlive());
}

// What the play meets for the first time (a hit's fonts, sounds, stars and floating text, a landing's coins) is
// read from the game data while the scene loads: read then, the fonts' pages and the sounds cost the frame of
// the first hit tens of milliseconds.
TEST_F(HitDecorationsInGame, EveryResourceOfTheGameIsReadWhenTheSceneLoads)
{
    start();
    kestrum::Data& data = kestrum::Data::get();
    std::vector<int32_t> unread;
    for (const auto& [id, address] : data.resourceLookup) {
        const kestrum::ResourcePtr* held = kestrum::lazymap::find(*data.resources.map, id);
        if (!held || !*held) {
            unread.push_back(id);
        }
    }
    EXPECT_TRUE(unread.empty()) << unread.size() << " unread, the first " << unread.front();
}

// Stars that come to rest report their touch in every step: each sounds once for a touch, and the game's own
// sounds still find a channel while they lie there.
TEST_F(HitDecorationsInGame, AStarSoundsOncePerTouchAndTheGamesSoundsAreNotLost)
{
    start();
    auto* starType = dynamic_cast<kestrum::ActorType*>(kestrum::Data::get().resources.get(14).get());
    kestrum::Sound* starSound = kestrum::Script::getSound(55);
    kestrum::Sound* recordSound = kestrum::Script::getSound(81);
    ASSERT_TRUE(starType && starSound && recordSound);
    auto& channels = engine->channels;
    std::vector<uint64_t> started(channels.size(), 0);
    auto starSounds = [&] {
        int count = 0;
        for (size_t i = 0; i < channels.size(); ++i) {
            if (channels[i]->currentClip == starSound && channels[i]->startOrder() != started[i]) {
                ++count;
            }
            started[i] = channels[i]->startOrder();
        }
        return count;
    };
    starSounds();
    constexpr int kStars = 8;
    for (int i = 0; i < kStars; ++i) {
        ASSERT_TRUE(
            kestrum::ActorUtils::getRecycledActorOfTypeOnLayer(starType, 0, 200 + 100 * i, 0, 560, Dynamic(""), 0));
    }
    LogCapture log;
    // They fall, bounce and come to rest within a second; then they rattle on the ground until they go.
    int sounded = 0;
    for (int i = 0; i < 100; ++i) {
        step();
        sounded += starSounds();
    }
    int atRest = 0;
    for (int i = 0; i < 50; ++i) {
        step();
        atRest += starSounds();
    }
    EXPECT_GE(sounded, kStars) << "each star sounds as it lands";
    EXPECT_LE(sounded, 4 * kStars) << "a star sounds at a touch, not at every step of it";
    EXPECT_EQ(atRest, 0) << "a star at rest is silent";
    kestrum::Script::playSound(recordSound);
    EXPECT_TRUE(std::any_of(channels.begin(), channels.end(), [&](const auto& c) {
        return c->currentClip == recordSound;
    })) << "the distance record's sound plays";
    EXPECT_FALSE(log.contains("No channels available"));
}

TEST(HitStreakProgram, AHitCrossesTheScreenWithTwoLinesAmongItsStars)
{
    // Six frames after the hit: the flash is over and the two lines cross at the ball; the three stars, the "+30"
    // and the streak counter's 1 are up.
    ProgramRun run("streak");
    const auto shot = run.play(ProgramRun::script("streak.txt"), 66);
    const GoldenOptions loose{.channelTolerance = 8, .allowedFraction = 0.002};
    EXPECT_TRUE(matchesGolden("game/streak", shot.pixels, shot.width, shot.height, loose));
}

} // namespace tovrin::test
