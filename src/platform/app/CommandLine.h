// The program's flags, for people and for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::app {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;         ///< SDL's offscreen video and OpenAL's null output.
    int64_t frames = -1;           ///< Quit after this many frames; -1 runs until the window closes.
    int32_t frameMs = 0;           ///< Fixed simulated frame time in ms; 0 uses real time.
    std::string screenshot;        ///< Write the last frame to this PNG file.
    std::string root;              ///< Where assets and configuration are read; empty: the executable's folder.
    std::string input;             ///< Scripted input events by frame.
    std::optional<uint32_t> seed;  ///< Seed of the random numbers.

    /// Parses `args` (without the program name). Returns the error text for a bad flag, or nullopt.
    [[nodiscard]] std::optional<std::string> parse(const std::vector<std::string>& args);

    /// The usage text for --help.
    static std::string usage();
};

} // namespace kestrum::app
