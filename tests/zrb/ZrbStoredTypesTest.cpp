// Stored type information: a file's own type table, substitute types, and moving compiled offsets.
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/shape/ZrbPoint.h"
#include "kestrum/zrb/ZrbError.h"
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "kestrum/zrb/header/ZrbFieldInfo.h"
#include "kestrum/zrb/header/ZrbTypeInfo.h"
#include "kestrum/zrb/reflect/SubstituteType.h"
#include "platform/runtime/DynamicJson.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kestrum {
namespace {

std::vector<uint8_t> fileWithTypes()
{
    ZrbWriter writer(Typedefs::get());
    writer.setRoot(rt::parseJson(R"({"$list": "ZrbPoint", "items": [{"x": 1, "y": 2}]})"));
    return writer.finish(true);
}

TEST(ZrbStoredTypes, TypeTableComesFromTheFile)
{
    ZrbReader reader(Typedefs::get(), true, false);
    reader.readData(fileWithTypes());
    const auto& table = reader.getTypeTable();
    ASSERT_EQ(table.size(), 55u);
    EXPECT_EQ(table[0], &ZrbTypes::BOOLEAN);
    EXPECT_EQ(table[5], &ZrbTypes::DYNAMIC);
    auto* circle = dynamic_cast<const SubstituteType*>(table[42]);
    ASSERT_NE(circle, nullptr);
    EXPECT_NE(static_cast<const ZrbType*>(circle), Typedefs::get().getTypes()[42]);
    EXPECT_EQ(circle->getName(), "ZrbCircle");
    EXPECT_EQ(circle->getSize(), 12);
    ASSERT_NE(circle->getParent(), nullptr);
    EXPECT_EQ(circle->getParent()->getName(), "ZrbShape");
    ASSERT_EQ(circle->getFields().size(), 2u);
    EXPECT_EQ(circle->getFields()[0]->type, table[40]);
    auto& radius = static_cast<const SubstituteField&>(*circle->getFields()[1]);
    EXPECT_EQ(radius.type, &ZrbTypes::FLOAT);
    EXPECT_EQ(radius.toString(), "ZrbField [name=radius, typeName=float, address=8]");
    EXPECT_TRUE(dynamic_cast<const SubstituteType*>(table[41])->getFields().empty());

    // Lists step by the stored sizes; records of substitute types make no views.
    rt::Dynamic root;
    try {
        root = reader.getRoot();
        FAIL() << "no failure";
    } catch (const rt::TextError& error) {
        EXPECT_STREQ(error.what(), "Can't create an instance of type ZrbPoint");
    }
}

// Moving a compiled layout lasts for the rest of the process: the test runs in a child process, so that the
// other tests keep the compiled layout.
void moveCompiledOffsets()
{
    std::vector<uint8_t> bytes = fileWithTypes();
    // Swap the stored offsets of ZrbPoint's x and y.
    ZrbReader plain(Typedefs::get(), false, false);
    plain.readData(bytes);
    int32_t table = plain.header().getTypeTablePointer();
    ZrbTypeInfo info(&plain);
    info.setAddress(plain.readInt(table + 4 + 4 * 40));
    ASSERT_EQ(info.getName(), "ZrbPoint");
    int32_t fields = info.getFieldsPointer();
    ZrbFieldInfo x(&plain);
    x.setAddress(fields + 4);
    ASSERT_EQ(x.getName(), "x");
    bytes[x.getAddress() + 11] = 4;
    bytes[x.getAddress() + 12 + 11] = 0;

    // A view pointed before the layout moves reads at the moved offsets all the same, and so does the
    // element view a walk left before it moved.
    ZrbPoint early(&plain);
    early.setAddress(plain.readInt(20) + 8);
    ASSERT_EQ(early.getX(), 1);
    int32_t list = plain.readInt(20);
    ZrbRecordList<ZrbPoint> points(&plain);
    points.setAddress(list);
    ZrbPoint* walked = nullptr;
    for (ZrbPoint& record : points) {
        ASSERT_EQ(record.getX(), 1);
        walked = &record;
    }
    ASSERT_NE(walked, nullptr);

    ZrbReader stored(Typedefs::get(), true, false);
    stored.readData(bytes);
    ComposedType& point = ZrbPoint::recordType();
    plain.reconfigureComposition(point);
    EXPECT_EQ(point.findField("x")->address, 0);
    EXPECT_FALSE(ComposedType::compiledLayoutMoved());
    stored.reconfigureComposition(point);
    EXPECT_EQ(point.findField("x")->address, 4);
    EXPECT_EQ(point.findField("y")->address, 0);

    ZrbPoint view(&plain);
    view.setAddress(list + 8);
    EXPECT_EQ(view.getX(), 2);
    EXPECT_EQ(view.getY(), 1);
    EXPECT_EQ(early.getX(), 2);
    EXPECT_EQ(walked->getX(), 2);
    // The cursor's own walk reads the moved offsets; a walk by range, which reads the compiled layout only,
    // refuses to start.
    points.setAddress(list);
    EXPECT_EQ(points.getNextObject().getX(), 2);
    try {
        for (ZrbPoint& record : points) {
            ADD_FAILURE() << "walked a record at " << record.getAddress();
        }
        ADD_FAILURE() << "no failure";
    } catch (const ZrbError& error) {
        EXPECT_EQ(error.message(), "Can't read zrb. A walk over ZrbPoint records reads their compiled layout, which "
                                   "stored type information has moved: walk the list with getNextObject.");
    }
    // Back at the compiled offsets, views read them from the descriptors.
    const_cast<ZrbField*>(point.findField("x"))->address = 0;
    const_cast<ZrbField*>(point.findField("y"))->address = 4;
    EXPECT_EQ(view.getX(), 1);
}

TEST(ZrbStoredTypes, ReconfigureMovesCompiledOffsets)
{
    EXPECT_EXIT(
        {
            moveCompiledOffsets();
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ZrbStoredTypes, MalformedTypeTablesStopTheLoad)
{
    ZrbWriter writer(Typedefs::get());
    std::vector<uint8_t> bytes = writer.finish();
    ZrbReader reader(Typedefs::get(), true, false);
    try {
        reader.readData(bytes, "types.zrb");
        FAIL() << "no failure";
    } catch (const ZrbError& error) {
        EXPECT_EQ(error.message(), "Can't read zrb. Missing required type information.");
    }
    // A type named as its own parent.
    std::vector<uint8_t> cyclic = fileWithTypes();
    ZrbReader plain(Typedefs::get(), false, false);
    plain.readData(cyclic);
    int32_t shape = plain.readInt(plain.header().getTypeTablePointer() + 4 + 4 * 41);
    std::copy(cyclic.begin() + shape, cyclic.begin() + shape + 4, cyclic.begin() + shape + 4);
    try {
        reader.readData(cyclic, "types.zrb");
        FAIL() << "no failure";
    } catch (const ZrbError& error) {
        EXPECT_EQ(error.message(), "Can't read zrb. The stored type ZrbShape is its own ancestor.");
    }
    // A type that holds itself inline: ZrbCircle's position made a ZrbCircle.
    std::vector<uint8_t> nested = fileWithTypes();
    ZrbTypeInfo circle(&plain);
    circle.setAddress(plain.readInt(plain.header().getTypeTablePointer() + 4 + 4 * 42));
    int32_t position = circle.getFieldsPointer() + 4;
    std::copy(nested.begin() + circle.getAddress(), nested.begin() + circle.getAddress() + 4,
              nested.begin() + position + 4);
    try {
        reader.readData(nested, "types.zrb");
        FAIL() << "no failure";
    } catch (const ZrbError& error) {
        EXPECT_EQ(error.message(), "Can't read zrb. The stored type ZrbCircle contains itself.");
    }
    // A type of a negative size: a list of its records would be walked backwards.
    std::vector<uint8_t> negative = fileWithTypes();
    for (int i = 0; i < 4; ++i) {
        negative[circle.getAddress() + 12 + i] = 0xFF;
    }
    try {
        reader.readData(negative, "types.zrb");
        FAIL() << "no failure";
    } catch (const ZrbError& error) {
        EXPECT_EQ(error.message(), "Can't read zrb. The stored type ZrbCircle has a negative size (-1).");
    }
    std::vector<uint8_t> typed = fileWithTypes();
    int32_t table = (typed[8] << 24) | (typed[9] << 16) | (typed[10] << 8) | typed[11];
    typed[table] = 0x40; // a count of more than a billion entries
    try {
        reader.readData(typed, "types.zrb");
        FAIL() << "no failure";
    } catch (const ZrbError& error) {
        EXPECT_EQ(error.file(), "types.zrb");
        EXPECT_NE(error.message().find("Type table of 1073741879 entries"), std::string::npos) << error.message();
    }
}

} // namespace
} // namespace kestrum
