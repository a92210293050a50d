// Percent-encoding, form variables and the check of addresses the program may fetch or open.
#include "platform/net/UrlCoding.h"
#include "platform/net/Browser.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLVariables.h"

#include <gtest/gtest.h>

using namespace kestrum::net;

// Each row is run both ways, so the encoder and decoder have to agree on one spelling, with
// upper-case hex digits. The two bytes of the accented letter become two escapes, which shows that
// encoding goes byte by byte.
TEST(UrlCoding, EncodesAllButTheUnreservedAndDecodesBack)
{
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"abc XYZ 09", "abc%20XYZ%2009"},
        {"-_.!~*'()", "-_.!~*'()"},
        {"a&b=c/d?e#f+g", "a%26b%3Dc%2Fd%3Fe%23f%2Bg"},
        {"Caf\xC3\xA9", "Caf%C3%A9"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(urlEncode(c.text), c.encoded) << c.text;
        EXPECT_EQ(urlDecode(c.encoded), c.text) << c.encoded;
    }
    // A plus sign decodes to a space although the encoder writes %20 for one, so this cannot be a
    // row of the two-way table.
    EXPECT_EQ(urlDecode("a+b"), "a b");
    EXPECT_EQ(urlDecode("100%"), "100%") << "a lone percent sign stays";
    EXPECT_EQ(urlDecode("%zz%4"), "%zz%4");
}

TEST(UrlCoding, FormVariablesDecodeInOrderAndEncodeAgain)
{
    // The six pieces between the ampersands leave three entries: the empty piece and the one
    // without a name are dropped, and the second "name" merges with the first.
    URLVariables v("name=Ann%20Lee&score=12&&flag&=skipped&name=Bo");
    ASSERT_EQ(v.entries().size(), 3u);
    EXPECT_EQ(*v.get("name"), "Bo") << "a name met again takes the later value, in its first place";
    EXPECT_EQ(*v.get("score"), "12");
    EXPECT_EQ(*v.get("flag"), "");
    EXPECT_EQ(v.get("nothing"), nullptr);
    EXPECT_EQ(v.toString(), "name=Bo&score=12&flag=");
    EXPECT_EQ(URLVariables("").toString(), "");
}

TEST(UrlCoding, OnlyHttpAndHttpsAddressesCount)
{
    struct Case {
        const char* address;
        bool web;
    } cases[] = {
        {"http://example.org/", true}, {"HTTPS://example.org/a?b=c", true},
        {"https://x", true},           {"file:///etc/passwd", false},
        {"ftp://example.org/", false}, {"javascript:alert(1)", false},
        {"http:/one-slash", false},    {"", false},
        {"http://a b/", false},        {"http://a\nb/", false},
        {" http://lead/", false},      {"mailto:a@b", false},
    };
    // The scheme is matched without regard to case, needs both slashes, and does not excuse a
    // blank or line break elsewhere in the address.
    for (const Case& c : cases) {
        EXPECT_EQ(isWebAddress(c.address), c.web) << c.address;
    }
}

TEST(Browser, OpensWebAddressesThroughTheOpenerAndRefusesTheRest)
{
    std::vector<std::string> opened;
    Browser::setOpener([&](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(Browser::open("https://example.org/page?q=a%20b"));
    EXPECT_FALSE(Browser::open("file:///home"));
    EXPECT_FALSE(Browser::open("https://example.org/;$(reboot)\n"));
    // The opener holds a reference to the local vector, so it has to be replaced before the test
    // returns.
    Browser::setOpener({});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/page?q=a%20b"});
}
