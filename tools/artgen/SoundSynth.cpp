/*
 * Builds each sound as a buffer of float samples: make splits the recipe into a name and a factor,
 * resets the noise seed and calls the matching builder. The builders sum decaying oscillators and
 * filtered noise, often through glide and mixInto, without minding the level, since finish scales
 * the result to a set peak. The seed is the one piece of state they share, and resetting it makes
 * a sound independent of those made before it. A new sound needs an entry in recipes and a branch
 * in make.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace artgen {

namespace {

// As a double: dividing a sample index by it must never be an integer division.
constexpr double kRateHz = SoundSynth::kRate;

// Drops the fraction: 0.003 s is 132.3 samples and gives 132.
size_t samplesFor(double seconds)
{
    return static_cast<size_t>(seconds * kRateHz);
}

// Scales the buffer so its loudest sample reaches peak; short fades at both ends avoid clicks.
std::vector<float> finish(std::vector<float> s, double peak = 0.8, bool fades = true)
{
    double m = 0;
    for (float v : s)
        m = std::max(m, static_cast<double>(std::fabs(v)));
    // A silent or empty buffer has no peak to scale to and would divide by zero. Otherwise a
    // loudest sample of 1.25 with peak 0.5 scales everything by 0.4.
    if (m > 0)
        for (float& v : s)
            v = static_cast<float>(v * peak / m);
    if (fades) {
        // Half the length at most, so the two fades cannot overlap; a buffer of one sample or none
        // gets no fade. The first and last samples become exactly zero.
        const size_t n = std::min(s.size() / 2, samplesFor(0.003));
        for (size_t i = 0; i < n; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(n);
            s[i] *= g;
            s[s.size() - 1 - i] *= g;
        }
    }
    return s;
}

// One oscillator with a pitch that glides exponentially from f0 to f1 over the sound.
std::vector<float> glide(double seconds, double f0, double f1, double decay, double shape = 0)
{
    std::vector<float> s(samplesFor(seconds));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRateHz;
        // Equal times give equal pitch ratios: from 110 to 45 Hz the halfway pitch is about 70 Hz,
        // not 77.5. f0 must not be zero, and f0 equal to f1 holds a steady note.
        const double f = f0 * std::pow(f1 / f0, t / seconds);
        // The phase is summed step by step because the pitch changes; sin(2 pi f t) with a moving
        // f would give the wrong pitch.
        phase += 2 * std::numbers::pi * f / kRateHz;
        double v = std::sin(phase);
        if (shape > 0) // soft clipping towards a square wave for a brighter, chiptune-like voice
            v = std::tanh(v * (1 + shape * 6)) / std::tanh(1 + shape * 6);
        s[i] = static_cast<float>(v * std::exp(-t * decay));
    }
    return s;
}

// Adds src on top of dst from offset on, lengthening dst with silence where needed, so builders
// can start from an empty buffer and place notes in time.
void mixInto(std::vector<float>& dst, const std::vector<float>& src, double gain, size_t offset = 0)
{
    if (dst.size() < offset + src.size())
        dst.resize(offset + src.size());
    for (size_t i = 0; i < src.size(); ++i)
        dst[offset + i] += static_cast<float>(src[i] * gain);
}

} // namespace

const std::vector<std::string>& SoundSynth::recipes()
{
    static const std::vector<std::string> names = {"tone",     "coin", "clink", "swing", "thud", "step", "hit",
                                                   "arpeggio", "boom", "bonk",  "wind",  "ting", "boing"};
    return names;
}

float SoundSynth::noise()
{
    // xorshift: deterministic, so every build makes byte-identical sounds.
    seed_ ^= seed_ << 13;
    // These steps never turn a nonzero seed into zero, and zero would stay zero for good, so the
    // seed must start nonzero.
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // Maps the 32-bit state onto -1 to 1.
    return static_cast<float>(seed_ / 2147483647.5 - 1.0);
}

std::vector<float> SoundSynth::make(const std::string& recipe)
{
    // "coin:1.5" gives the name "coin" and the factor 1.5; without a colon the whole text is the
    // name and the factor is 1. The factor must be positive, as glide divides by the starting
    // pitch. Sounds that take no factor ignore it.
    const auto colon = recipe.find(':');
    const std::string name = recipe.substr(0, colon);
    const double f = colon == std::string::npos ? 1.0 : std::atof(recipe.c_str() + colon + 1);
    seed_ = 0x1234567u;
    if (name == "tone")
        return tone();
    if (name == "coin")
        return coin(f);
    if (name == "clink")
        return clink(f);
    if (name == "swing")
        return swing();
    if (name == "thud")
        return thud();
    if (name == "step")
        return step(f);
    if (name == "hit")
        return hit();
    if (name == "arpeggio")
        return arpeggio();
    if (name == "boom")
        return boom();
    if (name == "bonk")
        return bonk(f);
    if (name == "wind")
        return wind();
    if (name == "ting")
        return ting();
    if (name == "boing")
        return boing();
    return {};
}

std::vector<float> SoundSynth::tone()
{
    // A soft bell on C3: the fundamental with a quiet octave and twelfth, so it stays sweet when repitched up.
    const double f = 130.8128;
    std::vector<float> s(samplesFor(1.4));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRateHz;
        // Ramps up over 6 ms so the bell does not start with a click. The higher partials die away
        // faster, so the tone mellows as it rings.
        const double attack = std::min(1.0, t / 0.006);
        const double v = std::sin(2 * std::numbers::pi * f * t) * std::exp(-t * 2.6) +
                         0.28 * std::sin(2 * std::numbers::pi * 2 * f * t) * std::exp(-t * 4.0) +
                         0.08 * std::sin(2 * std::numbers::pi * 3 * f * t) * std::exp(-t * 7.0);
        s[i] = static_cast<float>(v * attack);
    }
    return finish(s, 0.7);
}

std::vector<float> SoundSynth::coin(double f)
{
    std::vector<float> s;
    mixInto(s, glide(0.07, 988 * f, 988 * f, 8, 0.6), 0.6);
    // The second note enters at 60 ms, 10 ms before the first ends, so there is no gap. Both scale
    // with f, which keeps the interval between them.
    mixInto(s, glide(0.30, 1319 * f, 1319 * f, 11, 0.6), 0.6, samplesFor(0.06));
    return finish(s, 0.6);
}

std::vector<float> SoundSynth::clink(double f)
{
    std::vector<float> s(samplesFor(0.22));
    // The upper two are not whole multiples of the first, which makes the ring metallic. They are
    // also weaker (1/2, 1/3) and decay faster (28 and 38 against 18).
    const double partials[] = {2093, 3136.7, 5023.1};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRateHz;
        double v = 0;
        for (int k = 0; k < 3; ++k)
            v += std::sin(2 * std::numbers::pi * partials[k] * f * t) * std::exp(-t * (18 + 10 * k)) / (1 + k);
        s[i] = static_cast<float>(v);
    }
    return finish(s, 0.5);
}

std::vector<float> SoundSynth::swing()
{
    // Band-passed noise whose centre sweeps up: the whoosh of the bat.
    std::vector<float> s(samplesFor(0.2));
    double low = 0, band = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRateHz;
        // The centre climbs from 300 to 1800 Hz, passing about 735 Hz halfway.
        const double fc = 300 * std::pow(6.0, t / 0.2);
        const double q = 2 * std::sin(std::numbers::pi * fc / kRateHz);
        const double x = noise();
        // A state-variable filter: low, high and band feed one another, so their order matters. q
        // sets the centre frequency, and 0.6 is the damping.
        low += q * band;
        const double high = x - low - 0.6 * band;
        band += q * high;
        const double env = std::sin(std::numbers::pi * t / 0.2);
        s[i] = static_cast<float>(band * env * env);
    }
    return finish(s, 0.5);
}

std::vector<float> SoundSynth::thud()
{
    std::vector<float> s = glide(0.16, 110, 45, 22);
    double low = 0;
    // The noise lasts 50 ms of the 160 ms glide, so the index stays inside s, and its gain falls
    // in a straight line to zero.
    for (size_t i = 0; i < samplesFor(0.05); ++i) {
        low += 0.2 * (noise() - low);
        s[i] += static_cast<float>(low * 0.6 * (1 - i / (kRateHz * 0.05)));
    }
    return finish(s, 0.7);
}

std::vector<float> SoundSynth::step(double f)
{
    std::vector<float> s(samplesFor(0.06));
    double low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRateHz;
        // A one-pole low-pass: a larger f lets more treble through as well as raising the pitch
        // below. The coefficient 0.25 * f must stay under 2 or the filter diverges.
        low += 0.25 * f * (noise() - low);
        s[i] = static_cast<float>(low * std::exp(-t * 70));
    }
    mixInto(s, glide(0.05, 180 * f, 120 * f, 60), 0.3);
    return finish(s, 0.35);
}

std::vector<float> SoundSynth::hit()
{
    std::vector<float> s(samplesFor(0.03));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = noise() * static_cast<float>(1 - i / (kRateHz * 0.03));
    // Mixing this in lengthens the 30 ms noise burst to 180 ms, so the noise is heard just at the
    // impact.
    mixInto(s, glide(0.18, 330, 110, 18, 0.4), 0.9);
    mixInto(s, glide(0.06, 1760, 1320, 40, 0.8), 0.3);
    return finish(s, 0.85);
}

std::vector<float> SoundSynth::arpeggio()
{
    std::vector<float> s;
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    // Notes start 70 ms apart and overlap. The last one rings longer with a slower decay, so the
    // whole lasts 0.71 s.
    for (int k = 0; k < 4; ++k)
        mixInto(s, glide(k == 3 ? 0.5 : 0.2, notes[k], notes[k], k == 3 ? 6 : 14, 0.5), 0.5, samplesFor(0.07 * k));
    return finish(s, 0.6);
}

std::vector<float> SoundSynth::boom()
{
    std::vector<float> s = glide(0.8, 80, 32, 5);
    double low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRateHz;
        low += 0.03 * (noise() - low);
        // The factor 4 makes up for the level lost in so low a filter.
        s[i] += static_cast<float>(low * 4 * std::exp(-t * 6));
    }
    return finish(s, 0.8);
}

std::vector<float> SoundSynth::bonk(double f)
{
    std::vector<float> s = glide(0.14, 320 * f, 190 * f, 28, 0.2);
    for (size_t i = 0; i < samplesFor(0.004); ++i)
        s[i] += noise() * 0.4f;
    return finish(s, 0.6);
}

std::vector<float> SoundSynth::wind()
{
    // A seamless two-second loop: the noise is filtered twice round the buffer so the filter's state at the
    // loop point matches its start, and the slow swell has a period that divides the length.
    const size_t n = samplesFor(2.0);
    // The noise is stored because both passes must filter the same samples; fresh noise in the
    // second pass would break the match at the loop point.
    std::vector<float> src(n), s(n);
    for (float& v : src)
        v = noise();
    double low = 0, low2 = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            low += 0.02 * (src[i] - low);
            low2 += 0.02 * (low - low2);
            s[i] = static_cast<float>(low2);
        }
    // Two full swells between half and full level fit the buffer.
    for (size_t i = 0; i < n; ++i)
        s[i] *= static_cast<float>(0.75 + 0.25 * std::sin(2 * std::numbers::pi * 2 * i / static_cast<double>(n)));
    // No fades here: they would drop the level to zero at each turn of the loop.
    return finish(s, 0.5, false);
}

std::vector<float> SoundSynth::ting()
{
    std::vector<float> s;
    // Two pure sines start together, and the higher one is quieter and shorter.
    mixInto(s, glide(0.35, 2637, 2637, 12), 0.6);
    mixInto(s, glide(0.25, 3951, 3951, 18), 0.3);
    return finish(s, 0.45);
}

std::vector<float> SoundSynth::boing()
{
    std::vector<float> s(samplesFor(0.4));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = i / kRateHz;
        // The pitch rises from 180 to 440 Hz with a wobble of 40 Hz either way, 14 times a second.
        const double f = 180 + 260 * (t / 0.4) + 40 * std::sin(2 * std::numbers::pi * 14 * t);
        phase += 2 * std::numbers::pi * f / kRateHz;
        s[i] = static_cast<float>(std::sin(phase) * std::exp(-t * 6));
    }
    return finish(s, 0.6);
}

} // namespace artgen
