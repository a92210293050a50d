/*
 * Turns plain numbers into a complete placement of a fixed-size game area in a window or on a full
 * screen. computeScreenLayout settles the window size, asks getDesiredScale for the largest
 * fitting scale, lowers that to an enabled asset scale, then derives the root scale, position and
 * logical size. Each step reads results of the one before, so their order matters. Nothing is kept
 * between calls.
 */
#include "kestrum/app/ScreenLayout.h"

#include "kestrum/graphics/Scale.h"
#include "kestrum/graphics/ScaleMode.h"

#include <algorithm>
#include <cmath>

namespace kestrum {

namespace {
// A 32-bit integer product, wrapping as the game's integers do (a huge game size must not overflow).
int times(int value, unsigned factor)
{
    // Unsigned arithmetic wraps modulo 2^32, where signed overflow would be undefined: 1500000000
    // times 2 comes back as -1294967296.
    return static_cast<int>(static_cast<unsigned>(value) * factor);
}
} // namespace

double getDesiredScale(double width, double height, int gameWidth, int gameHeight)
{
    // The products are integer products; the comparisons are floating-point and inclusive.
    if (width >= times(gameWidth, 4) && height >= times(gameHeight, 4)) {
        return 4;
    }
    if (width >= times(gameWidth, 3) && height >= times(gameHeight, 3)) {
        return 3;
    }
    if (width >= times(gameWidth, 2) && height >= times(gameHeight, 2)) {
        return 2;
    }
    // Tripling before halving keeps the half pixel of odd sizes: a game 321 wide needs 481.5, so
    // 481 fails and 482 passes.
    if (width >= times(gameWidth, 3) * 0.5 && height >= times(gameHeight, 3) * 0.5) {
        return 1.5;
    }
    return 1;
}

namespace {
bool enabled(const std::vector<const Scale*>& scales, const Scale& which)
{
    return std::find(scales.begin(), scales.end(), &which) != scales.end();
}

// The smaller (or larger) ratio, falling back to rx when it is not a number.
double pick(double rx, double ry, bool smaller)
{
    if (std::isnan(rx)) {
        return rx;
    }
    // A ry that is not a number also gives rx, because std::min and std::max return their first
    // argument when the comparison is false.
    return smaller ? std::min(rx, ry) : std::max(rx, ry);
}
} // namespace

ScreenLayout computeScreenLayout(const ScreenLayoutInput& in)
{
    ScreenLayout out;
    out.windowWidth = in.fullScreen ? in.fullScreenWidth : in.stageWidth * in.gameScale;
    out.windowHeight = in.fullScreen ? in.fullScreenHeight : in.stageHeight * in.gameScale;

    out.desiredWindowScale = getDesiredScale(out.windowWidth, out.windowHeight, in.stageWidth, in.stageHeight);
    double desiredFullScreen = getDesiredScale(in.fullScreenWidth, in.fullScreenHeight, in.stageWidth, in.stageHeight);
    // Forced high-resolution assets are chosen for the whole screen even in a window; the root
    // scale below then shrinks them to fit.
    out.theoreticalScale = in.forceHiResAssets ? desiredFullScreen : out.desiredWindowScale;

    double t = out.theoreticalScale;
    // Tested from large to small, so a scale that is not enabled falls through to the next one: 4
    // with only _2X enabled loads "2x". The 1x fallback needs no entry in the list.
    if (t == 4 && enabled(in.scales, Scale::_4X)) {
        out.assetScale = 4, out.imgBase = "4x";
    } else if (t >= 3 && enabled(in.scales, Scale::_3X)) {
        out.assetScale = 3, out.imgBase = "3x";
    } else if (t >= 2 && enabled(in.scales, Scale::_2X)) {
        out.assetScale = 2, out.imgBase = "2x";
    } else if (t >= 1.5 && enabled(in.scales, Scale::_1_5X)) {
        out.assetScale = 1.5, out.imgBase = "1.5x";
    } else {
        out.assetScale = 1, out.imgBase = "1x";
    }

    double gw = in.stageWidth * out.assetScale;
    double gh = in.stageHeight * out.assetScale;
    double rx = out.windowWidth / gw;
    double ry = out.windowHeight / gh;
    if (in.forceHiResAssets || out.windowWidth != in.stageWidth || out.windowHeight != in.stageHeight) {
        switch (in.scaleMode) {
        case ScaleMode::NO_SCALING:
        case ScaleMode::FULLSCREEN:
            // Makes up for assets of another size than the window wants: a desired 3 with 2x
            // assets gives 1.5.
            if (out.assetScale != out.desiredWindowScale) {
                out.scaleX = out.scaleY = out.desiredWindowScale / out.assetScale;
            }
            break;
        case ScaleMode::STRETCH_TO_FIT:
            out.scaleX = rx;
            out.scaleY = ry;
            break;
        case ScaleMode::SCALE_TO_FIT_LETTERBOX:
        case ScaleMode::SCALE_TO_FIT_FULLSCREEN:
            out.scaleX = out.scaleY = pick(rx, ry, true);
            break;
        case ScaleMode::SCALE_TO_FIT_FILL:
            out.scaleX = out.scaleY = pick(rx, ry, false);
            break;
        default:
            break;
        }
        if (in.scaleMode != ScaleMode::SCALE_TO_FIT_FULLSCREEN && in.scaleMode != ScaleMode::FULLSCREEN) {
            // Centres the scaled area. An 800x600 window with a 480x320 stage at 1x letterboxes at
            // 1.667 and y about 33; filling scales by 1.875 and puts x at -50, off the left edge.
            out.x += (out.windowWidth - out.scaleX * gw) * 0.5;
            out.y += (out.windowHeight - out.scaleY * gh) * 0.5;
        }
    }

    out.logicalWidth = in.stageWidth;
    out.logicalHeight = in.stageHeight;
    if (in.fullScreen &&
        (in.scaleMode == ScaleMode::SCALE_TO_FIT_FULLSCREEN || in.scaleMode == ScaleMode::FULLSCREEN)) {
        // Space left beside the area becomes extra game units. For 1920x1080, a 480x320 stage, 3x
        // assets and SCALE_TO_FIT_FULLSCREEN, the scale is 1.125 and the logical width (1706.67 -
        // 1440) / 3 + 480, about 569; the height stays 320.
        out.logicalWidth = (out.windowWidth / out.scaleX - gw) / out.assetScale + in.stageWidth;
        out.logicalHeight = (out.windowHeight / out.scaleY - gh) / out.assetScale + in.stageHeight;
    }
    return out;
}

} // namespace kestrum
