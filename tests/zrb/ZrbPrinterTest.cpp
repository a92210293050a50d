// ZrbPrinter: the text form zrbdump shows, and its guards against shared and runaway structures.
#include "kestrum/zrb/ZrbPrinter.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/zrb/ZrbError.h"
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/runtime/DynamicJson.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace kestrum {
namespace {

// Runs the same path for each test: the bytes move into a reader, which is checked by readData
// before the printer walks it. Failures from either step pass through to the caller.
std::string print(std::vector<uint8_t> bytes)
{
    ZrbReader reader(Typedefs::get(), false, true);
    reader.readData(std::move(bytes), "printed.zrb");
    std::ostringstream out;
    ZrbPrinter(reader, out).printFile();
    return out.str();
}

TEST(ZrbPrinter, PrintsEveryFieldByName)
{
    ZrbWriter writer(Typedefs::get());
    writer.setRoot(rt::parseJson(R"({"$type": "ZrbCircle", "position": {"x": 1.5, "y": -2}, "radius": 4})"));
    // The circle starts right after the 24-byte header and takes three 4-byte floats, which puts
    // the string table at 24 + 12 = 36.
    EXPECT_EQ(print(writer.finish()), "version: 1\n"
                                      "typeTableHash: 1466594936\n"
                                      "typeTablePointer: 0 (55 types)\n"
                                      "stringTablePointer: 36 (0 strings)\n"
                                      "root: ZrbCircle @24\n"
                                      "  position: ZrbPoint\n"
                                      "    x: 1.5\n"
                                      "    y: -2\n"
                                      "  radius: 4\n");
}

TEST(ZrbPrinter, SharedStructuresArePrintedOnce)
{
    ZrbWriter writer(Typedefs::get());
    int32_t circle = writer.writeRecord("ZrbCircle", rt::parseJson(R"({"radius": 1})"));
    // Eight bytes of list header, count and element type, then two elements of eight bytes: a
    // typecode and an address.
    int32_t list = writer.allocate(8 + 16);
    writer.writeInt(list, 2);
    writer.writeTypecode(list + 4, ZrbTypes::DYNAMIC);
    for (int i = 0; i < 2; ++i) {
        writer.writeInt(list + 8 + 8 * i, 42);
        // Both elements get the same address, which is what makes the record shared.
        writer.writeInt(list + 12 + 8 * i, circle);
    }
    // The root's typecode and payload live at bytes 16 and 20 of the header. They are filled in by
    // hand because setRoot would write a structure of its own.
    writer.writeInt(16, 4);
    writer.writeInt(20, list);
    std::string text = print(writer.finish());
    // The first visit prints the fields; the second prints the address and a note in their place.
    EXPECT_NE(text.find("[0] ZrbCircle @24\n    position: ZrbPoint\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[1] ZrbCircle @24 (printed above)\n"), std::string::npos) << text;
}

TEST(ZrbPrinter, RunawayNestingIsRejected)
{
    // Each dynamic list holds the next one: deeper than any real file.
    ZrbWriter writer(Typedefs::get());
    rt::Dynamic value = 1;
    // Wraps the value once per pass, five levels beyond the limit, so the guard must stop the
    // descent.
    for (int i = 0; i < ZrbPrinter::maxDepth + 5; ++i) {
        value = rt::Dynamic::list({value});
    }
    writer.setRoot(value);
    try {
        print(writer.finish());
        FAIL() << "no failure";
    } catch (const ZrbError& error) {
        EXPECT_EQ(error.message(), "Can't read zrb. Records and lists nest deeper than 64 levels.");
    }
}

TEST(ZrbPrinter, DumpToolExitsNonZeroOnABadFile)
{
    const std::string buildDir = tovrin::test::buildDir().string();
    std::string bad = buildDir + "/zrbdump-bad.zrb";
    std::string good = buildDir + "/zrbdump-good.zrb";
    {
        ZrbWriter writer(Typedefs::get());
        writer.setRoot(rt::parseJson(R"({"$type": "ZrbSceneHeader", "id": 3, "name": "Menu"})"));
        writer.saveFile(good);
        std::vector<uint8_t> bytes = writer.finish();
        // Integers are big-endian, so byte 3 is the low byte of the version, which turns from 1
        // into 2.
        bytes[3] = 2;
        std::FILE* file = std::fopen(bad.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::string tool = buildDir + "/bin/zrbdump";
    // The shell runs the tool, and a status of 0 means it accepted the file.
    EXPECT_EQ(std::system((tool + " " + good + " > /dev/null").c_str()), 0);
    std::string errors = buildDir + "/zrbdump-errors.txt";
    EXPECT_NE(std::system((tool + " " + bad + " 2> " + errors).c_str()), 0);
    std::FILE* file = std::fopen(errors.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Zero-filled and read one byte short, so the text stays terminated however long the output
    // is.
    char text[256] = {};
    std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(text), "zrbdump: " + bad + ": Can't read zrb. Wrong version.\n");
}

} // namespace
} // namespace kestrum
