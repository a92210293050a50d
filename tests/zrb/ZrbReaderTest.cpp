// ZrbReader: header checks, reads at the edges of the data, the string table, and broken files.
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/scene/ZrbScene.h"
#include "kestrum/io/zrb/shape/ZrbCircle.h"
#include "kestrum/io/zrb/shape/ZrbPoint.h"
#include "kestrum/zrb/ZrbError.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/runtime/DynamicJson.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <functional>

namespace kestrum {
namespace {

// Hand-made bytes: big-endian integers appended one after another.
struct Bytes {
    // Grows by appending; its size is also the address of the next value, which tests use to find
    // where a list starts.
    std::vector<uint8_t> data;
    // Works on the unsigned bits, high byte first with shifts of 24, 16, 8 and 0, so negative
    // values keep their pattern. Returning the object lets calls be chained.
    Bytes& i32(int32_t value)
    {
        auto bits = static_cast<uint32_t>(value);
        for (int shift = 24; shift >= 0; shift -= 8) {
            data.push_back(static_cast<uint8_t>(bits >> shift));
        }
        return *this;
    }
    Bytes& u8(uint8_t value)
    {
        data.push_back(value);
        return *this;
    }
    // Overwrites four bytes in place and does not grow the data, so at + 3 must already lie inside
    // it.
    void put(std::size_t at, int32_t value)
    {
        auto bits = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            data[at + i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
        }
    }
};

// A header with a string table right after it (no strings) and the given root.
Bytes header(int32_t rootType, int32_t rootPayload, int32_t version = 1, int32_t hash = Typedefs::HASH)
{
    Bytes bytes;
    // The fields sit at fixed addresses: version 0, hash 4, type table 8, string table 12, root
    // typecode 16 and root payload 20. The string count of zero at 24 ends the header at 28 bytes,
    // and the tests below use that 28 as the address of whatever they append.
    bytes.i32(version).i32(hash).i32(0).i32(24).i32(rootType).i32(rootPayload).i32(0);
    return bytes;
}

// Holds one of each thing the broken-file cases damage: a name in the string table, a list of
// three integers, and a region whose shape is a typed record.
std::vector<uint8_t> validScene()
{
    ZrbWriter writer(Typedefs::get());
    writer.setRoot(rt::parseJson(R"({"$type": "ZrbScene", "name": "A", "atlasMembers": [1, 2, 3],
        "regions": [{"name": "r", "shape": {"$type": "ZrbCircle", "radius": 2}}]})"));
    return writer.finish();
}

TEST(ZrbReader, ReadsAtTheEdgesOfTheData)
{
    ZrbReader reader(Typedefs::get(), false, false);
    // Typecode 4 with payload 0 is a null root, so these tests can add raw bytes without
    // describing a record.
    Bytes bytes = header(4, 0);
    // The bool lands at 28, the float 0x3F800000 (1.0) at 29 and two loose bytes at 33, so the
    // data is 35 bytes long. The bool is stored as 2 to show that true is not limited to 1.
    bytes.u8(2).u8(0x3F).u8(0x80).u8(0).u8(0).u8(0xAB).u8(0xCD);
    int32_t size = static_cast<int32_t>(bytes.data.size());
    reader.readData(bytes.data);
    EXPECT_TRUE(reader.getRoot().isNull());
    EXPECT_TRUE(reader.readBool(28));
    EXPECT_FALSE(reader.readBool(size));
    EXPECT_FALSE(reader.readBool(-1));
    EXPECT_EQ(reader.readFloat(29), 1.0);
    // A value straddling the end keeps its existing bytes as the high part; one before the start as the low.
    EXPECT_EQ(static_cast<uint32_t>(reader.readInt(size - 2)), 0xABCD0000u);
    EXPECT_EQ(static_cast<uint32_t>(reader.readInt(size - 3)), 0x00ABCD00u);
    EXPECT_EQ(static_cast<uint32_t>(reader.readInt(size - 4)), 0x0000ABCDu);
    // The bytes before the start count as zero, and the one real byte is the high byte of the
    // version, also zero.
    EXPECT_EQ(reader.readInt(-3), 0x000000);
    EXPECT_EQ(reader.readInt(-1), 0x000000);
    // An unaligned read inside the header: bytes 1 to 3 are the rest of version 1, and byte 4 is
    // the top byte of the hash, 0x57.
    EXPECT_EQ(reader.readInt(1), 0x00000157);
    EXPECT_EQ(reader.readInt(-4), 0);
    // Adding 3 to this address overflows a 32-bit int, so the bounds check must not compute the
    // end that way.
    EXPECT_EQ(reader.readInt(INT32_MAX), 0);
    EXPECT_EQ(reader.readInt(INT32_MIN), 0);
    // A view of a record that runs past the end reads each field as the store does.
    ZrbPoint point(&reader);
    // At 29 the x is the stored 1.0, while y starts at 33 and has just two bytes left, the same as
    // readFloat on that address.
    point.setAddress(size - 6);
    EXPECT_EQ(point.getX(), 1.0);
    EXPECT_EQ(point.getY(), reader.readFloat(size - 2));
    // Here x lies wholly before the data and y starts at address 0, so the view must check its
    // fields separately.
    point.setAddress(-4);
    EXPECT_EQ(point.getX(), 0.0);
    EXPECT_EQ(point.getY(), reader.readFloat(0));
}

// A record checked whole when its view is pointed at it is read in place; the last records of a list whose
// stored elements are smaller than the view's run past the end of the data, and are read field by field, or
// in a walk over the list from the zeros the reader keeps past its data: the same either way.
TEST(ZrbReader, RecordsOfAListRunningPastTheEndReadTheirMissingFieldsAsZero)
{
    // A throwaway reader that serves to look up the position of ZrbPoint in the type table, which
    // is the number a list header stores for its element type.
    ZrbReader types(Typedefs::get(), false, false);
    types.readData(header(4, 0).data);
    const auto& table = types.getTypeTable();
    const auto point = std::find(table.begin(), table.end(), &ZrbPoint::recordType()) - table.begin();
    // A failed search gives the end, whose index equals the table size; such a list header would
    // name no type.
    ASSERT_LT(point, static_cast<std::ptrdiff_t>(table.size()));
    Bytes bytes = header(4, 0);
    const int32_t list = static_cast<int32_t>(bytes.data.size());
    // The header announces two points of 8 bytes, and four floats follow. The list is read as
    // circles of 12 bytes, but the step between elements stays the stored 8, so neighbours
    // overlap.
    bytes.i32(2).i32(static_cast<int32_t>(point));
    for (float value : {1.0f, 2.0f, 3.0f, 4.0f}) {
        bytes.i32(std::bit_cast<int32_t>(value));
    }
    bytes.data.shrink_to_fit(); // nothing readable past the end
    ZrbReader reader(Typedefs::get(), false, false);
    reader.readData(bytes.data);
    ZrbRecordList<ZrbCircle> circles(&reader);
    circles.setAddress(list);
    ASSERT_EQ(circles.length(), 2);
    ZrbCircle& first = circles.getNextObject();
    EXPECT_EQ(first.getPosition().getY(), 2.0);
    // The first circle's radius is really the x of the second point, since its third float lies 8
    // bytes into the list's elements.
    EXPECT_EQ(first.getRadius(), 3.0);
    ZrbCircle& second = circles.getNextObject();
    EXPECT_EQ(second.getPosition().getX(), 3.0);
    EXPECT_EQ(second.getPosition().getY(), 4.0);
    // The second circle covers the last two floats, 3 and 4; its radius would start exactly at the
    // end of the data.
    EXPECT_EQ(second.getRadius(), 0.0);
    std::vector<std::array<double, 3>> walked;
    for (ZrbCircle& circle : circles) {
        // Copies the numbers out during the walk, for comparison with the element-by-element reads
        // above.
        walked.push_back({circle.getPosition().getX(), circle.getPosition().getY(), circle.getRadius()});
    }
    EXPECT_EQ(walked, (std::vector<std::array<double, 3>>{{1, 2, 3}, {3, 4, 0}}));
}

// A walk checks its list once and then reads the records with no check: new bytes given to the reader in the
// middle of it (shorter ones, so the rest of the list lies past their end) read as zeros, never as freed
// memory, and a list read after them is checked against them.
TEST(ZrbReader, NewBytesInTheMiddleOfAWalkReadAsZeros)
{
    auto points = [] {
        ZrbWriter writer(Typedefs::get());
        writer.setRoot(rt::parseJson(R"({"$list": "ZrbPoint", "items": [{"x": 1, "y": 2}, {"x": 3, "y": 4},
            {"x": 5, "y": 6}]})"));
        return writer.finish();
    };
    // Bytes from a file and bytes handed over reach the reader by different calls, so the
    // replacement in the middle of the walk is tried after both.
    for (bool fromFile : {false, true}) {
        ZrbReader reader(Typedefs::get(), false, false);
        const std::string path = testing::TempDir() + "/walk-points.zrb";
        if (fromFile) {
            std::vector<uint8_t> bytes = points();
            std::FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
            reader.readFile(path);
        } else {
            reader.readData(points());
        }
        ZrbRecordList<ZrbPoint> list(&reader);
        // The root payload at byte 20 is the address of the list.
        list.setAddress(reader.readInt(20));
        ASSERT_EQ(list.length(), 3);
        std::vector<std::pair<double, double>> walked;
        for (ZrbPoint& point : list) {
            walked.emplace_back(point.getX(), point.getY());
            if (walked.size() == 1) {
                // The new data is 28 bytes. The second point starts at 40 or later, after the
                // 24-byte file header, the 8-byte list header and the first point, so the
                // remaining reads fall past the end.
                std::vector<uint8_t> shorter = header(4, 0).data;
                shorter.shrink_to_fit();
                reader.readData(shorter);
            }
        }
        // The walk still makes three passes, since its length was fixed at the start; the first
        // pair was copied before the bytes changed.
        EXPECT_EQ(walked, (std::vector<std::pair<double, double>>{{1, 2}, {0, 0}, {0, 0}})) << fromFile;
        // Address 28 is the end of the new data, so the 8-byte list header does not fit and
        // pointing the list there throws.
        EXPECT_THROW(list.setAddress(28), ZrbError);
        // On the first pass there is normally no file, which remove reports by its result and not
        // by an exception.
        std::filesystem::remove(path);
    }
}

// A view keeps no bytes of its own: pointed before the reader was given new bytes, it reads the new ones
// (the old are gone), and a record that no longer fits in them is read field by field.
TEST(ZrbReader, AViewPointedBeforeNewBytesReadsTheNewOnes)
{
    // The name is pasted into the JSON as it is, so it must not hold quotes or backslashes. Both
    // scenes set the same fields, which keeps the record at the same address.
    auto scene = [](int width, const char* name) {
        ZrbWriter writer(Typedefs::get());
        writer.setRoot(rt::parseJson(R"({"$type": "ZrbScene", "name": ")" + std::string(name) + R"(", "width": )" +
                                     std::to_string(width) + "}"));
        return writer.finish();
    };
    ZrbReader reader(Typedefs::get(), false, false);
    reader.readData(scene(640, "first"));
    rt::Dynamic root = reader.getRoot();
    // The reference is into the object held by root, so root has to stay alive as long as view is
    // used.
    ZrbScene& view = *root.as<ZrbScene>();
    ASSERT_EQ(view.getWidth(), 640);
    // The view is not pointed again: it keeps its address and looks the width and the name up in
    // the new bytes.
    reader.readData(scene(320, "second"));
    EXPECT_EQ(view.getWidth(), 320);
    EXPECT_EQ(view.getName(), "second");
    std::vector<uint8_t> shorter = header(4, 0).data;
    shorter.shrink_to_fit();
    reader.readData(shorter);
    // The record starts no earlier than 24, where the short data has just the zero string count,
    // so the width reads as 0 whichever of its bytes exist.
    EXPECT_EQ(view.getWidth(), 0);
}

TEST(ZrbReader, MinimalFileWithoutStrings)
{
    Bytes bytes;
    // The string table pointer of 24 equals the size of the data. That is accepted as a file with
    // no table and gives a count of 0, while a pointer beyond the end is rejected in the
    // broken-file cases.
    bytes.i32(1).i32(Typedefs::HASH).i32(0).i32(24).i32(4).i32(0);
    ZrbReader reader(Typedefs::get(), false, true);
    reader.readData(bytes.data);
    EXPECT_TRUE(reader.getRoot().isNull());
    EXPECT_EQ(reader.stringCount(), 0);
}

TEST(ZrbReader, CanReadReportsTheLastFailingCheck)
{
    ZrbReader reader(Typedefs::get(), false, false);
    std::vector<uint8_t> zeros(10, 0);
    // Ten zero bytes fail on length, version and hash together; the hash is checked last, so its
    // message is the one returned.
    EXPECT_EQ(reader.canRead(zeros), "Mismatched typetable");
    // With no bytes at all the later checks do not replace the message.
    EXPECT_EQ(reader.canRead(std::span<const uint8_t>()), "Missing header");
    Bytes short10;
    // Version and hash are right here, so the missing length is the one failure left to report.
    short10.i32(1).i32(Typedefs::HASH).u8(0).u8(0);
    EXPECT_EQ(reader.canRead(short10.data), "Missing header");
    EXPECT_EQ(reader.canRead(header(4, 0, 2).data), "Mismatched version -- 2");
    EXPECT_EQ(reader.canRead(header(4, 0, 2, 5).data), "Mismatched typetable");
    EXPECT_EQ(reader.canRead(header(4, 0).data), std::nullopt);
    // With the second argument true the file must carry its own type table, and this header's
    // pointer to it is 0.
    ZrbReader stored(Typedefs::get(), true, false);
    EXPECT_EQ(stored.canRead(header(4, 0).data), "Missing required type information");
}

TEST(ZrbReader, WritesAndAllocationsFail)
{
    ZrbReader reader(Typedefs::get(), false, true);
    reader.readData(validScene());
    // The first five calls write to the reader directly, the last two through a scene view and its
    // list. They must fail with the same text, so a view does not get around the reader's refusal.
    const std::function<void()> calls[] = {
        [&] { reader.writeInt(0, 1); },
        [&] { reader.writeBool(0, true); },
        [&] { reader.writeFloat(0, 1); },
        [&] { reader.writeString(0, "a"); },
        [&] { reader.writeTypecode(0, ZrbTypes::INTEGER); },
        [&] {
            // Each lambda fetches its own root and keeps it in a local, so the view lives until
            // the write has been tried.
            rt::Dynamic root = reader.getRoot();
            root.as<ZrbScene>()->setWidth(3);
        },
        [&] {
            rt::Dynamic root = reader.getRoot();
            root.as<ZrbScene>()->getAtlasMembers().writeInt(3);
        },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const rt::TextError& error) {
            EXPECT_STREQ(error.what(), "Can't write on an ZRB reader");
        }
    }
    rt::Dynamic root = reader.getRoot();
    auto* scene = root.as<ZrbScene>();
    auto& members = scene->getAtlasMembers();
    // The list keeps a position that moves as elements are read or written. A refused write must
    // leave it where it was, or the next access would skip an element.
    int32_t before = members.getElementAddress();
    EXPECT_THROW(members.writeInt(3), rt::TextError);
    EXPECT_EQ(members.getElementAddress(), before);
    try {
        scene->allocateNew();
        ADD_FAILURE() << "no failure";
    } catch (const rt::TextError& error) {
        EXPECT_STREQ(error.what(), "Can't allocate on an ZRB reader");
    }
    try {
        // Creating a list has its own message, different from that of a plain allocation.
        scene->createAtlasMembers(3);
        ADD_FAILURE() << "no failure";
    } catch (const rt::TextError& error) {
        EXPECT_STREQ(error.what(), "Can't allocate new objects when reading");
    }
    // The refused call must not have replaced the stored list address, so the three original
    // members are still found.
    EXPECT_EQ(scene->getAtlasMembers().length(), 3);
}

TEST(ZrbReader, RootIsANewViewOnEveryCall)
{
    ZrbReader reader(Typedefs::get(), false, false);
    reader.readData(validScene());
    rt::Dynamic first = reader.getRoot();
    rt::Dynamic second = reader.getRoot();
    ASSERT_NE(first.as<ZrbScene>(), nullptr);
    // Two views with one address: pointing one of them elsewhere leaves the other in place.
    EXPECT_NE(first.as<ZrbScene>(), second.as<ZrbScene>());
    EXPECT_EQ(first.as<ZrbScene>()->getAddress(), second.as<ZrbScene>()->getAddress());
    EXPECT_EQ(first.as<ZrbScene>()->getName(), "A");
    // Equal data pointers show that the text is held once, by the reader, and not copied into each
    // view.
    EXPECT_EQ(first.as<ZrbScene>()->getName().data(), second.as<ZrbScene>()->getName().data());
}

TEST(ZrbReader, BrokenFilesStopWithTheirMessage)
{
    std::vector<uint8_t> scene = validScene();
    // Starts from a fresh copy of the valid scene each time, so a case has exactly one damaged
    // value.
    auto patched = [&](std::size_t at, int32_t value) {
        Bytes bytes{scene};
        bytes.put(at, value);
        return bytes.data;
    };
    // Touches the name, the integer list and the region's shape, because a damaged value there
    // shows up when it is read and not when the data is taken.
    auto walk = [](ZrbReader& reader) {
        rt::Dynamic root = reader.getRoot();
        auto* view = root.as<ZrbScene>();
        (void)view->getName();
        (void)view->getAtlasMembers();
        (void)view->getRegions().getNextObject().getShape();
    };
    // Reads the low two bytes of the root payload at 20 to 23, which is enough while the scene
    // lies below address 65536.
    int32_t sceneAt = Bytes{scene}.data[23] | (Bytes{scene}.data[22] << 8);
    // Adds the field's offset within the record to the address of the scene, giving the byte to
    // patch or read.
    auto sceneInt = [&](const char* field) {
        return static_cast<std::size_t>(sceneAt + ZrbScene::recordType().findField(field)->address);
    };
    // Follows the big-endian address stored in the field to the list header, whose first four
    // bytes are the count.
    int32_t membersAt = 0;
    for (int i = 0; i < 4; ++i) {
        membersAt = (membersAt << 8) | scene[sceneInt("atlasMembers") + i];
    }
    // The string table pointer sits at byte 12; the table begins with its count, followed by 4
    // bytes for each entry.
    int32_t tableAt = 0;
    for (int i = 0; i < 4; ++i) {
        tableAt = (tableAt << 8) | scene[12 + i];
    }
    // Six bytes of the table remain: the whole count and half of the first entry. The count can be
    // read, but the entries it promises do not fit.
    std::vector<uint8_t> truncated(scene.begin(), scene.begin() + (tableAt + 6));
    // The header still points at the table, but the table itself is gone, so this fails before its
    // count is read.
    std::vector<uint8_t> half(scene.begin(), scene.begin() + static_cast<std::ptrdiff_t>(scene.size() / 2));
    // Keeps 60 bytes, too few for the 113-byte scene record. The string table pointer is then set
    // to 24, inside the data; left alone, it would fail the table check first and the record would
    // not be reached.
    std::vector<uint8_t> cutRecord(scene.begin(), scene.begin() + 60);
    cutRecord[12] = cutRecord[13] = cutRecord[14] = 0;
    cutRecord[15] = 24;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    // The expected texts are built from the addresses found above, so they follow the writer's
    // layout. The huge count needs 64-bit sizes: 2147483647 * 4 = 8589934588 would wrap in 32 bits
    // and could pass for a small list. Addresses near the top of the range test the same for
    // address plus 8. Typecode 55 is the first one past a table of 55 types, numbered from 0.
    const Case cases[] = {
        {"bad version", header(4, 0, 2).data, "Can't read zrb. Wrong version."},
        {"wrong fingerprint", header(4, 0, 1, 0).data, "Can't read zrb. Wrong typedef info."},
        {"truncated in the string table", truncated,
         "Can't read zrb. String table of " + std::to_string(scene[tableAt + 3]) + " entries at address " +
             std::to_string(tableAt + 4) + " (" + std::to_string(4 * scene[tableAt + 3]) +
             " bytes) lies outside the data (" + std::to_string(tableAt + 6) + " bytes)."},
        {"cut in half", half,
         "Can't read zrb. The string table at address " + std::to_string(tableAt) + " lies past the end of the data (" +
             std::to_string(half.size()) + " bytes): the file is cut short."},
        {"a root record past the end", header(27, 1000).data,
         "Can't read zrb. ZrbScene record at address 1000 (113 bytes) lies outside the data (28 bytes)."},
        {"a root record cut short", cutRecord,
         "Can't read zrb. ZrbScene record at address " + std::to_string(sceneAt) +
             " (113 bytes) lies outside the data (60 bytes)."},
        {"a huge count", patched(membersAt, 0x7FFFFFFF),
         "Can't read zrb. List of 2147483647 integer elements at address " + std::to_string(membersAt + 8) +
             " (8589934588 bytes) lies outside the data (" + std::to_string(scene.size()) + " bytes)."},
        {"a negative count", patched(membersAt, -3),
         "Can't read zrb. List at address " + std::to_string(membersAt) + " has a negative count (-3)."},
        {"a list address past the end", patched(sceneInt("atlasMembers"), 1 << 30),
         "Can't read zrb. List header at address 1073741824 (8 bytes) lies outside the data (" +
             std::to_string(scene.size()) + " bytes)."},
        {"a list address at the top of the range", patched(sceneInt("atlasMembers"), 0x7FFFFFFF),
         "Can't read zrb. List header at address 2147483647 (8 bytes) lies outside the data (" +
             std::to_string(scene.size()) + " bytes)."},
        {"a list header the end of the data cuts", patched(sceneInt("atlasMembers"), int32_t(scene.size()) - 4),
         "Can't read zrb. List header at address " + std::to_string(scene.size() - 4) +
             " (8 bytes) lies outside the data (" + std::to_string(scene.size()) + " bytes)."},
        {"a list header at the end of the data", patched(sceneInt("atlasMembers"), int32_t(scene.size())),
         "Can't read zrb. List header at address " + std::to_string(scene.size()) +
             " (8 bytes) lies outside the data (" + std::to_string(scene.size()) + " bytes)."},
        {"a bad string index", patched(sceneInt("name"), 99),
         "Can't read zrb. String index 99 at address " + std::to_string(sceneInt("name")) +
             " is not in the string table (3 entries)."},
        {"a bad typecode", patched(20 - 4, 55),
         "Can't read zrb. Typecode 55 at address 16 is not in the type table (55 types)."},
        {"a dynamic of dynamic", patched(16, 5), "Can't create an instance of type dynamic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZrbReader reader(Typedefs::get(), false, true);
        try {
            reader.readData(c.bytes, "broken.zrb");
            // Header and string table faults stop readData above, while record, list and typecode
            // faults come up here, so both calls share one try block.
            walk(reader);
            ADD_FAILURE() << "no failure";
        } catch (const ZrbError& error) {
            // The message is kept apart from the file name; what() joins the two, with the name in
            // brackets.
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.file(), "broken.zrb");
            EXPECT_EQ(std::string(error.what()), c.message + " (broken.zrb)");
        } catch (const rt::TextError& error) {
            // Errors that carry no file name are compared by their text alone.
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// The bytes a reader serves are the ones it took last, whether read from a file or handed over, and a
// header check of other bytes in between leaves them in place.
TEST(ZrbReader, ReadsServeTheLastFileOrBytesTaken)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time from sharing the file.
    const fs::path file = fs::temp_directory_path() / ("tovrin-zrbreader-" + std::to_string(::getpid()) + ".zrb");
    {
        ZrbWriter writer(Typedefs::get());
        writer.setRoot(rt::parseJson(R"({"$type": "ZrbScene", "name": "From the file", "atlasMembers": [7]})"));
        writer.saveFile(file.string());
    }
    // Returns a copy of the name, since the root view is released when the lambda ends.
    auto sceneName = [](ZrbReader& reader) {
        rt::Dynamic root = reader.getRoot();
        auto* scene = root.as<ZrbScene>();
        return scene ? std::string(scene->getName()) : std::string("(no scene)");
    };
    ZrbReader reader(Typedefs::get(), false, true);
    reader.readFile(file.string());
    EXPECT_EQ(reader.byteSize(), fs::file_size(file));
    EXPECT_EQ(sceneName(reader), "From the file");
    // The rejected bytes have another version, so the reader would lose its scene if a check
    // stored what it was given.
    EXPECT_EQ(reader.canRead(header(4, 0, 2).data), "Mismatched version -- 2");
    EXPECT_EQ(sceneName(reader), "From the file");
    rt::Dynamic root = reader.getRoot();
    ASSERT_NE(root.as<ZrbScene>(), nullptr);
    // The scene from the file has the single member 7, while the handed-over one has three, which
    // tells the two sources apart beyond the name.
    EXPECT_EQ(root.as<ZrbScene>()->getAtlasMembers().readInt(), 7);

    reader.readData(validScene(), "handed.zrb");
    EXPECT_EQ(sceneName(reader), "A");
    EXPECT_EQ(reader.canRead(header(4, 0, 2).data), "Mismatched version -- 2");
    EXPECT_EQ(sceneName(reader), "A");
    // Going back to the file must replace the handed-over bytes and the reader's name as well.
    reader.readFile(file.string());
    EXPECT_EQ(sceneName(reader), "From the file");
    EXPECT_EQ(reader.name(), file.string());
    fs::remove(file);
}

TEST(ZrbReader, MissingFileNamesThePath)
{
    ZrbReader reader(Typedefs::get(), false, true);
    try {
        reader.readFile("/nonexistent/scene-9.zrb");
        FAIL() << "no failure";
    } catch (const ZrbError& error) {
        // The path is available from the error on its own, without searching the message for it.
        EXPECT_EQ(error.file(), "/nonexistent/scene-9.zrb");
    }
    // A file that can't be opened throws here too; the returned text is kept for files whose
    // header was read and refused.
    EXPECT_THROW((void)reader.canReadFile("/nonexistent/scene-9.zrb"), ZrbError);
}

} // namespace
} // namespace kestrum
