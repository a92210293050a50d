/*
 * Starts the built executable through the shell, waits for it to end and reads back what it left
 * on disk. The constructor makes a data folder that every play() call hands to the program as
 * XDG_DATA_HOME, so saves persist between runs; log() and savedGame() read from that same folder,
 * and the destructor deletes it. Failures are recorded as non-fatal test failures, so callers
 * still get a value back.
 */
#include "game/ProgramRun.h"

#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/FileIO.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace tovrin::test {

namespace fs = std::filesystem;

ProgramRun::ProgramRun(const std::string& name)
    : dataHome_(fs::temp_directory_path() / ("tovrin-run-" + name + "-" + std::to_string(::getpid())))
{
    // Clears leftovers if an earlier process had the same name and process id.
    fs::remove_all(dataHome_);
    fs::create_directories(dataHome_);
}

ProgramRun::~ProgramRun()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dataHome_, ec);
}

ProgramRun::Shot ProgramRun::play(const std::string& script, int frames)
{
    Shot shot;
    // Numbered files keep an earlier run's screenshot from passing as this one's.
    const int run = runs_++;
    const fs::path input = dataHome_ / ("input-" + std::to_string(run) + ".txt");
    const fs::path png = dataHome_ / ("shot-" + std::to_string(run) + ".png");
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the program starts.
    std::ofstream(input) << script;
    const std::string command = "XDG_DATA_HOME=\"" + dataHome_.string() + "\" \"" + std::string(TOVRIN_EXE) +
                                "\" --headless --seed 7 --frame-ms 16 --frames " + std::to_string(frames) +
                                " --input \"" + input.string() + "\" --screenshot \"" + png.string() + "\" > \"" +
                                (dataHome_ / "log.txt").string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    // Anything but a normal exit becomes -1, which also fails the check below.
    shot.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_EQ(shot.exitCode, 0) << command;
    if (!readPng(png.string(), shot.pixels, shot.width, shot.height)) {
        shot.pixels.clear();
        shot.width = shot.height = 0;
        ADD_FAILURE() << "no readable screenshot at " << png;
    }
    return shot;
}

std::string ProgramRun::script(const std::string& name)
{
    std::string text;
    EXPECT_TRUE(kestrum::rt::readFile(std::string(TOVRIN_SOURCE) + "/tests/game/scripts/" + name, text)) << name;
    return text;
}

std::string ProgramRun::log() const
{
    std::string text;
    return kestrum::rt::readFile((dataHome_ / "log.txt").string(), text) ? text : std::string();
}

kestrum::rt::Dynamic ProgramRun::savedGame() const
{
    std::string text;
    const fs::path file = saveFolder() / "mySave.json";
    return fs::exists(file) && kestrum::rt::readFile(file.string(), text) ? kestrum::rt::parseJson(text)
                                                                          : kestrum::rt::Dynamic();
}

} // namespace tovrin::test
