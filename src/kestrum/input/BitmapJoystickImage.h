// A joystick picture shown by the display kit: a Bitmap added to a container (the engine's root sprite).
// Lifetime: the container owns the Bitmap; this object takes it off again when destroyed, unless the
// container is already gone. The image data is cached by file for the life of the process.
#pragma once

#include "kestrum/input/JoystickImage.h"
#include "platform/display/Bitmap.h"
#include "platform/runtime/Object.h"

#include <memory>
#include <string>

namespace kestrum {

namespace display {
class DisplayObjectContainer;
}

class BitmapJoystickImage : public JoystickImage {
public:
    /// Shows `data` on top of `parent`'s children.
    BitmapJoystickImage(display::DisplayObjectContainer& parent, display::BitmapDataPtr data);
    ~BitmapJoystickImage() override;

    /// Makes the picture of an asset file on the running engine's root sprite; null (and traced) when there is
    /// no engine or the file is missing, null and traced when it is no image. The joysticks' default image factory.
    static std::unique_ptr<JoystickImage> load(const std::string& file);

    double width() const override;
    double height() const override;
    double x() const override;
    double y() const override;
    void setPosition(double x, double y) override;
    void setAlpha(double alpha) override;
    void setVisible(bool visible) override;

    display::Bitmap* bitmap() const;

private:
    rt::ObjectHandle parent_;
    rt::ObjectHandle bitmap_;
};

} // namespace kestrum
