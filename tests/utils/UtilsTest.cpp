/*
 * Checks the static helpers of Utils by calling them with small hand-worked inputs and comparing
 * the results. Two reflected classes registered at start-up stand in for game objects, so the
 * motion helpers reach x and y by field name and write the new position back into the object
 * passed. Utils also keeps static state such as volume, pan, time and a timing mark, and the clock
 * and asset root are process-wide too. Tests that touch these depend on the order of their calls,
 * and the file test puts the asset root back when it ends.
 */
#include "kestrum/utils/Utils.h"
#include "platform/app/Assets.h"
#include "platform/app/Clock.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/TestSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

using namespace kestrum;
using rt::Dynamic;
using rt::DynamicList;

namespace {

// An object moved through its reflected x and y, as actors and display objects are.
class Mover : public rt::Object {
public:
    // Registered by name below; the motion helpers take a plain object and look the coordinates up
    // by those names.
    double x = 0;
    double y = 0;
};

// An object whose coordinates are untyped and may be null.
class Loose : public rt::Object {
public:
    // Default-constructed as null, which lets a test check that a missing number is read as 0 and
    // then replaced by one.
    Dynamic x;
    Dynamic y;
};

// The initializer runs before main, so the hook is handed over before a test starts. Without these
// field registrations, stepTowards would throw on a Mover just as it does on the plain Object
// below.
const bool testClassesRegistered = tovrin::test::addSetupHook([] {
    rt::ClassBuilder<Mover>("test.utils.Mover").field("x", &Mover::x).field("y", &Mover::y);
    rt::ClassBuilder<Loose>("test.utils.Loose").field("x", &Loose::x).field("y", &Loose::y);
});

Mover at(double x, double y)
{
    Mover m;
    m.x = x;
    m.y = y;
    return m;
}

} // namespace

TEST(UtilsTest, ConstantsAreTheSystemsOwn)
{
    EXPECT_EQ(Utils::INTEGER_MAX, 100000000);
    // The colour is a signed 32-bit value, so opaque black is -16777216; the cast keeps the bit
    // pattern.
    EXPECT_EQ(Utils::blackColor, static_cast<int32_t>(0xFF000000u));
    // Compared exactly, without a tolerance: DEG differs from 180/pi (57.29577951308232) in the
    // twelfth decimal, so replacing the literal with a computed value fails here.
    EXPECT_EQ(Utils::DEG, 57.29577951308402);
    EXPECT_EQ(Utils::RAD, 0.01745329251994278);
    EXPECT_EQ(Utils::NUMBER_MAX_VALUE, 1.79769313486231e+308);
}

TEST(UtilsTest, AnglesAndMotion)
{
    // The angle runs from the first point to the second, in degrees, with positive y at 90. A
    // plain atan2 gives -90 for (0, -1); the expected 270 shows that negative angles are moved up
    // by a full turn.
    EXPECT_NEAR(Utils::angle(0, 0, 0, -1), 270, 1e-9);
    EXPECT_NEAR(Utils::angle(0, 0, -1, 0), 180, 1e-9);
    EXPECT_NEAR(Utils::angle(0, 0, 0, 1), 90, 1e-9);
    EXPECT_EQ(Utils::angle(3, 3, 3, 3), 0);
    EXPECT_EQ(Utils::angle(0, 0, 1, 0), 0);

    Mover m;
    // Places the object at distance 2 from (10, 10): x = 10 + 2 * cos 90 = 10 and y = 10 + 2 * sin
    // 90 = 12.
    Utils::angleXY(m, 90, 2, 10, 10);
    EXPECT_NEAR(m.x, 10, 1e-9);
    EXPECT_NEAR(m.y, 12, 1e-9);

    Mover centre = at(0, 0);
    Mover orbit = at(10, 0);
    // By default the angle is added to the current one: (10, 0) lies at 0 degrees, so it moves to
    // 90 degrees at the same radius of 10.
    Utils::rotateAround(orbit, centre, 90);
    EXPECT_NEAR(orbit.x, 0, 1e-9);
    EXPECT_NEAR(orbit.y, 10, 1e-9);
    // With false the angle is absolute. Orbit is at 90 degrees now, so a relative turn would end
    // at 270, which is (0, -10), instead of (-10, 0).
    Utils::rotateAround(orbit, centre, 180, false);
    EXPECT_NEAR(orbit.x, -10, 1e-9);
    EXPECT_NEAR(orbit.y, 0, 1e-9);

    Mover anchor = at(0, 0);
    Mover far = at(30, 40);
    // The offset (30, 40) has length 50 and is scaled by 5 / 50, giving (3, 4).
    Utils::anchorTo(far, anchor, 5);
    EXPECT_NEAR(far.x, 3, 1e-9);
    EXPECT_NEAR(far.y, 4, 1e-9);
    Mover near = at(1, 1);
    Utils::anchorTo(near, anchor, 5);
    EXPECT_EQ(near.x, 1) << "within distance: unchanged";

    Mover walker = at(0, 0);
    // The target is 10 away, so a step of 5 covers half of the offset (6, 8). The next call has 5
    // left and a step of 50, and lands exactly on the target.
    Utils::stepTowards(walker, 6, 8, 5);
    EXPECT_NEAR(walker.x, 3, 1e-9);
    EXPECT_NEAR(walker.y, 4, 1e-9);
    Utils::stepTowards(walker, 6, 8, 50);
    EXPECT_EQ(walker.x, 6) << "no overshoot";
    EXPECT_EQ(walker.y, 8);

    Mover still = at(2, 2);
    // The limit of -1 matters: a distance of 0 is greater than -1, so a test for being within the
    // limit does not catch this case, and normalising the offset would compute 0 / 0 and store
    // NaN.
    Utils::stepTowards(still, 2, 2, -1);
    Utils::anchorTo(still, still, -1);
    EXPECT_EQ(still.x, 2) << "a zero offset never divides by zero";
    EXPECT_EQ(still.y, 2);

    Loose loose; // null coordinates read as 0
    Utils::stepTowards(loose, 0, 10, 1);
    EXPECT_DOUBLE_EQ(loose.y.toFloat(), 1);
    rt::Object plain;
    EXPECT_THROW(Utils::stepTowards(plain, 1, 1), rt::TextError) << "no x field";

    EXPECT_EQ(Utils::approach(0, 10, 3), 3);
    // 9 + 3 would pass the target, so the result stops at 10; the same holds downwards, where 1 -
    // 3 stops at 0.
    EXPECT_EQ(Utils::approach(9, 10, 3), 10);
    EXPECT_EQ(Utils::approach(10, 0, 3), 7);
    EXPECT_EQ(Utils::approach(1, 0, 3), 0);
    EXPECT_EQ(Utils::sign(-0.1), -1);
    EXPECT_EQ(Utils::sign(5), 1);
    EXPECT_EQ(Utils::sign(0), 0);
    // NaN is neither above nor below zero, so it falls through to 0.
    EXPECT_EQ(Utils::sign(std::nan("")), 0);
}

TEST(UtilsTest, Distances)
{
    EXPECT_EQ(Utils::distance(3, 4), 5);
    EXPECT_EQ(Utils::distanceSquared(1, 1, 4, 5), 25);
    // The eight numbers are x, y, width and height of the first rectangle, then of the second.
    struct Rects {
        double r[8];
        double expected;
    };
    // When the spans overlap on one axis, the distance is the gap on the other: for the rectangle
    // above, 20 - (0 + 3) = 17. Gaps on both axes combine by Pythagoras, so 3 and 4 give 5.
    const Rects cases[] = {
        {{0, 0, 10, 10, 10, 0, 10, 10}, 0}, // touching along an edge
        {{0, 0, 10, 10, 13, 14, 5, 5}, 5},  // corner gap 3, 4
        {{0, 0, 10, 10, 5, 5, 10, 10}, 0},  // overlapping
        {{0, 0, 10, 10, 2, 15, 3, 3}, 5},   // below
        {{0, 20, 10, 10, 2, 0, 3, 3}, 17},  // above
        {{30, 0, 10, 10, 0, 2, 5, 3}, 25},  // to the left
    };
    for (const Rects& c : cases) {
        const double* r = c.r;
        EXPECT_DOUBLE_EQ(Utils::distanceRects(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]), c.expected);
    }
    // The point comes first, then the rectangle. Edges count as inside, and the last case measures
    // to the corner: (13, 14) is 3 and 4 away from (10, 10).
    EXPECT_EQ(Utils::distanceRectPoint(10, 5, 0, 0, 10, 10), 0) << "on the edge";
    EXPECT_EQ(Utils::distanceRectPoint(5, 5, 0, 0, 10, 10), 0);
    EXPECT_EQ(Utils::distanceRectPoint(5, 13, 0, 0, 10, 10), 3);
    EXPECT_EQ(Utils::distanceRectPoint(5, -2, 0, 0, 10, 10), 2);
    EXPECT_EQ(Utils::distanceRectPoint(-3, 5, 0, 0, 10, 10), 3);
    EXPECT_EQ(Utils::distanceRectPoint(13, 14, 0, 0, 10, 10), 5);
}

TEST(UtilsTest, ClampLerpAndScale)
{
    // The two bounds may come in either order. NaN passes through unchanged instead of becoming a
    // bound.
    EXPECT_EQ(Utils::clamp(5, 10, 0), 5);
    EXPECT_EQ(Utils::clamp(15, 10, 0), 10);
    EXPECT_EQ(Utils::clamp(-1, 0, 10), 0);
    EXPECT_TRUE(std::isnan(Utils::clamp(std::nan(""), 0, 1)));
    EXPECT_EQ(Utils::lerp(2, 4, 0.5), 3);
    EXPECT_EQ(Utils::lerp(2, 4), 4);
    EXPECT_EQ(Utils::lerp(2, 4, 2), 6) << "not clamped";
    // Maps 5 from 0..10 to 100..200: 100 + 0.5 * 100 = 150. An input of 20 is twice the source
    // range and gives 300, which scaleClamp cuts to 200.
    EXPECT_EQ(Utils::scale(5, 0, 10, 100, 200), 150);
    EXPECT_EQ(Utils::scale(20, 0, 10, 100, 200), 300);
    // A source range of zero width is not guarded: 1 / 0 gives infinity here, and 0 / 0 gives a
    // NaN that scaleClamp does not replace.
    EXPECT_TRUE(std::isinf(Utils::scale(1, 0, 0, 0, 1)));
    EXPECT_EQ(Utils::scaleClamp(20, 0, 10, 100, 200), 200);
    EXPECT_EQ(Utils::scaleClamp(20, 0, 10, 200, 100), 100);
    EXPECT_TRUE(std::isnan(Utils::scaleClamp(0, 0, 0, 0, 1)));

    Mover m = at(-5, 50);
    // The padding of 2 narrows the rectangle on each side, so x is kept within 2..98 and y within
    // 2..38.
    Utils::clampInRect(m, 0, 0, 100, 40, 2);
    EXPECT_EQ(m.x, 2);
    EXPECT_EQ(m.y, 38);
}

TEST(UtilsTest, ColourHelpersKeep32BitSemantics)
{
    int32_t black = static_cast<int32_t>(0xFF000000u), white = -1;
    // The change of a channel is cut towards zero and then added to the start. Up from 0 it is
    // 127.5, cut to 127 (0x7F); down from 255 it is -127.5, cut to -127, which leaves 128 (0x80).
    // The two directions therefore differ by one.
    EXPECT_EQ(Utils::colorLerp(black, white, 0.5), static_cast<int32_t>(0xFF7F7F7Fu));
    EXPECT_EQ(Utils::colorLerp(white, black, 0.5), static_cast<int32_t>(0xFF808080u));
    EXPECT_EQ(Utils::colorLerp(black, white, 0), black);
    EXPECT_EQ(Utils::colorLerp(black, white, -3), black);
    EXPECT_EQ(Utils::colorLerp(black, white, 7), white);
    EXPECT_EQ(Utils::colorLerp(black, white, std::nan("")), black) << "a NaN fraction changes no channel";

    EXPECT_EQ(Utils::getColorRGB(0x12, 0x34, 0x56), 0x123456);
    // Channels are shifted into place without masking: 256 << 16 is 0x1000000, one bit above the
    // red byte.
    EXPECT_EQ(Utils::getColorRGB(256, 0, 0), 0x1000000) << "spills into the next byte";
    EXPECT_EQ(Utils::getColorRGB(255 << 8, 0, 0), static_cast<int32_t>(0xFF000000u)) << "wraps at 32 bits";
    EXPECT_EQ(Utils::getColorRGB(), 0);
    EXPECT_EQ(Utils::getRed(black | 0xAB0000), 0xAB);
    EXPECT_EQ(Utils::getGreen(0x00CD00), 0xCD);
    // The colour -1 has all bits set, so the channel must be masked out for the result to be 255
    // and not negative.
    EXPECT_EQ(Utils::getBlue(-1), 255);

    // A negative colour gets 0x1000000 added, which carries a full alpha byte from 0xFF over to
    // 0x00. A colour that is not negative is returned as it is.
    EXPECT_EQ(Utils::convertColor(static_cast<int32_t>(0xFF123456u)), 0x123456);
    EXPECT_EQ(Utils::convertColor(0x00123456), 0x123456);
    EXPECT_EQ(Utils::convertColor(static_cast<int32_t>(0x80123456u)), static_cast<int32_t>(0x81123456u))
        << "a negative colour without full alpha stays negative";
    EXPECT_EQ(Utils::convertColor(INT32_MIN), INT32_MIN + 0x1000000);
}

TEST(UtilsTest, ListSearchesUseDynamicEquality)
{
    DynamicList list = {Dynamic(1), Dynamic("a"), Dynamic(2.0), Dynamic(1), Dynamic()};
    EXPECT_EQ(Utils::indexOf(list, Dynamic(1.0)), 0) << "int 1 equals double 1.0; first index wins";
    EXPECT_EQ(Utils::indexOf(list, Dynamic(2)), 2);
    EXPECT_EQ(Utils::indexOf(list, Dynamic("a")), 1);
    EXPECT_EQ(Utils::indexOf(list, Dynamic()), 4);
    EXPECT_EQ(Utils::indexOf(list, Dynamic("b")), -1);
    EXPECT_EQ(Utils::indexOf(DynamicList{}, Dynamic(1)), -1);
    EXPECT_TRUE(Utils::contains(&list, Dynamic(1)));
    // The null entry does not equal false, so absent values and false stay distinct in a search.
    EXPECT_FALSE(Utils::contains(&list, Dynamic(false)));
    // The cast selects the raw pointer overload; a null list of either kind contains nothing.
    EXPECT_FALSE(Utils::contains(static_cast<DynamicList*>(nullptr), Dynamic(1)));
    EXPECT_FALSE(Utils::contains(rt::ListPtr(), Dynamic(1)));

    auto fn = rt::Function::make([](rt::Args) { return Dynamic(); });
    DynamicList listeners = {Dynamic(fn)};
    EXPECT_EQ(Utils::indexOf(listeners, Dynamic(fn)), 0) << "functions by identity";
    EXPECT_EQ(Utils::indexOf(listeners, Dynamic(rt::Function::make([](rt::Args) { return Dynamic(); }))), -1);

    DynamicList numbers = {Dynamic(1), Dynamic(2), Dynamic(1.0), Dynamic(3)};
    // Removes each equal entry, not just the first, so both the int 1 and the double 1.0 go.
    Utils::removeValueFromArray(numbers, Dynamic(1));
    EXPECT_EQ(numbers, (DynamicList{Dynamic(2), Dynamic(3)}));
    Utils::clear(numbers);
    EXPECT_TRUE(numbers.empty());
}

TEST(UtilsTest, NextPrevAndSwap)
{
    Dynamic a("a"), b("b"), c("c"), absent("z");
    DynamicList list = {a, b, c};
    struct Case {
        bool next;
        Dynamic current;
        bool loop;
        Dynamic expected;
    };
    // An absent value acts like index -1. Next then gives index 0, which is a; prev gives -2,
    // which wraps to 1 (b) in a list of three when looping and is held at 0 (a) otherwise.
    const Case cases[] = {
        {true, c, true, a},       {true, c, false, c},       {true, a, false, b},  {true, absent, true, a},
        {true, absent, false, a}, {false, a, true, c},       {false, a, false, a}, {false, c, false, b},
        {false, absent, true, b}, {false, absent, false, a},
    };
    for (const Case& t : cases) {
        Dynamic got = t.next ? Utils::next(list, t.current, t.loop) : Utils::prev(list, t.current, t.loop);
        EXPECT_EQ(got, t.expected) << (t.next ? "next " : "prev ") << t.current.toString() << " loop " << t.loop;
    }
    DynamicList empty;
    EXPECT_TRUE(Utils::next(empty, a).isNull());
    EXPECT_TRUE(Utils::prev(empty, a, false).isNull());
    DynamicList single = {a};
    // In a list of one, -2 plus the length is still -1, so adding the length once is not enough to
    // wrap this.
    EXPECT_EQ(Utils::prev(single, absent), a);
    EXPECT_EQ(Utils::next(single, a), a);

    // Returns whichever of the last two arguments the first does not equal; the comparison is the
    // dynamic one, so 1.0 matches 1.
    EXPECT_EQ(Utils::swap(a, a, b), b);
    EXPECT_EQ(Utils::swap(b, a, b), a);
    EXPECT_EQ(Utils::swap(Dynamic(1.0), Dynamic(1), Dynamic(2)), Dynamic(2));
}

TEST(UtilsTest, FramesCountBothWaysAndStayFinite)
{
    using V = std::vector<int32_t>;
    // Both ends are included and the direction follows from their order. The third argument is the
    // number of values skipped, so 1 means steps of 2; from 1 to 6 the next value after 5 would be
    // 7, and the end is left out.
    EXPECT_EQ(Utils::frames(5, 1), (V{5, 4, 3, 2, 1}));
    EXPECT_EQ(Utils::frames(1, 5, 1), (V{1, 3, 5}));
    EXPECT_EQ(Utils::frames(1, 6, 1), (V{1, 3, 5}));
    EXPECT_EQ(Utils::frames(3, 3), (V{3}));
    EXPECT_EQ(Utils::frames(-2, 2, 3), (V{-2, 2}));
    EXPECT_EQ(Utils::frames(1, 3, -1), (V{1, 2, 3})) << "a zero step would never end; it counts as 1";
    EXPECT_EQ(Utils::frames(1, 3, -5), (V{1, 2, 3}));
    EXPECT_EQ(Utils::frames(INT32_MAX - 1, INT32_MAX), (V{INT32_MAX - 1, INT32_MAX})) << "no overflow at the end";
    EXPECT_EQ(Utils::frames(INT32_MIN + 1, INT32_MIN), (V{INT32_MIN + 1, INT32_MIN}));
    // The step is 2147483648, one more than a 32-bit int holds; if it wrapped to a negative
    // number, the count would run the wrong way.
    EXPECT_EQ(Utils::frames(0, INT32_MAX, INT32_MAX), (V{0})) << "the skip + 1 step does not wrap";
}

TEST(UtilsTest, ConversionsAndCopies)
{
    EXPECT_TRUE(Utils::toBoolean(Dynamic("true")));
    EXPECT_TRUE(Utils::toBoolean(Dynamic(true)));
    EXPECT_FALSE(Utils::toBoolean(Dynamic("TRUE")));
    EXPECT_FALSE(Utils::toBoolean(Dynamic(1)));
    EXPECT_FALSE(Utils::toBoolean(Dynamic()));

    Dynamic inner = Dynamic::list({Dynamic(1)});
    Dynamic original = Dynamic::map();
    original.asMap()->set("list", inner);
    Dynamic copy = Utils::clone(original);
    // Changes the nested list after the copy was made; a copy that reused the list would show two
    // entries.
    inner.asList()->push_back(Dynamic(2));
    EXPECT_EQ(copy.asMap()->find("list")->asList()->size(), 1u) << "the copy shares nothing";
}

TEST(UtilsTest, MapHelpers)
{
    rt::DynamicStringMap map;
    EXPECT_EQ(Utils::mapCount(map), 0);
    EXPECT_FALSE(Utils::mapContainsValue(map, Dynamic()));
    EXPECT_TRUE(Utils::mapToList(map, "keys")->empty());
    Dynamic shared = Dynamic::list();
    map.set("b", Dynamic(2));
    map.set("a", Dynamic("x"));
    map.set("c", shared);
    EXPECT_EQ(Utils::mapCount(map), 3);
    EXPECT_TRUE(Utils::mapContainsValue(map, Dynamic(2.0)));
    EXPECT_FALSE(Utils::mapContainsValue(map, Dynamic("2")));
    // Keys and values come out in insertion order (b, a, c), not sorted.
    EXPECT_EQ(*Utils::mapToList(map, "keys"), (DynamicList{Dynamic("b"), Dynamic("a"), Dynamic("c")}));
    EXPECT_EQ(*Utils::mapToList(map, "values"), (DynamicList{Dynamic(2), Dynamic("x"), shared}));
    // The mode is matched with its case: "Keys" is not "keys", and yields the values.
    EXPECT_EQ(*Utils::mapToList(map, "Keys"), (DynamicList{Dynamic(2), Dynamic("x"), shared}));
    rt::MapPtr copy = Utils::copyMap(map);
    copy->set("d", Dynamic(4));
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(*copy->find("c"), shared) << "values are shared";
}

TEST(UtilsTest, TimeFlagMeasuresSecondsBetweenCalls)
{
    app::Clock::setSimulatedTime(1000);
    // Sets the mark for the next call; its own result depends on earlier calls and is ignored. The
    // clock counts milliseconds, so 500 later reads as 0.5 seconds.
    Utils::timeFlag();
    app::Clock::setSimulatedTime(1500);
    EXPECT_DOUBLE_EQ(Utils::timeFlag(), 0.5);
    EXPECT_DOUBLE_EQ(Utils::timeFlag(), 0) << "no time passed";
    app::Clock::setFixedFrameTime(0);

    double keptTime = Utils::time;
    EXPECT_EQ(Utils::set_time(12.5), 12.5);
    EXPECT_EQ(Utils::_time, 12.5);
    EXPECT_EQ(Utils::time, keptTime) << "set_time leaves the time field alone";
}

TEST(UtilsTest, FileReadingTreatsMissingFilesAsEmpty)
{
    EXPECT_EQ(Utils::getConfigText("no/such/file.json"), "");
    EXPECT_TRUE(Utils::getConfigBytes("no/such/file.json").empty());
    // Names are read below the game's folder.
    const std::string keptRoot = app::Assets::defaultRootPath;
    app::Assets::defaultRootPath = testing::TempDir();
    std::string path = testing::TempDir() + "utils_text.txt";
    {
        // The inner block closes the stream, so the bytes are on disk before they are read. Binary
        // mode keeps the newline a single byte.
        std::ofstream out(path, std::ios::binary);
        out << "gr\xC3\xBC\xC3\x9F" << '\0' << "x\n";
    }
    // The explicit length of 9 counts two letters, two two-byte characters, the zero byte, x and
    // the newline. Without it the expected string would end at the zero byte.
    EXPECT_EQ(Utils::loadText("utils_text.txt"), std::string("gr\xC3\xBC\xC3\x9F\0x\n", 9));
    EXPECT_EQ(Utils::loadBytes("utils_text.txt").size(), 9u);
    std::remove(path.c_str());
    app::Assets::defaultRootPath = keptRoot;
}

TEST(UtilsTest, SoundSettingsAreLimitedAndReset)
{
    EXPECT_EQ(Utils::set_pan(2), 1);
    EXPECT_EQ(Utils::_pan, 1);
    EXPECT_EQ(Utils::set_pan(-0.5), -0.5);
    EXPECT_EQ(Utils::set_volume(-0.5), 0);
    EXPECT_EQ(Utils::_volume, 0);
    EXPECT_EQ(Utils::set_volume(3), 3) << "no upper limit";
    // The transform follows the last values set, so the calls above must leave volume at 3 and pan
    // at -0.5.
    EXPECT_EQ(Utils::_soundTransform.volume, 3);
    EXPECT_EQ(Utils::_soundTransform.pan, -0.5);

    Utils::width = 5;
    Utils::rate = 3;
    Utils::time = 9;
    Utils::_bitmap.set("k", Dynamic(1));
    Utils::resetStatics();
    EXPECT_EQ(Utils::width, 0);
    EXPECT_EQ(Utils::rate, 1);
    EXPECT_EQ(Utils::_volume, 1);
    EXPECT_EQ(Utils::_pan, 0);
    EXPECT_EQ(Utils::_soundTransform, audio::SoundTransform());
    EXPECT_TRUE(Utils::_bitmap.empty());
    EXPECT_EQ(Utils::time, 9) << "time survives a reset";
}
