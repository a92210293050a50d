// Whole-file reads stop at their size limit, for files that say their size and for devices that never end, and
// never wait for a pipe that no one writes to.
#include "platform/runtime/FileIO.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Runs both readFile overloads, one filling a string and one filling bytes, over the same table of
// paths and limits, then tries a path that cannot be opened and a FIFO. Temporary names carry the
// process ID, so test processes running side by side do not share them.
TEST(FileIO, WholeFileReadsStopAtTheirLimit)
{
    const fs::path file = fs::temp_directory_path() / ("tovrin-fileio-" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary) << std::string(1000, 'x');
    // The limit is inclusive: 1000 bytes pass at 1000 and are refused at 999.
    struct Case {
        std::string path;
        size_t limit;
        bool read;
    } cases[] = {
        {file.string(), 1000, true},
        {file.string(), 999, false},
        {"/dev/zero", 1 << 20, false},
        {"/dev/null", 10, true},
    };
    for (const Case& c : cases) {
        std::string text = "untouched";
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_EQ(kestrum::rt::readFile(c.path, text, &error, c.limit), c.read) << c.path << " " << c.limit;
        EXPECT_EQ(kestrum::rt::readFile(c.path, bytes, nullptr, c.limit), c.read) << c.path;
        if (c.read) {
            EXPECT_EQ(text.size(), c.path == file.string() ? 1000u : 0u);
        } else {
            EXPECT_EQ(text, "untouched") << "a refused read leaves the output alone";
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
            EXPECT_NE(error.find("larger than"), std::string::npos) << error;
        }
    }
    std::string text;
    std::string error;
    // A regular file cannot have children, so this open fails whatever else the temp directory
    // holds.
    EXPECT_FALSE(kestrum::rt::readFile((file / "nope").string(), text, &error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    fs::remove(file);
}

TEST(FileIO, APipeWithNoWriterReadsAsEmpty)
{
    const fs::path fifo = fs::temp_directory_path() / ("tovrin-fifo-" + std::to_string(::getpid()));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string text = "untouched";
    // A plain blocking open of a FIFO waits for a writer, so a reader that opened it that way
    // would hang here rather than fail.
    EXPECT_TRUE(kestrum::rt::readFile(fifo.string(), text));
    EXPECT_EQ(text, "");
    fs::remove(fifo);
}
