// The arithmetic of the screen set-up: which asset scale to load, and how the root sprite is scaled and placed
// so that the fixed-size game area fills the window as the scale mode asks. Pure values, no display objects.
#pragma once

#include <string>
#include <vector>

namespace kestrum {

class Scale;

struct ScreenLayoutInput {
    int stageWidth = 0;
    int stageHeight = 0;
    double gameScale = 1;
    int scaleMode = 0;
    std::vector<const Scale*> scales;  ///< The enabled asset scales.
    bool forceHiResAssets = false;
    bool fullScreen = false;
    double fullScreenWidth = 0;   ///< The screen's size when in full screen, in pixels.
    double fullScreenHeight = 0;
};

struct ScreenLayout {
    double windowWidth = 0;
    double windowHeight = 0;
    double desiredWindowScale = 1;
    double theoreticalScale = 1;
    double assetScale = 1;       ///< `Engine.SCALE`.
    std::string imgBase = "1x";  ///< `Engine.IMG_BASE`.
    double scaleX = 1;           ///< The root sprite's scale.
    double scaleY = 1;
    double x = 0;                ///< The root sprite's position.
    double y = 0;
    double logicalWidth = 0;     ///< The game area in game units.
    double logicalHeight = 0;
};

/// The largest of 4, 3, 2, 1.5 and 1 at which a game of `gameWidth` x `gameHeight` fits in `width` x `height`.
double getDesiredScale(double width, double height, int gameWidth, int gameHeight);

/// Computes the whole screen set-up for `in`.
ScreenLayout computeScreenLayout(const ScreenLayoutInput& in);

} // namespace kestrum
