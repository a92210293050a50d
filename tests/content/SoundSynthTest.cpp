// The synthesised sounds: every recipe the content uses is audible, peaks where it is meant to, and the
// rolling loop joins end to start without a click.
#include "SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double peakOf(const std::vector<float>& s)
{
    double p = 0;
    for (float v : s)
        p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

double rmsOf(const std::vector<float>& s)
{
    double sum = 0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

} // namespace

TEST(SoundSynth, EveryRecipeIsAudibleAndUnclipped)
{
    artgen::SoundSynth synth;
    for (const char* recipe : {"tone", "coin:1.5", "clink:1.12", "swing", "thud", "step:0.85", "hit", "arpeggio",
                               "boom", "bonk:1.4", "wind", "ting", "boing"}) {
        const std::vector<float> s = synth.make(recipe);
        ASSERT_GT(s.size(), 1000u) << recipe;
        EXPECT_GT(peakOf(s), 0.2) << recipe; // footsteps are meant to be soft
        EXPECT_LE(peakOf(s), 0.9) << recipe;
        EXPECT_GT(rmsOf(s), 0.02) << recipe << " is nearly silent";
    }
    EXPECT_TRUE(synth.make("whistle").empty());
}

TEST(SoundSynth, TheSameRecipeMakesTheSameSamples)
{
    artgen::SoundSynth a, b;
    EXPECT_EQ(a.make("swing"), b.make("swing"));
    EXPECT_EQ(a.make("wind"), a.make("wind"));
}

TEST(SoundSynth, TheRollingLoopIsSeamless)
{
    const std::vector<float> s = artgen::SoundSynth().make("wind");
    ASSERT_EQ(s.size(), static_cast<size_t>(2 * artgen::SoundSynth::kRate));
    // The jump across the loop point is no larger than the usual step between neighbouring samples.
    double maxStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
        maxStep = std::max(maxStep, static_cast<double>(std::fabs(s[i] - s[i - 1])));
    EXPECT_LE(std::fabs(s.front() - s.back()), maxStep);
}
