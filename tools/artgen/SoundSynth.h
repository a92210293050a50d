// SoundSynth: synthesises the game's sound effects and the ball's tone as mono samples.
// Lifetime: holds only a seeded noise generator; every call returns a fresh sample buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

class SoundSynth {
public:
    static constexpr int kRate = 44100; // samples per second of every sound

    // Makes the sound named by recipe ("name" or "name:factor", factor scaling its pitch).
    // Returns an empty buffer for an unknown recipe.
    std::vector<float> make(const std::string& recipe);
    // Recipe names this synthesiser knows.
    static const std::vector<std::string>& recipes();

private:
    float noise();
    std::vector<float> tone();
    std::vector<float> coin(double f);
    std::vector<float> clink(double f);
    std::vector<float> swing();
    std::vector<float> thud();
    std::vector<float> step(double f);
    std::vector<float> hit();
    std::vector<float> arpeggio();
    std::vector<float> boom();
    std::vector<float> bonk(double f);
    std::vector<float> wind();
    std::vector<float> ting();
    std::vector<float> boing();

    uint32_t seed_ = 0x1234567u;
};

} // namespace artgen
