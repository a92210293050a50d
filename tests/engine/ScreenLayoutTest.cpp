/*
 * Checks the screen layout arithmetic without opening a window: the scale a screen has room for,
 * the asset set picked for it, and the sprite's scale and position in each scale mode. Each test
 * fills one input and changes it step by step, so later cases inherit the earlier settings.
 */
#include "kestrum/app/ScreenLayout.h"
#include "kestrum/graphics/Scale.h"
#include "kestrum/graphics/ScaleMode.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(ScreenLayout, DesiredScale)
{
    struct Case {
        double w, h, expected;
    };
    // The tighter axis decides, and the result steps down: 1919 / 1280 is just under 1.5, so one
    // missing pixel drops the scale to 1.
    const Case cases[] = {{2560, 1440, 2}, {1920, 1080, 1.5}, {1919, 1080, 1}, {5120, 2880, 4}, {3840, 2160, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(getDesiredScale(c.w, c.h, 1280, 720), c.expected) << c.w << "x" << c.h;
    }
}

TEST(ScreenLayout, AssetScaleFallsToTheNextEnabledOne)
{
    ScreenLayoutInput in;
    in.stageWidth = 1280;
    in.stageHeight = 720;
    in.gameScale = 1.5;
    in.scales = {&Scale::_1X, &Scale::_1_5X};
    ScreenLayout out = computeScreenLayout(in);
    EXPECT_EQ(out.windowWidth, 1920);
    EXPECT_EQ(out.assetScale, 1.5);
    EXPECT_EQ(out.imgBase, "1.5x");
    // The 1.5x assets already carry the whole game scale, so nothing is left for the sprite to
    // enlarge.
    EXPECT_EQ(out.scaleX, 1);

    in.scales = {&Scale::_1X};
    out = computeScreenLayout(in);
    EXPECT_EQ(out.imgBase, "1x");
    EXPECT_EQ(out.scaleX, 1.5) << "NO_SCALING enlarges the sprite instead";

    in.gameScale = 4;
    in.scales = {&Scale::_3X};
    EXPECT_EQ(computeScreenLayout(in).imgBase, "3x");
    // The search only goes down, and ends at 1x even though the list does not hold it.
    in.gameScale = 3;
    in.scales = {&Scale::_4X};
    EXPECT_EQ(computeScreenLayout(in).imgBase, "1x") << "a theoretical 3 never gives 4";
}

TEST(ScreenLayout, ScaleModes)
{
    ScreenLayoutInput in;
    in.stageWidth = 1280;
    in.stageHeight = 720;
    in.gameScale = 1;
    for (int mode = 0; mode <= 5; ++mode) {
        in.scaleMode = mode;
        ScreenLayout same = computeScreenLayout(in);
        EXPECT_EQ(same.scaleX, 1) << "a window of the stage size is left alone";
        EXPECT_EQ(same.x, 0);
    }

    // The height ratio is 1 and the width ratio 1.5; letterboxing takes the smaller, leaving (1920
    // - 1280) / 2 = 320 on each side.
    in.fullScreen = true;
    in.fullScreenWidth = 1920;
    in.fullScreenHeight = 720;
    in.scaleMode = ScaleMode::SCALE_TO_FIT_LETTERBOX;
    ScreenLayout letterbox = computeScreenLayout(in);
    EXPECT_EQ(letterbox.scaleX, 1);
    EXPECT_EQ(letterbox.x, 320) << "centred horizontally";
    EXPECT_EQ(letterbox.logicalWidth, 1280);

    in.scaleMode = ScaleMode::SCALE_TO_FIT_FULLSCREEN;
    ScreenLayout wide = computeScreenLayout(in);
    EXPECT_EQ(wide.x, 0);
    EXPECT_EQ(wide.logicalWidth, 1920) << "the extra width becomes game area";

    in.scaleMode = ScaleMode::STRETCH_TO_FIT;
    in.fullScreenWidth = 2560;
    in.fullScreenHeight = 1080;
    ScreenLayout stretch = computeScreenLayout(in);
    // Each axis stretches by itself: 2560 / 1280 = 2 against 1080 / 720 = 1.5.
    EXPECT_NE(stretch.scaleX, stretch.scaleY);
}
