/*
 * Checks Dynamic, the value type that can hold null, booleans, numbers, texts, lists, maps and
 * functions, and its way to and from JSON. Plain values compare by content, while copies of a list
 * or map share one container and compare by identity; the tests on cloning, on self-containing
 * values and on deep nesting build on that sharing. Access as the wrong type and unreadable JSON
 * both end in a TextError.
 */
#include "platform/runtime/Dynamic.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/TextError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using kestrum::rt::Dynamic;

TEST(Dynamic, TextForms)
{
    struct Case {
        Dynamic value;
        const char* text;
    };
    // A float without a fraction prints like an integer, so 1.0 gives 1 and the text alone does
    // not reveal the type.
    const Case cases[] = {
        {Dynamic(), "null"},
        {Dynamic(true), "true"},
        {Dynamic(false), "false"},
        {Dynamic(42), "42"},
        {Dynamic(-7), "-7"},
        {Dynamic(1.0), "1"},
        {Dynamic(0.1), "0.1"},
        {Dynamic(-2.5), "-2.5"},
        {Dynamic(std::nan("")), "NaN"},
        {Dynamic(std::numeric_limits<double>::infinity()), "Infinity"},
        {Dynamic("text"), "text"},
        {Dynamic::list({Dynamic(1), Dynamic(2.5), Dynamic("a")}), "[1,2.5,a]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toString(), c.text);
    }
    Dynamic map = Dynamic::map();
    // The keys go in as b, then a, to show that a map prints in the order of insertion and not
    // sorted.
    map.asMap()->set("b", 1);
    map.asMap()->set("a", 2);
    EXPECT_EQ(map.toString(), "{b => 1, a => 2}");
}

TEST(Dynamic, IntAndFloatStayDistinctButCompareByValue)
{
    EXPECT_TRUE(Dynamic(1).isInt());
    EXPECT_TRUE(Dynamic(1.0).isFloat());
    EXPECT_EQ(Dynamic(1), Dynamic(1.0));
    EXPECT_NE(Dynamic(1), Dynamic(1.5));
    EXPECT_EQ(Dynamic("a"), Dynamic(std::string("a")));
    // Comparing by value stops at numbers: null is not 0, and true is not 1, although both convert
    // to those integers.
    EXPECT_NE(Dynamic(), Dynamic(0));
    EXPECT_EQ(Dynamic(), Dynamic());
    EXPECT_NE(Dynamic(true), Dynamic(1));
    // Lists and maps compare by identity.
    Dynamic a = Dynamic::list({Dynamic(1)});
    Dynamic b = Dynamic::list({Dynamic(1)});
    EXPECT_NE(a, b);
    Dynamic sameA = a;
    EXPECT_EQ(a, sameA);
}

TEST(Dynamic, NumericConversionsAreDefinedForEveryInput)
{
    struct Case {
        double in;
        int32_t out;
    };
    // A plain C++ cast of NaN or of a double outside the int range is undefined, so the conversion
    // fixes the results: fractions are cut towards zero, NaN gives 0, and values too large or too
    // small stop at the nearest limit.
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {std::nan(""), 0},
        {1e20, 2147483647},
        {-1e20, -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Dynamic(c.in).toInt(), c.out) << c.in;
    }
    EXPECT_EQ(Dynamic().toInt(), 0);
    EXPECT_EQ(Dynamic(true).toInt(), 1);
    // toInt() does not read digits out of a text; parseInt below does that.
    EXPECT_EQ(Dynamic("12").toInt(), 0);
}

TEST(Dynamic, ParseIntAndFloat)
{
    // Leading spaces are skipped and reading stops at the first character that is no digit.
    EXPECT_EQ(Dynamic::parseInt("  42abc"), 42);
    EXPECT_EQ(Dynamic::parseInt("-17"), -17);
    EXPECT_EQ(Dynamic::parseInt("0x1F"), 31);
    EXPECT_EQ(Dynamic::parseInt("abc"), std::nullopt);
    EXPECT_EQ(Dynamic::parseInt(""), std::nullopt);
    // A number past 32 bits keeps its low ones, and says so when asked.
    bool fits = true;
    // The number is 2^40 + 5, so its low 32 bits hold 5.
    EXPECT_EQ(Dynamic::parseInt("1099511627781", &fits), 5);
    EXPECT_FALSE(fits);
    // fits is still false from the call before, so this also shows that the flag is set again on
    // success.
    EXPECT_EQ(Dynamic::parseInt("-2147483648", &fits), INT32_MIN);
    EXPECT_TRUE(fits);
    // 2^31 is one more than the largest int. Its bits are those of INT32_MIN, the same result as
    // above, and only the flag tells the two cases apart.
    EXPECT_EQ(Dynamic::parseInt("0x80000000", &fits), INT32_MIN);
    EXPECT_FALSE(fits);
    EXPECT_DOUBLE_EQ(Dynamic::parseFloat(" 2.5e1x"), 25.0);
    // parseFloat reports a text without a number as NaN, where parseInt returns an empty optional.
    EXPECT_TRUE(std::isnan(Dynamic::parseFloat("x")));
}

TEST(Dynamic, CloneIsDeepForListsAndMaps)
{
    Dynamic inner = Dynamic::list({Dynamic(1)});
    Dynamic map = Dynamic::map();
    map.asMap()->set("list", inner);
    Dynamic copy = map.clone();
    // Changes the list inside the copy. A shallow clone would share it with the original, and
    // inner would then hold two elements.
    copy.asMap()->find("list")->asList()->push_back(Dynamic(2));
    EXPECT_EQ(inner.asList()->size(), 1u);
}

TEST(Dynamic, CallingANonFunctionThrowsText)
{
    EXPECT_THROW(Dynamic(3)(), kestrum::rt::TextError);
    int calls = 0;
    Dynamic fn(kestrum::rt::Function::make([&](kestrum::rt::Args args) {
        ++calls;
        return Dynamic(static_cast<int>(args.size()));
    }));
    Dynamic arg(1);
    EXPECT_EQ(fn(std::span(&arg, 1)).toInt(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fn, fn);
}

TEST(Dynamic, TypedAccessOfAnotherTypeThrowsInvalidCast)
{
    const Dynamic values[] = {Dynamic(), Dynamic(3), Dynamic(2.5), Dynamic(true), Dynamic("text")};
    for (const Dynamic& v : values) {
        // Runs one access and expects it to fail with this exact text. ADD_FAILURE notes a wrongly
        // accepted value and lets the remaining combinations run.
        auto expectCast = [&](auto access) {
            try {
                access();
                ADD_FAILURE() << v.toString() << " was accepted";
            } catch (const kestrum::rt::TextError& e) {
                EXPECT_STREQ(e.text(), "Invalid Cast") << v.toString();
            }
        };
        expectCast([&] { (void)v.asList(); });
        expectCast([&] { (void)v.asMap(); });
        expectCast([&] { (void)v.asFunction(); });
        // The text value is left out here, since asString() is its rightful access.
        if (!v.isString()) {
            expectCast([&] { (void)v.asString(); });
        }
    }
    EXPECT_EQ(Dynamic("text").asString(), "text");
    EXPECT_TRUE(Dynamic::map().asMap()->empty());
}

TEST(DynamicJson, RoundTripKeepsIntsFloatsAndOrder)
{
    Dynamic parsed = kestrum::rt::parseJson(R"({"z": 1, "a": 1.0, "l": [true, null, "s", 2.5], "m": {"k": -3}})");
    ASSERT_TRUE(parsed.isMap());
    // The keys keep the order of the source text; a default nlohmann::json object would sort them.
    EXPECT_EQ(parsed.asMap()->keys(), (std::vector<std::string>{"z", "a", "l", "m"}));
    EXPECT_TRUE(parsed.asMap()->find("z")->isInt());
    EXPECT_TRUE(parsed.asMap()->find("a")->isFloat());
    std::string text = kestrum::rt::toJson(parsed).dump();
    Dynamic again = kestrum::rt::parseJson(text);
    // Asked separately because the text comparison below cannot see it: 1 and 1.0 print alike.
    EXPECT_TRUE(again.asMap()->find("a")->isFloat());
    EXPECT_EQ(again.toString(), parsed.toString());
    EXPECT_THROW(kestrum::rt::parseJson("{bad"), kestrum::rt::TextError);
}

TEST(DynamicJson, NestingBeyondTheLimitAndNumbersBeyondADoubleAreTextErrors)
{
    using kestrum::rt::kMaxJsonDepth;
    // Builds depth empty lists inside one another: 3 gives [[[]]].
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // A depth of exactly the limit is still accepted; one level more is the first refused case
    // below.
    EXPECT_TRUE(kestrum::rt::parseJson(nested(kMaxJsonDepth)).isList());
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(kestrum::rt::parseJson("[\"" + std::string(1000, '[') + "\\\"\"]").isList());
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {nested(kMaxJsonDepth + 1), "nested deeper than 256 levels"},
        {nested(100000), "nested deeper than 256 levels"},
        {std::string(100000, '{'), "nested deeper than 256 levels"},
        {R"({"a":1e400})", "number overflow"},
        {"[-1e400]", "number overflow"},
        {"{bad", "parse error"},
    };
    for (const Case& c : cases) {
        try {
            (void)kestrum::rt::parseJson(c.text);
            // Shows just the start of the input, since some of these texts run to 200000
            // characters.
            ADD_FAILURE() << c.text.substr(0, 40) << " was accepted";
        } catch (const kestrum::rt::TextError& e) {
            const std::string text = e.text();
            // rfind with position 0 looks for the prefix at the very start and nowhere else.
            EXPECT_EQ(text.rfind("Invalid JSON: ", 0), 0u) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
    }
}

TEST(Dynamic, AListOrMapThatHoldsItselfPrintsRefusesCopyAndJsonAndComparesByIdentity)
{
    Dynamic list = Dynamic::list({Dynamic(1)});
    // The element is the list itself, not a copy of its content, which closes a loop.
    list.asList()->push_back(list);
    Dynamic map = Dynamic::map();
    map.asMap()->set("self", map);
    map.asMap()->set("list", list);
    // Met twice beside each other, not inside itself, a list prints in full both times.
    Dynamic twice = Dynamic::list({list, list});
    // A container met again while it is being printed is shortened to dots, which ends the
    // recursion.
    EXPECT_EQ(list.toString(), "[1,[...]]");
    EXPECT_EQ(map.toString(), "{self => {...}, list => [1,[...]]}");
    EXPECT_EQ(twice.toString(), "[[1,[...]],[1,[...]]]");
    // twice does not contain itself, but the list in it does, and that is enough for clone and
    // toJson to refuse it.
    for (const Dynamic& value : {list, map, twice}) {
        EXPECT_THROW((void)value.clone(), kestrum::rt::TextError) << value.toString();
        EXPECT_THROW((void)kestrum::rt::toJson(value), kestrum::rt::TextError) << value.toString();
        EXPECT_EQ(value, Dynamic(value));
    }
    EXPECT_NE(list, map);
    // Let go of the loops, or they would outlive the test.
    list.asList()->clear();
    map.asMap()->clear();
}

TEST(Dynamic, ListsAndMapsNestedVeryDeepAreReleasedWithoutExhaustingTheStack)
{
    // A list grown by wrapping it in a new one, once a frame for half an hour, and a map chain of the same depth.
    for (bool maps : {false, true}) {
        Dynamic chain = Dynamic::list({Dynamic(0)});
        Dynamic shared = chain;
        // Each round wraps the chain in one more container. Releasing 200000 levels by plain
        // recursion would take a stack frame or more for each.
        for (int i = 0; i < 200000; ++i) {
            Dynamic next = maps ? Dynamic::map() : Dynamic::list({Dynamic(i)});
            if (maps) {
                next.asMap()->set("rest", chain);
            } else {
                next.asList()->push_back(chain);
            }
            chain = next;
        }
        // Drops the last owner of the outermost level, which sets off the release of the whole
        // chain down to the innermost list, still held by shared.
        chain = Dynamic();
        // A level still held elsewhere stays whole.
        ASSERT_EQ(shared.asList()->size(), 1u);
        EXPECT_EQ(shared.asList()->front(), Dynamic(0));
    }
}
