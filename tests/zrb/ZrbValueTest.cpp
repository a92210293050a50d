// Dynamic values read where they lie: the same checks and results as the decoded Dynamic, with lists and
// record views made only when asked for.
#include "kestrum/zrb/ZrbValue.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/shape/ZrbCircle.h"
#include "kestrum/io/zrb/shape/ZrbPolygon.h"
#include "kestrum/zrb/ZrbDynamicHelper.h"
#include "kestrum/zrb/ZrbError.h"
#include "kestrum/zrb/ZrbIntList.h"
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/runtime/TextError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrum {
namespace {

// Eight dynamic values in a row at `at`: 7, 2.5, true, "text", null, a circle of radius 4, a list of the
// integers 1 and 2, and a float too large for an integer.
class ZrbValues : public testing::Test {
protected:
    // Each slot is eight bytes, a typecode followed by a four-byte payload. The circle and the
    // list must exist in the writer before their slots are written, because a slot stores their
    // address rather than their contents.
    void SetUp() override
    {
        ZrbWriter writer(Typedefs::get());
        at = writer.allocate(8 * 8);
        ZrbCircle circle(&writer);
        circle.allocateNew();
        circle.setRadius(4);
        ZrbIntList list(&writer);
        list.allocateNew(2);
        list.writeInt(1);
        list.writeInt(2);
        const rt::Dynamic values[] = {7, 2.5, true, "text", {}, rt::Dynamic(&circle), rt::Dynamic(&list), 3e10};
        for (int i = 0; i < 8; ++i) {
            ZrbDynamicHelper::writeDynamic(writer, at + 8 * i, values[i]);
        }
        // An address handed out by the writer stays valid in the finished bytes, so the tests can
        // compare the reader's views with circleAt after the writer is gone.
        circleAt = circle.getAddress();
        reader.readData(writer.finish(), "values.zrb");
    }
    // Returns a new value on each call, so two calls with the same index share no cached view; a
    // test that relies on the cache must hold on to one result.
    ZrbValue value(int index) { return ZrbValue(reader, at + 8 * index); }

    ZrbReader reader{Typedefs::get(), false, false};
    int32_t at = 0;
    int32_t circleAt = 0;
};

TEST_F(ZrbValues, ConvertLikeTheDecodedDynamic)
{
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ZrbValue lazy = value(i);
        rt::Dynamic decoded = ZrbDynamicHelper::readDynamic(reader, at + 8 * i);
        EXPECT_EQ(lazy.isNull(), decoded.isNull());
        EXPECT_EQ(lazy.isBool(), decoded.isBool());
        EXPECT_EQ(lazy.isInt(), decoded.isInt());
        EXPECT_EQ(lazy.isFloat(), decoded.isFloat());
        EXPECT_EQ(lazy.isString(), decoded.isString());
        EXPECT_EQ(lazy.isObject(), decoded.isObject());
        EXPECT_EQ(lazy.toInt(), decoded.toInt());
        EXPECT_EQ(lazy.toFloat(), decoded.toFloat());
        EXPECT_EQ(lazy.toBool(), decoded.toBool());
        // The circle and the list are left out of the equality and text checks, since the two
        // sides each make their own view of them.
        if (!decoded.isObject()) {
            EXPECT_TRUE(lazy == decoded);
            EXPECT_EQ(lazy.toString(), decoded.toString());
        }
    }
    EXPECT_EQ(value(3).asString(), "text");
    // 3e10 is above 2147483647, the largest int32_t, and the conversion clamps to that limit
    // instead of wrapping.
    EXPECT_EQ(value(7).toInt(), std::numeric_limits<int32_t>::max());
    rt::Dynamic converted = value(0);
    EXPECT_EQ(converted, rt::Dynamic(7));
    try {
        (void)value(0).asString();
        FAIL() << "no failure";
    } catch (const rt::TextError& error) {
        EXPECT_STREQ(error.what(), "Invalid Cast");
    }
}

TEST_F(ZrbValues, ViewsAndCursorsAreMadeOnRequestAndKept)
{
    ZrbValue number = value(0);
    EXPECT_EQ(number.object(), nullptr);
    EXPECT_EQ(number.as<ZrbCircle>(), nullptr);
    EXPECT_EQ(value(4).object(), nullptr);
    EXPECT_TRUE(value(4).toDynamic().isNull());

    ZrbValue shape = value(5);
    EXPECT_EQ(&shape.zrbType(), &ZrbCircle::recordType());
    ZrbCircle* circle = shape.as<ZrbCircle>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->getAddress(), circleAt);
    EXPECT_EQ(circle->getRadius(), 4);
    // The first request made the view and the value keeps it, so asking again gives the same
    // pointer. Converting to Dynamic hands out that same view, while another ZrbValue over slot 5
    // makes its own.
    EXPECT_EQ(shape.as<ZrbCircle>(), circle);
    rt::Dynamic shared = shape;
    EXPECT_EQ(shared.as<ZrbCircle>(), circle);
    EXPECT_NE(value(5).as<ZrbCircle>(), circle);

    // The temporary value dies at the end of this statement, so the Dynamic alone must keep the
    // list cursor alive for the checks below.
    rt::Dynamic listValue = value(6);
    auto* list = listValue.as<ZrbIntList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->length(), 2);
}

TEST_F(ZrbValues, ViewAsRepointsTheCallersViewOfAMatchingType)
{
    ZrbCircle circle(&reader);
    EXPECT_EQ(value(5).viewAs(circle), &circle);
    EXPECT_EQ(circle.getAddress(), circleAt);
    EXPECT_EQ(circle.getRadius(), 4);
    // A view of a base type accepts the circle record too, so the match goes by ancestry and not
    // by exact type.
    ZrbShape shape(&reader);
    EXPECT_EQ(value(5).viewAs(shape), &shape);
    EXPECT_EQ(shape.getAddress(), circleAt);

    // A value of another kind or type, or a view on another store, leaves the view where it was.
    ZrbPolygon polygon(&reader);
    ZrbWriter other(Typedefs::get());
    ZrbCircle elsewhere(&other);
    for (int i : {0, 3, 4, 6}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(value(i).viewAs(circle), nullptr);
    }
    EXPECT_EQ(value(5).viewAs(polygon), nullptr);
    EXPECT_EQ(value(5).viewAs(elsewhere), nullptr);
    EXPECT_EQ(circle.getAddress(), circleAt);
    EXPECT_EQ(polygon.getAddress(), 0);
    EXPECT_EQ(elsewhere.getAddress(), 0);
}

TEST(ZrbValue, BadValuesFailWhereTheyAreRead)
{
    ZrbWriter writer(Typedefs::get());
    int32_t at = writer.allocate(5 * 8);
    ZrbDynamicHelper::writeDynamic(writer, at, "a");
    writer.writeInt(at + 8, 99); // typecode
    writer.writeTypecode(at + 16, ZrbCircle::recordType());
    writer.writeInt(at + 20, 1 << 20); // record address
    writer.writeTypecode(at + 24, ZrbTypes::LIST);
    writer.writeInt(at + 28, 1 << 24); // a list header past the end
    writer.writeTypecode(at + 32, ZrbTypes::DYNAMIC);
    writer.writeInt(at + 36, at); // a "record" of a type that has no view
    std::vector<uint8_t> bytes = writer.finish();
    // The payload is stored with its high byte first, so byte 7 of the slot is the low byte of the
    // string index. Patching it after finish turns a valid index into 9, which the reader can't
    // resolve.
    bytes[at + 7] = 9; // the string index
    ZrbReader reader(Typedefs::get(), false, false);
    reader.readData(bytes, "bad.zrb");
    const std::pair<int32_t, const char*> cases[] = {
        {at, "String index 9"},
        {at + 8, "Typecode 99"},
        {at + 16, "ZrbCircle record at address 1048576"},
        {at + 24, "List header at address"},
    };
    for (const auto& [address, start] : cases) {
        SCOPED_TRACE(start);
        try {
            // Construction alone must throw: the typecode, string index, record address and list
            // header are checked before any accessor is called.
            ZrbValue value(reader, address);
            ADD_FAILURE() << "no failure";
        } catch (const ZrbError& error) {
            EXPECT_EQ(error.message().rfind(std::string("Can't read zrb. ") + start, 0), 0u) << error.message();
        }
    }
    // This slot gets through the constructor, as its typecode is known and its address lies inside
    // the data. Only making the view fails, and with a TextError rather than a ZrbError.
    ZrbValue unviewable(reader, at + 32);
    try {
        (void)unviewable.object();
        FAIL() << "no failure";
    } catch (const rt::TextError& error) {
        EXPECT_STREQ(error.what(), "Can't create an instance of type dynamic");
    }
}

} // namespace
} // namespace kestrum
