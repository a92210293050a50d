#include "support/GoldenImage.h"
#include "support/gl/HeadlessGl.h"

#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

#include <cmath>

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
    field.setText("a\r\nb\nc");
    EXPECT_EQ(field.numLines(), 3);
    field.setText("");
    EXPECT_EQ(field.textWidth(), 0);

    TextField right;
    right.setWidth(200);
    right.setAutoSize(TextFieldAutoSize::Right);
    right.setText("abc");
    const Rectangle b = right.getBounds(&right);
    EXPECT_NEAR(b.right(), 200, 0.5); // the right edge stays where the box ended
    EXPECT_LT(b.width, 100);
}
