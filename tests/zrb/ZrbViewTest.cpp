// Record views, list cursors and dynamic values: re-pointing instead of copying, and the tagged values.
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/actortype/ZrbActorType.h"
#include "kestrum/io/zrb/game/ZrbCollisionShape.h"
#include "kestrum/io/zrb/shape/ZrbCircle.h"
#include "kestrum/io/zrb/shape/ZrbPolygon.h"
#include "kestrum/io/zrb/snippet/ZrbAttribute.h"
#include "kestrum/zrb/ZrbError.h"
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/zrb/ZrbTypes.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/TextError.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// The bytes are written afresh for each test, and addresses collects where the five records lie,
// in list order: circles at 0 and 1, polygons at 2 and 3, the actor type at 4.
class ZrbViews : public testing::Test {
protected:
    // Two circles, two polygons (3 and 1 points), and an actor type with two snippets, as a dynamic list.
    void SetUp() override
    {
        ZrbWriter writer(Typedefs::get());
        writer.setRoot(rt::parseJson(R"([
            {"$type": "ZrbCircle", "position": {"x": 10, "y": 20}, "radius": 5},
            {"$type": "ZrbCircle", "position": {"x": 30, "y": 40}, "radius": 6},
            {"$type": "ZrbPolygon", "points": [{"x": 1, "y": 1}, {"x": 2, "y": 2}, {"x": 3, "y": 3}]},
            {"$type": "ZrbPolygon", "points": [{"x": 9, "y": 9}]},
            {"$type": "ZrbActorType", "snippets": [{"id": 1, "enabled": true}, {"id": 2}]}
        ])"));
        reader.readData(writer.finish(), "views.zrb");
        // root owns the list cursor that list refers to, so it has to outlive the loop.
        rt::Dynamic root = reader.getRoot();
        auto& list = *root.as<ZrbDynamicList>();
        for (int i = 0; i < list.length(); ++i) {
            // The element address must be taken before readObject, which steps the cursor on. The
            // word at offset 4 of a dynamic element is the address of its record.
            int32_t at = list.getElementAddress();
            addresses.push_back(reader.readInt(at + 4));
            list.readObject();
        }
    }

    ZrbReader reader{Typedefs::get(), false, false};
    std::vector<int32_t> addresses;
};

TEST_F(ZrbViews, InlineRecordsAreOneMemberViewRepointed)
{
    ZrbCircle circle(&reader);
    circle.setAddress(addresses[0]);
    ZrbPoint& position = circle.getPosition();
    EXPECT_EQ(&circle.getPosition(), &position);
    EXPECT_EQ(position.getY(), 20);
    EXPECT_EQ(circle.getRadius(), 5);
    circle.setAddress(addresses[1]);
    EXPECT_EQ(position.getY(), 20); // not re-pointed until the getter runs again
    circle.getPosition();
    EXPECT_EQ(position.getY(), 40);
    EXPECT_EQ(position.getAddress(), addresses[1]);
    EXPECT_EQ(circle.toString(), "ZrbCircle");
}

TEST_F(ZrbViews, ListGettersRestartTheirOneCursor)
{
    ZrbPolygon polygon(&reader);
    polygon.setAddress(addresses[2]);
    auto& points = polygon.getPoints();
    ZrbPoint& first = points.getNextObject();
    EXPECT_EQ(first.getX(), 1);
    ZrbPoint& second = points.getNextObject();
    // getNextObject moves one shared view along the list, so the reference taken for the first
    // point now reads the second. Code that needs both points at once has to copy the values out.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.getX(), 2);
    // Calling the getter again rewinds the same cursor, which is why the next point read is the
    // first one, with x 1.
    EXPECT_EQ(&polygon.getPoints(), &points);
    EXPECT_EQ(points.getNextObject().getX(), 1);
    // Pointing the view at another polygon and asking again re-points the walk in progress.
    polygon.setAddress(addresses[3]);
    polygon.getPoints();
    EXPECT_EQ(points.length(), 1);
    EXPECT_EQ(points.getNextObject().getX(), 9);
    // A polygon record holds the list's address in its first word. Past the 8-byte header and the
    // one 8-byte point already read, the cursor stands at list + 16, the end of this list.
    EXPECT_EQ(points.getElementAddress(), reader.readInt(addresses[3]) + 8 + 8);
}

TEST_F(ZrbViews, EmptyListsAndCursorsOfAnotherElementType)
{
    ZrbIntList empty(&reader);
    // Address 0 stands for no list: the cursor answers with zero length and size and a null type
    // instead of taking the start of the file for a list header.
    empty.setAddress(0);
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.getElementSize(), 0);
    EXPECT_EQ(empty.getType(), nullptr);
    // A point cursor over a list of snippets steps by the stored element size (9), not by its view's (8).
    ZrbActorType actorType(&reader);
    actorType.setAddress(addresses[4]);
    int32_t snippets = reader.readInt(addresses[4] + 66);
    ZrbRecordList<ZrbPoint> points(&reader);
    points.setAddress(snippets);
    EXPECT_EQ(points.length(), 2);
    EXPECT_EQ(points.getElementSize(), 9);
    EXPECT_EQ(points.getType(), &ZrbSnippet::recordType());
    points.getNextObject();
    // The second snippet starts 8 + 9 = 17 bytes from the list. A step of 8 would land on the last
    // byte of the first one.
    EXPECT_EQ(points.getNextObject().getAddress(), snippets + 8 + 9);
    auto& real = actorType.getSnippets();
    real.getNextObject();
    EXPECT_EQ(real.getNextObject().getId(), 2);
    auto made = ZrbActorType::new_ZrbActorType_list(&reader);
    auto other = ZrbActorType::new_ZrbActorType_list(&reader);
    EXPECT_NE(made.get(), other.get());
    EXPECT_EQ(made->length(), 0);
    try {
        (void)empty.getZrbType();
        FAIL() << "no failure";
    } catch (const rt::TextError& error) {
        EXPECT_STREQ(error.what(), "Must override getZrbType in ZrbObject subclasses");
    }
}

// A walk over a list on a writing store reads what was written; a list it cannot lie inside what was written
// is refused before anything is read.
TEST(ZrbRecordWalks, OnAWriterTheListMustLieInsideTheData)
{
    ZrbWriter writer(Typedefs::get());
    ZrbPolygon polygon(&writer);
    polygon.allocateNew();
    auto& points = polygon.createPoints(2);
    for (int i = 0; i < 2; ++i) {
        ZrbPoint& point = points.getNextObject();
        point.setX(i + 1);
        point.setY(10 * (i + 1));
    }
    std::vector<std::pair<double, double>> walked;
    // Filling the list left the cursor past its last point, so the getter is called again to walk
    // from the start.
    for (ZrbPoint& point : polygon.getPoints()) {
        walked.emplace_back(point.getX(), point.getY());
    }
    EXPECT_EQ(walked, (std::vector<std::pair<double, double>>{{1, 10}, {2, 20}}));
    // Pointed elsewhere on a writer, the cursor keeps the count it was made with (nothing is read).
    points.setAddress(points.getAddress() + 12);
    // Two points and the header take 8 + 2 * 8 = 24 bytes. Moved on by 12 with the count still 2,
    // the list would end 12 bytes past the data, so begin throws before the first record.
    EXPECT_THROW(points.begin(), ZrbError);
}

TEST_F(ZrbViews, DynamicValuesMakeNewViewsUnlessPooled)
{
    // The root value occupies bytes 16 to 23, typecode then payload, so the word at 20 is the
    // address of the root list. Element i then lies at list + 8 + 8 * i.
    int32_t list = reader.readInt(20);
    int32_t firstElement = list + 8;
    rt::Dynamic a = ZrbDynamicHelper::readDynamic(reader, firstElement);
    rt::Dynamic b = ZrbDynamicHelper::readDynamic(reader, firstElement);
    ASSERT_NE(a.as<ZrbCircle>(), nullptr);
    EXPECT_NE(a.as<ZrbCircle>(), b.as<ZrbCircle>());
    EXPECT_EQ(a.as<ZrbCircle>()->getAddress(), b.as<ZrbCircle>()->getAddress());

    ZrbObjectPool pool = ZrbDynamicHelper::createObjectPool();
    rt::Dynamic c1 = ZrbDynamicHelper::readDynamicUsingPool(reader, firstElement, pool);
    rt::Dynamic p1 = ZrbDynamicHelper::readDynamicUsingPool(reader, firstElement + 16, pool);
    // Element 1 is the second circle. The pool holds one view per type, so this read re-points the
    // view behind c1 as well, and its radius becomes 6.
    rt::Dynamic c2 = ZrbDynamicHelper::readDynamicUsingPool(reader, firstElement + 8, pool);
    EXPECT_EQ(c1.as<ZrbCircle>(), c2.as<ZrbCircle>());
    EXPECT_EQ(c1.as<ZrbCircle>()->getRadius(), 6);
    EXPECT_NE(p1.as<ZrbPolygon>(), nullptr);
    EXPECT_EQ(p1.as<ZrbPolygon>()->getAddress(), addresses[2]);
    EXPECT_EQ(pool.size(), 2u);
}

TEST(ZrbDynamicValues, EncodingOfPlainValues)
{
    ZrbWriter writer(Typedefs::get());
    int32_t at = writer.allocate(5 * 8);
    ZrbDynamicHelper::writeDynamic(writer, at, 3);
    ZrbDynamicHelper::writeDynamic(writer, at + 8, 2.5);
    ZrbDynamicHelper::writeDynamic(writer, at + 16, true);
    ZrbDynamicHelper::writeDynamic(writer, at + 24, "text");
    ZrbDynamicHelper::writeDynamic(writer, at + 32, {});
    // An integer has typecode 1 and a float typecode 2, and both keep their value in the payload
    // itself.
    EXPECT_EQ(writer.readInt(at), 1);
    EXPECT_EQ(writer.readInt(at + 4), 3);
    EXPECT_EQ(writer.readInt(at + 8), 2);
    EXPECT_EQ(writer.readFloat(at + 12), 2.5);
    // Only the first payload byte of a boolean counts.
    writer.writeInt(at + 20, 0x01FFFFFF);
    ZrbReader reader(Typedefs::get(), false, false);
    reader.readData(writer.finish());
    EXPECT_EQ(ZrbDynamicHelper::readDynamic(reader, at), rt::Dynamic(3));
    EXPECT_TRUE(ZrbDynamicHelper::readDynamic(reader, at + 8).isFloat());
    EXPECT_EQ(ZrbDynamicHelper::readDynamic(reader, at + 16), rt::Dynamic(true));
    EXPECT_EQ(ZrbDynamicHelper::readDynamic(reader, at + 24), rt::Dynamic("text"));
    EXPECT_TRUE(ZrbDynamicHelper::readDynamic(reader, at + 32).isNull());
    EXPECT_THROW(ZrbDynamicHelper::writeDynamic(reader, at, 1), rt::TextError);
}

TEST(ZrbDynamicValues, ListsOfListsCannotBeRead)
{
    ZrbWriter writer(Typedefs::get());
    int32_t list = writer.allocate(8);
    // An empty list is enough: the failure comes from making a cursor for the element type list,
    // before any element is read.
    writer.writeInt(list, 0);
    writer.writeTypecode(list + 4, ZrbTypes::LIST);
    writer.writeTypecode(16, ZrbTypes::LIST);
    writer.writeInt(20, list);
    ZrbReader reader(Typedefs::get(), false, false);
    reader.readData(writer.finish());
    try {
        reader.getRoot();
        FAIL() << "no failure";
    } catch (const rt::TextError& error) {
        EXPECT_STREQ(error.what(), "Can't create an instance of type list");
    }
}

} // namespace
} // namespace kestrum
