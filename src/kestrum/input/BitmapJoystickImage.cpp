/*
 * Puts a joystick picture on screen as a child of a display container and steers it through
 * handles. load() reads and decodes a file on its first use, then builds each picture from the
 * cached data. The getters and setters look the Bitmap up again on every call, so once it is gone
 * reads give 0 and writes do nothing.
 */
#include "kestrum/input/BitmapJoystickImage.h"

#include "kestrum/engine/Engine.h"
#include "platform/app/Assets.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Trace.h"

#include <map>

namespace kestrum {

namespace {

// The map is created on the first call and handed out by reference, so what load() inserts or
// erases is seen by later calls. There is no lock around it.
std::map<std::string, display::BitmapDataPtr>& cache()
{
    static std::map<std::string, display::BitmapDataPtr> images;
    return images;
}

} // namespace

BitmapJoystickImage::BitmapJoystickImage(display::DisplayObjectContainer& parent, display::BitmapDataPtr data)
{
    // The container takes ownership; the returned raw pointer serves just to obtain the handle.
    display::Bitmap* bitmap = parent.addChild(std::make_unique<display::Bitmap>(std::move(data)));
    parent_ = parent.handle();
    bitmap_ = bitmap->handle();
}

BitmapJoystickImage::~BitmapJoystickImage()
{
    auto* parent = parent_.as<display::DisplayObjectContainer>();
    display::Bitmap* shown = bitmap();
    // The Bitmap may have been moved to another container since; it is then left where it is.
    if (parent && shown && shown->parent() == parent) {
        parent->removeChild(shown); // the returned owner drops the bitmap
    }
}

std::unique_ptr<JoystickImage> BitmapJoystickImage::load(const std::string& file)
{
    display::DisplayObjectContainer* root = Engine::engine ? Engine::engine->root : nullptr;
    if (!root) {
        return nullptr;
    }
    // operator[] inserts an empty entry for a new file, so both failure paths erase it again and a
    // later call retries the file. After the erase `data` refers to nothing and must not be used.
    display::BitmapDataPtr& data = cache()[file];
    if (!data) {
        std::string bytes;
        if (!app::Assets::getBytes(file, bytes)) {
            cache().erase(file);
            return nullptr; // traced by the joystick as a missing image
        }
        std::string error;
        data = display::BitmapData::fromPngBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error);
        if (!data) {
            cache().erase(file);
            rt::trace("Joystick - " + file + " is no image: " + error);
            return nullptr;
        }
    }
    // `data` is copied here, so the constructor's std::move empties its own parameter and the
    // cache entry stays filled.
    return std::make_unique<BitmapJoystickImage>(*root, data);
}

display::Bitmap* BitmapJoystickImage::bitmap() const
{
    return bitmap_.as<display::Bitmap>();
}

double BitmapJoystickImage::width() const
{
    display::Bitmap* b = bitmap();
    return b ? b->width() : 0;
}

double BitmapJoystickImage::height() const
{
    display::Bitmap* b = bitmap();
    return b ? b->height() : 0;
}

double BitmapJoystickImage::x() const
{
    display::Bitmap* b = bitmap();
    return b ? b->x() : 0;
}

double BitmapJoystickImage::y() const
{
    display::Bitmap* b = bitmap();
    return b ? b->y() : 0;
}

void BitmapJoystickImage::setPosition(double x, double y)
{
    if (display::Bitmap* b = bitmap()) {
        b->setX(x);
        b->setY(y);
    }
}

void BitmapJoystickImage::setAlpha(double alpha)
{
    if (display::Bitmap* b = bitmap()) {
        b->setAlpha(alpha);
    }
}

void BitmapJoystickImage::setVisible(bool visible)
{
    if (display::Bitmap* b = bitmap()) {
        b->setVisible(visible);
    }
}

} // namespace kestrum
