// How window pixels map onto the game area: the root sprite's offset and scale on the stage, and the
// engine's asset scale. Set by the screen scaling; read by Input.update and the on-screen joystick.
// Lifetime: a plain value.
#pragma once

namespace kestrum {

struct ScreenTransform {
    double scaleX = 1;     ///< Stage pixels per scaled pixel, horizontally.
    double scaleY = 1;     ///< Stage pixels per scaled pixel, vertically.
    int offsetX = 0;       ///< The game area's left edge on the stage, stage pixels.
    int offsetY = 0;       ///< The game area's top edge on the stage, stage pixels.
    double assetScale = 1; ///< Scaled pixels per game unit (the engine's drawing scale).

    bool operator==(const ScreenTransform&) const = default;
};

} // namespace kestrum
