// Text taken apart by characters: whole sequences of one to four bytes, and damaged bytes one at a time.
#include "platform/runtime/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrum::rt;

TEST(Utf8, CharactersAreWholeSequencesAndDamageCountsByteByByte)
{
    struct Case {
        std::string text;
        std::vector<int32_t> codes;
        std::string withoutLast;
    } cases[] = {
        {"", {}, ""},
        {"ab", {'a', 'b'}, "a"},
        {"a\u00e9", {'a', 0xE9}, "a"},
        {"\u20ac\u20ac", {0x20AC, 0x20AC}, "\u20ac"},
        {"x\U0001F600", {'x', 0x1F600}, "x"},
        // A sequence cut short at the end, a lone continuation byte, a lead byte followed by a letter.
        {"a\xE2\x82", {'a', 0xE2, 0x82}, "a\xE2"},
        {"\x82z", {0x82, 'z'}, "\x82"},
        {"\xC3z", {0xC3, 'z'}, "\xC3"},
        {"\xFF", {0xFF}, ""},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> codes;
        size_t bytes = 0;
        for (size_t i = 0; i < c.text.size();) {
            bytes += utf8Length(c.text, i);
            codes.push_back(decodeUtf8(c.text, i));
        }
        EXPECT_EQ(codes, c.codes) << c.text;
        EXPECT_EQ(bytes, c.text.size()) << c.text;
        EXPECT_EQ(std::string(withoutLastCharacter(c.text)), c.withoutLast) << c.text;
    }
    EXPECT_EQ(utf8Length("abc", 3), 0u);
}
