// Text labels: breaking rows, sizes, the outline/shadow switch, setters that lay out or not, and a golden of
// alignments, outline, shadow and background.
#include "GraphicsFixture.h"
#include "support/GoldenImage.h"

#include "kestrum/graphics/fonts/DefaultFontGenerator.h"
#include "kestrum/graphics/fonts/Label.h"
#include "kestrum/graphics/fonts/TextAlign.h"
#include "platform/display/Tilemap.h"

using namespace kestrum;

namespace {

// Checks how Label turns text into rows, which setters lay it out again, and how the finished
// labels look. Most tests set the width and the row flags first and the text last, then read the
// rows or the stored text back. This helper returns the stored default font and generates it when
// absent, because one test empties the font store and the tests must not depend on their order.
BitmapFont::Ptr builtIn()
{
    if (!BitmapFont::fetch("default")) {
        DefaultFontGenerator::generateAndStoreDefaultFont();
    }
    return BitmapFont::fetch("default");
}

} // namespace

TEST(LabelTest, StartsWithTheBuiltInFontAndNoRoom)
{
    // With the store empty, the first label has to generate the default font itself; the second
    // must then find the same one.
    BitmapFont::clearStore();
    Label a;
    ASSERT_NE(a.get_font(), nullptr);
    EXPECT_EQ(a.get_font(), BitmapFont::fetch("default"));
    Label b;
    EXPECT_EQ(b.get_font(), a.get_font());
    a.set_text("Hello");
    // Field width 1: every word with its trailing space is too wide and is dropped.
    EXPECT_TRUE(a.rows().empty());
    ASSERT_NE(a._characterTilemap, nullptr);
    // The tilemap keeps a size of at least 1x1 even when there is no row to show.
    EXPECT_EQ(a._characterTilemap->width(), 1);
    EXPECT_EQ(a._characterTilemap->height(), 1);
    EXPECT_FALSE(a._pendingTextChange);
    // Changing the width lays out the existing text again, so the word dropped before comes back.
    a.setWidth(200);
    EXPECT_EQ(a.rows(), (std::vector<std::string>{"Hello"}));
    // A width below 1 is raised to 1, and the setter returns the value actually used.
    EXPECT_EQ(a.setWidth(-5), 1);
}

TEST(LabelTest, BreaksLinesIntoRows)
{
    auto font = builtIn();
    // Measured with the trailing space, because words are fitted together with theirs. Taking the
    // widths from the font keeps the cases valid if its glyphs change.
    const int fieldFor2 = font->getTextWidth("one two ");
    // The texts hold a backslash followed by n as two characters, and the label breaks the line
    // there. Without multiLine only the first row is kept. With wrapping, a word wider than the
    // field is dropped whole and the next one is still placed; without it the line is cut, and the
    // cut row loses one more character, so room for "abc" leaves "ab".
    struct Case {
        const char* text;
        bool multiLine;
        bool wordWrap;
        int width;
        std::vector<std::string> rows;
    } cases[] = {
        {"one two six", true, true, fieldFor2, {"one two", "six"}},
        {"one two six", false, true, fieldFor2, {"one two"}},
        {"top\\nbottom", true, true, 200, {"top", "bottom"}},
        {"top\\nbottom", false, true, 200, {"top"}},
        {"enormousword ok", true, true, font->getTextWidth("ok "), {"ok"}},
        {"abcdefgh", true, false, font->getTextWidth("abc"), {"ab"}},
        {"ab  cd", true, false, 200, {"ab  cd"}},
    };
    for (const Case& c : cases) {
        Label label(font);
        label.set_multiLine(c.multiLine);
        label.set_wordWrap(c.wordWrap);
        label.setWidth(c.width);
        label.set_text(c.text);
        EXPECT_EQ(label.rows(), c.rows) << c.text;
    }
    // Without a fixed width each line is a row and the widest sets the width.
    Label free(font);
    // With no fixed width there is nothing to wrap against: the two lines give two rows, and the
    // tilemap becomes as wide as "longer".
    free.set_fixedWidth(false);
    free.set_multiLine(true);
    free.set_text("a\\nlonger");
    EXPECT_EQ(free.rows().size(), 2u);
    EXPECT_EQ(free._characterTilemap->width(), font->getTextWidth("longer"));
}

TEST(LabelTest, CutsRowsAtCharactersNotInsideThem)
{
    // Glyphs of 5 pixels for the euro sign (three bytes) and "e" (one).
    auto font = std::make_shared<BitmapFont>();
    for (int code : {0x20AC, int{'e'}}) {
        display::Rectangle box(0, 0, 5, 5);
        font->setGlyph(code, box, 0, 0, 0, 5);
    }
    // At 5 pixels a glyph, three glyphs need 15 and overflow a field of 12 at the third; two fit,
    // and dropping the last leaves one. At 17, four glyphs need 20, three fit and two remain.
    // Counting bytes instead would split the three-byte euro sign.
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> rows;
    } cases[] = {
        // Cut at the third character; the row loses its last character, as with plain letters.
        {"\u20ac\u20ac\u20ac", 12, {"\u20ac"}},
        {"eee", 12, {"e"}},
        {"e\u20ace\u20ac", 17, {"e\u20ac"}},
        // Everything fits: nothing is cut.
        {"\u20ac\u20ac", 12, {"\u20ac\u20ac"}},
    };
    for (const Case& c : cases) {
        Label label(font);
        label.set_wordWrap(false);
        label.setWidth(c.width);
        label.set_text(c.text);
        EXPECT_EQ(label.rows(), c.rows) << c.text;
    }
    // A label that upper-cases keeps its multi-byte characters whole.
    Label upper(font);
    upper.setWidth(200);
    upper.set_autoUpperCase(true);
    upper.set_text("\u00e9t\u00e9");
    // Only the plain letter changes case; the accented ones pass through as they are.
    EXPECT_EQ(upper.get_text(), "\u00e9T\u00e9");
}

TEST(LabelTest, SettersKeepTheirRules)
{
    Label label(builtIn());
    // Outline and shadow exclude each other: the one switched on last wins. Switching the outline
    // off does not bring the shadow back.
    label.set_outline(true);
    label.set_shadow(true);
    EXPECT_FALSE(label.get_outline());
    label.set_outline(true);
    EXPECT_FALSE(label.get_shadow());
    label.set_outline(false);
    EXPECT_FALSE(label.get_shadow());

    // With the background off, a new colour is only stored: no layout is requested and nothing is
    // drawn until the background is switched on.
    label.set_backgroundColor(0x123456);
    EXPECT_FALSE(label._pendingTextChange);
    EXPECT_TRUE(label.graphics().isEmpty());
    label.set_background(true);
    EXPECT_FALSE(label.graphics().isEmpty());

    // The sign and the fraction are both dropped, so -3.7 becomes 3.
    label.set_lineSpacing(-3.7);
    EXPECT_EQ(label.get_lineSpacing(), 3);
    label.set_fontScale(-2);
    EXPECT_EQ(label.get_fontScale(), 2);

    label.set_text("mixed Case");
    // Upper-casing rewrites the stored text, so switching it off later cannot restore the original
    // letters.
    label.set_autoUpperCase(true);
    EXPECT_EQ(label.get_text(), "MIXED CASE");
    label.set_text("again");
    EXPECT_EQ(label.get_text(), "AGAIN");
    label.set_autoUpperCase(false);
    EXPECT_EQ(label.get_text(), "AGAIN");

    Engine::SCALE = 2;
    display::Point anchor(3, 4);
    label.cacheParentAnchor = &anchor;
    // The setter applies the scale but not the anchor: 10 * 2 = 20. Only updateScale takes the
    // anchor off, unscaled, giving 20 - 3 = 17 and 0 - 4 = -4.
    label.set_labelX(10);
    EXPECT_EQ(label.x(), 20);
    label.updateScale();
    EXPECT_EQ(label.x(), 17);
    EXPECT_EQ(label.y(), -4);
    // This test has no fixture to reset the static scale, so it must do so itself for the tests
    // that follow.
    Engine::SCALE = 1;

    label.destroy();
    // A destroyed label still accepts text but only marks the change as pending; it must not build
    // children again.
    label.set_text("gone");
    EXPECT_TRUE(label._pendingTextChange);
    EXPECT_EQ(label.numChildren(), 0);
}

class LabelDrawTest : public tovrin::test::EngineShell {};

TEST_F(LabelDrawTest, AlignsOutlinesShadowsAndBackgrounds)
{
    auto font = builtIn();
    // The master layer owns each label and the returned pointer is borrowed, valid as long as the
    // stage.
    auto add = [&](double x, double y) {
        auto* label = engine->master->addChild(display::makeOwned<Label>(font));
        label->setX(x);
        label->setY(y);
        label->set_multiLine(true);
        label->setWidth(70);
        return label;
    };
    const int aligns[] = {TextAlign::LEFT, TextAlign::CENTER, TextAlign::RIGHT};
    // The same text in three alignments, 22 pixels apart at y 5, 27 and 49. The background shows
    // the field's edges, against which the alignment can be seen.
    for (int i = 0; i < 3; ++i) {
        Label* label = add(5, 5 + i * 22.0);
        label->set_background(true);
        label->set_backgroundColor(0x203040);
        label->set_padding(2);
        label->set_color(0xFFFF00);
        label->set_alignment(aligns[i]);
        label->set_text("Wrap me onto two rows");
    }
    Label* outlined = add(85, 5);
    outlined->set_color(0xFFFFFF);
    outlined->set_outline(true);
    outlined->set_outlineColor(0xC00000);
    outlined->set_text("Outline");
    Label* shadowed = add(85, 25);
    shadowed->set_color(0x2040FF);
    shadowed->set_shadow(true);
    shadowed->set_shadowColor(0x000000);
    shadowed->set_text("Shadow");
    Label* big = add(85, 45);
    big->set_color(0x008000);
    big->set_fontScale(2);
    big->set_text("Big");
    Label* faded = add(85, 70);
    faded->set_color(0x000000);
    // Alpha set on the display object fades the whole label, on top of its text colour.
    faded->setAlpha(0.4);
    faded->set_letterSpacing(2);
    faded->set_text("~x0041 spaced");
    EXPECT_TRUE(tovrin::test::matchesGolden("graphics/label_alignments", render(), tovrin::test::kWindowWidth,
                                            tovrin::test::kWindowHeight));
}
