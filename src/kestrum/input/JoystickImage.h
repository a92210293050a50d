// One picture of an on-screen joystick (the ring or the knob) as the screen shows it: a size, a position on
// the engine's root sprite, an alpha and a visibility. The display kit's bitmaps stand behind it in the game;
// tests use plain stand-ins.
// Lifetime: owned by its Joystick; destroying it takes the picture off the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kestrum {

class JoystickImage {
public:
    virtual ~JoystickImage() = default;

    /// Size of the picture, scaled pixels.
    virtual double width() const = 0;
    virtual double height() const = 0;
    /// Top-left corner on the root sprite, scaled pixels.
    virtual double x() const = 0;
    virtual double y() const = 0;
    virtual void setPosition(double x, double y) = 0;
    virtual void setAlpha(double alpha) = 0;
    virtual void setVisible(bool visible) = 0;
};

/// Makes the picture of an image file ("assets/data/outer-joystick@2x.png"), already on the root sprite;
/// null when the image cannot be had.
using JoystickImageFactory = std::function<std::unique_ptr<JoystickImage>(const std::string& file)>;

} // namespace kestrum
