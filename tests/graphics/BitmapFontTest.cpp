// Bitmap fonts: the built-in font, AngelCode descriptions, boxed sheets, measuring and the file fallback.
#include "GraphicsFixture.h"
#include "support/LogCapture.h"

#include "kestrum/graphics/fonts/BitmapFont.h"
#include "kestrum/graphics/fonts/DefaultFontGenerator.h"
#include "kestrum/graphics/fonts/Label.h"
#include "platform/display/Tilemap.h"

#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace kestrum;

namespace {

// Checks how BitmapFont is filled from its sources and how text is then measured and placed. Every
// loader ends in the same state, a tileset with one rectangle per letter and glyphs looked up by
// character code, so the tests compare advances, offsets and rectangles whichever way the font
// came in. Fonts live in a shared store under a name. The default font is generated here only when
// the store lacks it, so tests may run in any order and may empty the store.
BitmapFont::Ptr defaultFont()
{
    if (!BitmapFont::fetch("default")) {
        DefaultFontGenerator::generateAndStoreDefaultFont();
    }
    return BitmapFont::fetch("default");
}

// Loads a description over a blank sheet, since only the numbers in the XML matter to its callers.
// The parse check is an EXPECT because GoogleTest's ASSERT macros work only in functions that
// return void.
BitmapFont::Ptr angelCode(const char* xml, int sheetWidth = 64, int sheetHeight = 16)
{
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
    auto font = std::make_shared<BitmapFont>();
    font->loadAngelCode(std::make_shared<display::BitmapData>(sheetWidth, sheetHeight), doc);
    return font;
}

} // namespace

TEST(BitmapFontTest, BuiltInFontHoldsItsTable)
{
    const std::string& data = DefaultFontGenerator::fontData();
    EXPECT_EQ(data.size(), 2867u);
    EXPECT_NE(data.find("!26101010001000"), std::string::npos);
    EXPECT_NE(data.find("A56011001001010010111101001000000"), std::string::npos);

    // Emptying the store first makes the font below a freshly generated one, not one an earlier
    // test left behind.
    BitmapFont::clearStore();
    EXPECT_EQ(BitmapFont::fetch("default"), nullptr);
    auto font = defaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->get_numLetters(), 96);
    // Letters are counted as they are read while glyphs are kept by code, so the two numbers need
    // not agree.
    EXPECT_EQ(font->_glyphs.size(), 94u);
    EXPECT_EQ(font->getFontHeight(), 7);
    EXPECT_EQ(font->glyph('`'), nullptr);
    ASSERT_NE(font->glyph('\\'), nullptr);
    EXPECT_EQ(font->getTextWidth("A"), 5);
    EXPECT_EQ(font->getTextWidth("Il"), 4);
    // The backslash is a hollow box: its sheet rectangle shows white at the corner and clear in the middle.
    const auto* box = font->getTileset()->getRect(font->glyph('\\')->tileID);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width, 4);
    EXPECT_EQ(box->height, 6);
    const auto& sheet = *font->getTileset()->bitmapData();
    EXPECT_EQ(sheet.getPixel32(static_cast<int>(box->x), static_cast<int>(box->y)), 0xFFFFFFFFu);
    // One pixel in from the corner lies inside the outline; the shift leaves only the alpha.
    EXPECT_EQ(sheet.getPixel32(static_cast<int>(box->x) + 1, static_cast<int>(box->y) + 1) >> 24, 0u);
    // The grey around the boxes became transparent.
    EXPECT_EQ(sheet.getPixel32(0, 0), 0u);
}

TEST(BitmapFontTest, MeasuresWithSpacingScaleAndEscapes)
{
    auto font = defaultFont();
    // Most widths below follow from this advance; the 8 in the table holds only while it is 5.
    const int a = font->glyph('A')->xadvance;
    struct Case {
        const char* text;
        double spacing;
        double scale;
        // Spacing goes between characters and not after the last: one A gets none, two get it
        // once. The escape is drawn as one A, yet at spacing 1 its six characters bring five gaps.
        int expected;
    } cases[] = {
        {"", 3, 1, 0},           {"A", 3, 1, a},
        {"AA", 3, 1, 2 * a + 3}, {"A", 0, 1.5, 8},        // 7.5 + 0.5, floored
        {"~x0041", 0, 1, a},     {"~x0041", 1, 1, a + 5}, // six characters as written
        {"A\x01", 2, 1, a + 2}, // a code without a glyph adds nothing but counts as a character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font->getTextWidth(c.text, c.spacing, c.scale), c.expected) << c.text;
    }
    // Digits that are not hexadecimal give code 0, and the whole escape is still consumed, so only
    // the A after it remains.
    EXPECT_EQ(BitmapFont::codesOf("~xZZZZA"), (std::vector<int>{0, 'A'}));
    EXPECT_TRUE(font->containsCharacter("Q"));
    EXPECT_FALSE(font->containsCharacter("`"));
}

TEST(BitmapFontTest, ReadsAngelCodeDescriptions)
{
    // The odd parts are deliberate: a unit after the line height, an element among the chars that
    // is not a char, a glyph wider than its advance, one without width, and a code that appears
    // twice.
    auto font = angelCode(R"(<font><info lspace="1"/><common lineHeight="11px"/>
        <chars count="4">
          <char id="65" x="0" y="0" width="6" height="8" xoffset="2" yoffset="1" xadvance="4"/>
          <char id="32" x="8" y="0" width="3" height="9" xoffset="0" yoffset="5" xadvance="3"/>
          <note id="66"/>
          <char id="66" x="12" y="0" width="0" height="5" xoffset="1" yoffset="2" xadvance="5"/>
          <char id="66" x="16" y="0" width="4" height="5" xoffset="0" yoffset="3" xadvance="6"/>
        </chars></font>)");
    EXPECT_EQ(font->lineSpacing, 11);
    // Both entries for code 66 count, and each keeps its own rectangle, though only the later can
    // be looked up.
    EXPECT_EQ(font->get_numLetters(), 4);
    EXPECT_EQ(font->getTileset()->numRects(), 4);
    // Wider than its advance: the advance becomes the width and the x offset 0.
    EXPECT_EQ(font->glyph('A')->xadvance, 6);
    EXPECT_EQ(font->glyph('A')->xoffset, 0);
    EXPECT_EQ(font->glyph('A')->yoffset, 1);
    // The space always sits one pixel down, and its height raises the line height.
    EXPECT_EQ(font->glyph(' ')->yoffset, 1);
    // The space gives the largest sum, its height of 9 plus the forced offset of 1. The A reaches
    // 8 + 1 = 9 and the second B 5 + 3 = 8.
    EXPECT_EQ(font->getFontHeight(), 10);
    // The later of two glyphs of one code wins; a zero width became one pixel.
    EXPECT_EQ(font->glyph('B')->xadvance, 6);
    // Rectangles are numbered in reading order: A is 0, the space 1, the two Bs 2 and 3.
    EXPECT_EQ(font->glyph('B')->tileID, 3);
    EXPECT_EQ(font->getTileset()->getRect(2)->width, 1);
    EXPECT_EQ(*font->_glyphString, "A BB");

    // The root must be a font element; under another name the chars are not read and the font
    // stays empty but usable.
    auto empty = angelCode("<other><chars><char id='65'/></chars></other>");
    EXPECT_TRUE(empty->_glyphs.empty());
    EXPECT_EQ(empty->getTileset()->numRects(), 0);
}

TEST(BitmapFontTest, ExtremeValuesInADescriptionSaturateInsteadOfOverflowing)
{
    // The largest height and y offset, the largest advance, and a glyph of the most negative advance.
    auto font = angelCode(R"(<font><chars>
          <char id="65" x="0" y="0" width="4" height="2147483647" yoffset="2147483647" xadvance="2147483647"/>
          <char id="66" x="0" y="0" width="-2147483648" height="4" xadvance="-2147483648"/>
        </chars></font>)");
    // Height plus y offset would be twice the largest int, so the sum stops at the limit.
    EXPECT_EQ(font->getFontHeight(), INT32_MAX);
    // Scales and spacings of 1e300 matter because converting a double outside the int range is
    // undefined in C++, so the value must be limited before the conversion. In ABAB the advances
    // alone nearly cancel, to -2, and the spacing decides the result.
    struct Case {
        const char* text;
        double letterSpacing;
        double scale;
        int width;
    } cases[] = {
        {"A", 0, 1, INT32_MAX},       {"AAA", 0, 1, INT32_MAX},    {"A", 0, 1e300, INT32_MAX},
        {"BBB", 0, 1, INT32_MIN},     {"A", 0, -1e300, INT32_MIN}, {"ABAB", 1e300, 1, INT32_MAX},
        {"BB", -1e300, 1, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font->getTextWidth(c.text, c.letterSpacing, c.scale), c.width) << c.text << " " << c.scale;
    }
    // A label laid out with it keeps its sizes in range.
    Label label(font);
    // Without a fixed width the label sizes itself from the text, so the saturated text width and
    // the huge padding meet in one sum.
    label.set_fixedWidth(false);
    label.set_padding(INT32_MAX);
    label.set_text("AAA");
    EXPECT_EQ(label._characterTilemap->width(), INT32_MAX);
    EXPECT_EQ(label._characterTilemap->height(), INT32_MAX);
}

TEST(BitmapFontTest, BoxedSheetsNumberBoxesInScanOrder)
{
    // Two boxes in one band on a red background, one more band below.
    auto sheet = std::make_shared<display::BitmapData>(12, 10, true, 0xFFFF0000);
    // The scan goes left to right within a band, then down. The box at x 1 takes the a, the one at
    // x 6 the b, and the lower one finds no letter left.
    sheet->fillRect({1, 1, 3, 4}, 0xFFFFFFFF);
    sheet->fillRect({6, 1, 2, 2}, 0xFF0000FF);
    sheet->fillRect({1, 6, 4, 3}, 0xFF00FF00);
    BitmapFont font;
    font.loadPixelizer(sheet, "ab");
    EXPECT_EQ(font.get_numLetters(), 3);
    EXPECT_EQ(font.glyph('a')->xadvance, 3);
    EXPECT_EQ(font.glyph('b')->xadvance, 2);
    // The third box has no letter and is stored under code 0.
    ASSERT_NE(font.glyph(0), nullptr);
    EXPECT_EQ(font.glyph(0)->xadvance, 4);
    // The tallest of the boxes, whose heights are 4, 2 and 3.
    EXPECT_EQ(font.getFontHeight(), 4);
    EXPECT_EQ(font.getTileset()->bitmapData()->getPixel32(0, 0), 0u);
    EXPECT_EQ(font.getTileset()->bitmapData()->getPixel32(1, 1), 0xFFFFFFFFu);

    // A box touching the sheet's edge ends there.
    auto edge = std::make_shared<display::BitmapData>(4, 4, true, 0xFF000000);
    // The box covers columns 2 and 3 and rows 1 to 3 of a 4x4 sheet, so no background follows it
    // to the right or below, and the search for its end must stop at the edge.
    edge->fillRect({2, 1, 2, 3}, 0xFFFFFFFF);
    BitmapFont clipped;
    clipped.loadPixelizer(edge, "x");
    EXPECT_EQ(clipped.getTileset()->getRect(0)->width, 2);
    EXPECT_EQ(clipped.getTileset()->getRect(0)->height, 3);
}

TEST(BitmapFontTest, RenderPlacesOneTilePerVisibleGlyph)
{
    auto font = defaultFont();
    display::Tilemap map(100, 20, font->getTileset());
    font->render(map, "A B", 0.5, 3, 4, 2, 2);
    // The space moves the pen but gets no tile.
    ASSERT_EQ(map.numTiles(), 2);
    EXPECT_EQ(map.getTileAt(0)->x(), 3);
    EXPECT_EQ(map.getTileAt(0)->scaleX(), 2);
    EXPECT_EQ(map.getTileAt(0)->alpha(), 0.5);
    // Advances are scaled but the spacing is not: each character adds its advance times 2 and then
    // a plain 2.
    const double step = font->glyph('A')->xadvance * 2 + 2 + font->glyph(' ')->xadvance * 2 + 2;
    EXPECT_EQ(map.getTileAt(1)->x(), 3 + step);
}

TEST(BitmapFontTest, MissingFilesFallBackToTheDefaultFont)
{
    tovrin::test::LogCapture log;
    auto font = BitmapFont::loadFromFiles("/nonexistent/font-3.fnt", "/nonexistent/font-3.png");
    // This compares pointers: the fallback is the stored default font itself, not a copy or a
    // null.
    EXPECT_EQ(font, defaultFont());
    EXPECT_TRUE(log.contains("/nonexistent/font-3.fnt"));

    const auto dir = std::filesystem::temp_directory_path() / "graphics_font_test";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // font is loaded.
    std::ofstream(dir / "broken.fnt") << "<font><chars>";
    // Cleared before each attempt, so a message from an earlier one cannot satisfy the next check.
    log.clear();
    EXPECT_EQ(BitmapFont::loadFromFiles((dir / "broken.fnt").string(), (dir / "none.png").string()), defaultFont());
    EXPECT_TRUE(log.contains("broken.fnt"));

    std::ofstream(dir / "good.fnt")
        << R"(<font><chars><char id="65" width="2" height="2" xadvance="3"/></chars></font>)";
    log.clear();
    // The description is valid this time and the image is missing, so the log must name the image.
    EXPECT_EQ(BitmapFont::loadFromFiles((dir / "good.fnt").string(), (dir / "none.png").string()), defaultFont());
    EXPECT_TRUE(log.contains("none.png"));

    auto sheet = display::BitmapData(4, 4, true, 0xFFFFFFFF).encodePng();
    // Binary mode keeps the PNG bytes as they are on platforms that translate line ends.
    std::ofstream(dir / "good.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(sheet.data()), static_cast<std::streamsize>(sheet.size()));
    auto loaded = BitmapFont::loadFromFiles((dir / "good.fnt").string(), (dir / "good.png").string());
    ASSERT_NE(loaded, defaultFont());
    // The advance of 3 comes from the file; the built-in A has 5.
    EXPECT_EQ(loaded->glyph('A')->xadvance, 3);
    std::filesystem::remove_all(dir);
}
