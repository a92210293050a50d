// The real program run headless from the build folder with scripted input: each run plays a script for a number
// of frames at 16 ms and keeps its last frame; the runs of one ProgramRun share a data folder, so the save
// carries over from one run to the next, as for a player who quits and starts again.
// Lifetime: the data folder lives as long as the ProgramRun.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tovrin::test {

class ProgramRun {
public:
    /// The last frame of a run, straight 0xAARRGGBB, rows top to bottom (empty when the run failed).
    struct Shot {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
        int exitCode = -1;
    };

    explicit ProgramRun(const std::string& name);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    /// The text of the input script tests/game/scripts/`name` (a failed expectation when it cannot be read).
    static std::string script(const std::string& name);

    /// Runs the program for `frames` frames with the input script `script` (the --input format).
    Shot play(const std::string& script, int frames);
    /// What the last run wrote to its standard output and error.
    std::string log() const;
    /// The save "mySave" as the runs left it, or null when there is none.
    kestrum::rt::Dynamic savedGame() const;
    /// The folder the save lives in.
    std::filesystem::path saveFolder() const { return dataHome_ / "tovrin"; }

private:
    std::filesystem::path dataHome_;
    int runs_ = 0;
};

} // namespace tovrin::test
