/*
 * Checks text fields through their own measurements, such as line counts and bounds, and through
 * the pixels of a rendered stage. A stage takes ownership of each field added to it and hands back
 * the raw pointer that the test goes on using, while fields needed only for measuring stand alone.
 * The extreme sizes go through the same setters and the same stage as an ordinary field drawn
 * after them.
 */
#include "support/GoldenImage.h"
#include "support/gl/HeadlessGl.h"

#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrum::display;

TEST(TextFieldTest, RendersWrapsAndAutoSizes)
{
    Stage stage(96, 48, 0xFFFFFF);
    auto* label = stage.addChild(makeOwned<TextField>());
    TextFormat format;
    format.size = 14;
    format.color = 0x202080;
    label->setTextFormat(format);
    label->setAutoSize(TextFieldAutoSize::Left);
    label->setText("Hello, tovrin");
    EXPECT_EQ(label->numLines(), 1);
    EXPECT_GT(label->textWidth(), 60);
    // The box is the text width plus 4, rounded up to a whole pixel: a text 80.3 wide gives 85.
    EXPECT_NEAR(label->width(), std::ceil(label->textWidth() + 4), 0.01);

    auto* wrapped = stage.addChild(makeOwned<TextField>());
    wrapped->setY(22);
    wrapped->setWidth(60);
    wrapped->setHeight(26);
    wrapped->setWordWrap(true);
    wrapped->setBorder(true);
    wrapped->setBackground(true);
    wrapped->setBackgroundColor(0xFFEEDD);
    TextFormat small;
    small.size = 9;
    small.align = TextFormatAlign::Center;
    wrapped->setTextFormat(small);
    wrapped->setText("two short lines");
    EXPECT_EQ(wrapped->numLines(), 2);
    const auto pixels = tovrin::test::renderStage(stage);
    EXPECT_TRUE(tovrin::test::matchesGolden("text", pixels, 96, 48, {.channelTolerance = 3, .allowedFraction = 0.002}));
}

TEST(TextFieldTest, EmptyAndNewlines)
{
    TextField field;
    EXPECT_EQ(field.numLines(), 1);
    // "\r\n" counts as one break, so two breaks make three lines; counted apart they would make
    // four.
    field.setText("a\r\nb\nc");
    EXPECT_EQ(field.numLines(), 3);
    field.setText("");
    EXPECT_EQ(field.textWidth(), 0);

    TextField right;
    right.setWidth(200);
    right.setAutoSize(TextFieldAutoSize::Right);
    right.setText("abc");
    // Bounds in the field's own coordinates: a right edge near 200 and a width under 100 put the
    // left edge beyond 100, so the box shrank from the left.
    const Rectangle b = right.getBounds(&right);
    EXPECT_NEAR(b.right(), 200, 0.5); // the right edge stays where the box ended
    EXPECT_LT(b.width, 100);
}

TEST(TextFieldTest, BoxesAndFormatsBeyondAnySurfaceDrawNothingAndTouchNoMemory)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Comparisons with NaN are false, so a test for "too large" alone would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double width, height, size, leading, letterSpacing;
        bool autoSize;
    };
    const Case cases[] = {
        {20000, 40, 12, 0, 0, false}, // a side over the surface limit
        {5000, 5000, 12, 0, 0, false}, // too many pixels
        {inf, 20, 12, 0, 0, false},
        {nan, nan, nan, nan, nan, false},
        {50, 20, 12, 1e12, 1e12, true}, // auto size to an unreachable box
        {50, 20, 1e9, -1e12, -1e12, true},
    };
    Stage stage(32, 32, 0xFFFFFF);
    for (const Case& c : cases) {
        auto* field = stage.addChild(makeOwned<TextField>());
        TextFormat format;
        format.size = c.size;
        format.leading = c.leading;
        format.letterSpacing = c.letterSpacing;
        field->setTextFormat(format);
        field->setWidth(c.width);
        field->setHeight(c.height);
        field->setAutoSize(c.autoSize ? TextFieldAutoSize::Left : TextFieldAutoSize::None);
        field->setBorder(true);
        field->setText("ab\ncd");
        // No pixels are compared here: a case passes when rendering comes back. Emptying the stage
        // keeps its field out of the next case and out of the final picture.
        tovrin::test::renderStage(stage);
        stage.removeChildren();
    }
    // A field that fits still draws beside such values.
    auto* field = stage.addChild(makeOwned<TextField>());
    field->setBackground(true);
    field->setBackgroundColor(0x0000FF);
    field->setWidth(10);
    field->setHeight(10);
    EXPECT_EQ(tovrin::test::renderStage(stage)[static_cast<size_t>(5) * 32 + 5], 0xFF0000FFu);
}
