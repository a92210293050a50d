// The helpers for dynamic values: equality and conversions, text order, character codes, Base64, the pseudo-Unicode
// escape, random ranges, and tweens of a behaviour's numbers.
#include "kestrum/behavior/SceneScript.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/behavior/ScriptClass.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/TextError.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using kestrum::Script;
using kestrum::rt::Dynamic;

namespace {

// A scene behaviour with a Float and an Int attribute, as generated code declares them.
class Tweener : public kestrum::SceneScript {
public:
    Tweener(int, kestrum::Engine*)
    {
        // Maps the declared attribute name to the field name. tweenNumber takes either one, so
        // "Speed" leads to _speed while "_count" can be given directly.
        nameMap->set("Speed", Dynamic("_speed"));
        nameMap->set("Count", Dynamic("_count"));
    }
    double _speed = 0;
    int _count = 0;
};

void registerTweener()
{
    // The field names here must match the values in nameMap, since the tween reaches the C++
    // members through these texts.
    kestrum::registerSceneScript<Tweener>("scripts.Design_90_90_Tweener")
        .field("_speed", &Tweener::_speed)
        .field("_count", &Tweener::_count);
}

// The object is static, so two calls wrap the same pointer and sameAs can be checked for identity.
Dynamic object()
{
    static kestrum::rt::Object thing;
    return Dynamic(&thing);
}

} // namespace

TEST(ScriptMath, EqualityAndConversionsOfDynamicValues)
{
    EXPECT_TRUE(Script::sameAs(1, 1.0));
    EXPECT_TRUE(Script::sameAs(Dynamic(std::string("ab")), Dynamic(std::string("a") + "b")));
    EXPECT_TRUE(Script::sameAs(Dynamic(), Dynamic()));
    // Null equals only null here: it is not 0, even though asNumber turns it into 0. In the same
    // way true is not 1.
    EXPECT_FALSE(Script::sameAs(Dynamic(), 0));
    EXPECT_FALSE(Script::sameAs(true, 1));
    EXPECT_TRUE(Script::sameAs(object(), object()));
    EXPECT_TRUE(Script::sameAsAny(3, "x", 3.0));
    // The text "3" does not match the number 3, whereas 3.0 above does, because numbers compare by
    // value across Int and Float.
    EXPECT_FALSE(Script::sameAsAny(3, "3", 4));

    struct Case {
        Dynamic value;
        bool boolean;
        double number;
        bool primitive;
    };
    // NaN marks the rows whose text has no leading number. "12.5px" still gives 12.5 and "  -3e2"
    // gives -300, as leading blanks and trailing letters are passed over.
    const double nan = std::nan("");
    const Case cases[] = {
        {true, true, 1, true},
        {false, false, 0, true},
        {Dynamic("true"), true, nan, false},
        {Dynamic("TRUE"), false, nan, false},
        {Dynamic(), false, 0, false},
        {Dynamic("12.5px"), false, 12.5, false},
        {Dynamic("  -3e2"), false, -300, false},
        {Dynamic("abc"), false, nan, false},
        {1, false, 1, true},
        {2.5, false, 2.5, true},
        {Dynamic("1"), false, 1, false},
    };
    for (const Case& c : cases) {
        // Only a real true and the exact text "true" count as true; "TRUE", 1 and "1" do not.
        EXPECT_EQ(Script::asBoolean(c.value), c.boolean) << c.value.toString();
        const double n = Script::asNumber(c.value);
        // NaN is unequal to itself, so these rows need isnan instead of a comparison.
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(n)) << c.value.toString();
        } else {
            EXPECT_DOUBLE_EQ(n, c.number) << c.value.toString();
        }
        EXPECT_EQ(Script::isPrimitive(c.value), c.primitive) << c.value.toString();
    }
}

TEST(ScriptMath, TextsCompareByTheirBytes)
{
    struct Case {
        Dynamic one, two;
        bool before, after;
    } cases[] = {
        {"a", "b", true, false},        {"b", "a", false, true},
        {"ab", "abc", true, false},     {"Z", "a", true, false},
        {"same", "same", false, false}, {Dynamic(), "a", true, false},
        {"a", Dynamic(), false, true},  {Dynamic(), Dynamic(), false, false},
        {"\xC3\xA9", "z", false, true},
    };
    for (const Case& c : cases) {
        // Null sorts before any text in the table. Bytes compare as unsigned values: "Z" (0x5A)
        // comes before "a" (0x61), and 0xC3 comes after "z" (0x7A).
        EXPECT_EQ(Script::strCompareBefore(c.one, c.two), c.before) << c.one.toString() << " " << c.two.toString();
        EXPECT_EQ(Script::strCompareAfter(c.one, c.two), c.after);
        // The last argument picks the direction: -1 asks for "before", while 0 and 5 both ask for
        // "after".
        EXPECT_EQ(Script::strCompare(c.one, c.two, -1), c.before);
        EXPECT_EQ(Script::strCompare(c.one, c.two, 0), c.after);
        EXPECT_EQ(Script::strCompare(c.one, c.two, 5), c.after);
    }
}

TEST(ScriptMath, CharacterCodesAndThePseudoUnicodeEscape)
{
    // Codes without a printable character give an empty text: negatives, control codes below 32
    // and from 127 to 159, a surrogate, and the first value past 0x10FFFF.
    for (int none : {-5, 0, 10, 31, 127, 140, 159, 0xD800, 0x110000}) {
        EXPECT_EQ(Script::charFromCharCode(none), "") << none;
    }
    EXPECT_EQ(Script::charFromCharCode(65), "A");
    EXPECT_EQ(Script::charFromCharCode(160), "\xC2\xA0");
    EXPECT_EQ(Script::charFromCharCode(0x20AC), "\xE2\x82\xAC");

    // The euro row splits its literal because a hex escape takes every hex digit that follows, so
    // the "5" would otherwise become part of it.
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"Caf\xC3\xA9", "Caf~x00E9"},
        {"plain text 123", "plain text 123"},
        {"\xE2\x82\xAC"
         "5",
         "~x20AC5"},
        {"\xF0\x9F\x98\x80", "~x1F600"},
        {"\xC3\xA9\xC3\xA8", "~x00E9~x00E8"},
        {"x\x80y", "x~x0000y"},
        {"\xE2\x82", "~x2080"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // A character beyond ASCII becomes ~x and its code in at least four hex digits, five for
        // 1F600. In the cut-off "\xE2\x82" the missing byte counts as zero: 0x2000 from the first
        // byte plus 0x80 from the second gives 2080.
        EXPECT_EQ(Script::convertToPseudoUnicode(c.text), c.escaped) << c.escaped;
    }
}

TEST(ScriptMath, Base64PadsAndDecodesBackAndRefusesForeignCharacters)
{
    struct Case {
        // Held as std::string because the last row starts with a zero byte; its explicit length of
        // 3 keeps the bytes after it.
        std::string bytes;
        const char* text;
    } cases[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {std::string("\0\xFF\x10", 3), "AP8Q"}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(Script::toBase64(bytes), c.text);
        EXPECT_EQ(Script::fromBase64(c.text), bytes) << c.text;
    }
    try {
        Script::fromBase64("YW*j");
        // Reached only if fromBase64 returns without throwing.
        FAIL();
    } catch (const kestrum::rt::TextError& e) {
        EXPECT_STREQ(e.text(), "BaseCode : invalid encoded char");
    }
}

TEST(ScriptMath, RandomNumbersStayInTheirRanges)
{
    // A fixed seed makes the run repeatable, so the later check that all six values came up does
    // not depend on luck.
    kestrum::rt::Random::seed(7);
    std::map<int, int> seen;
    for (int i = 0; i < 600; ++i) {
        // The bounds may come in either order, and both ends can be drawn.
        const int v = Script::randomInt(6, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++seen[v];
        EXPECT_EQ(Script::randomInt(5, 5), 5);
        // Swapped bounds work here as well, but the range is half open: -1 may come up, 3 may not.
        const double f = Script::randomFloatBetween(3, -1);
        ASSERT_GE(f, -1);
        ASSERT_LT(f, 3);
        const double r = Script::randomFloat();
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 1);
    }
    EXPECT_EQ(seen.size(), 6u) << "every value comes up";
    EXPECT_DOUBLE_EQ(Script::randomFloatBetween(3, 3), 3);
    // The span of this range does not fit in 32 bits. The lower bound is written as a subtraction
    // because 2147483648 is no int literal.
    const int wide = Script::randomInt(-2147483647 - 1, 2147483647);
    EXPECT_GE(wide, -2147483647 - 1) << "the whole Int range does not overflow";
}

TEST(ScriptMath, TweenNumberDrivesTheNamedAttribute)
{
    registerTweener();
    auto& tweens = kestrum::tween::Tweens::shared();
    // The tween list and its clock are shared by the whole program, so both are cleared before any
    // tween takes its start time.
    tweens.reset();
    tweens.setTime(0);
    auto script = std::make_shared<Tweener>(0, nullptr);
    script->tweenNumber("Speed", 10, 2.0);
    script->tweenNumber("_count", 7, 1.0, kestrum::tween::Quad::easeIn);
    tweens.setTime(0.5);
    tweens.update();
    // A quarter of the two seconds has passed, so 10 * 0.25 = 2.5.
    EXPECT_NEAR(script->_speed, 2.5, 1e-9) << "linear by default, found by its declared name";
    // Half of one second eased by Quad::easeIn is 0.5 * 0.5 = 0.25, and 7 * 0.25 = 1.75 is cut to
    // 1.
    EXPECT_EQ(script->_count, 1) << "eased, found by its field name, truncated into the Int";
    // A new tween of the same attribute takes over from the old one.
    script->tweenNumber("Speed", 0, 0.5);
    tweens.setTime(1.0);
    tweens.update();
    // The new tween ran from 2.5 down to 0 between 0.5 and 1.0; the old one would stand at 5 by
    // now.
    EXPECT_NEAR(script->_speed, 0, 1e-9);
    tweens.setTime(2.0);
    tweens.update();
    // At 2.0 the first tween would have reached 10, so staying at 0 shows that it was replaced and
    // not merely overwritten for a while.
    EXPECT_NEAR(script->_speed, 0, 1e-9);
    EXPECT_EQ(script->_count, 7);
    EXPECT_THROW(script->tweenNumber("nothing", 1), kestrum::rt::TextError);

    // By name, with the duration left out.
    Dynamic member = kestrum::rt::ClassRegistry::instance().readMember(*script, "tweenNumber");
    ASSERT_TRUE(member.isFunction());
    member(std::vector<Dynamic>{Dynamic("Speed"), Dynamic(4)});
    tweens.setTime(2.5);
    tweens.update();
    // Started at 2.0 from 0 towards 4, the tween is halfway after half a second, which makes the
    // default duration one second.
    EXPECT_NEAR(script->_speed, 2, 1e-9);
    Script::abortTween(Dynamic(script.get()));
    tweens.setTime(3.0);
    tweens.update();
    // The tween goes on from 2 to its target, as if abortTween had not been called at 2.5.
    EXPECT_NEAR(script->_speed, 4, 1e-9) << "abortTween changes nothing";
    tweens.reset();
}
