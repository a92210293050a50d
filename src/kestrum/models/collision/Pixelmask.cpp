/*
 * Builds a mask from a bitmap and takes its box size from the image. Against plain masks and
 * hitboxes the table uses the box tests, and the pixel test is chosen just for another Pixelmask.
 * Construction and set_data both refuse a null image.
 */
#include "kestrum/models/collision/Pixelmask.h"

#include "platform/display/BitmapData.h"
#include "platform/runtime/TextError.h"

namespace kestrum {

namespace {

const Mask::TestTable pixelmaskTests = {
    [](Mask& self, Mask& other) { return self.collideMask(other); },
    [](Mask& self, Mask& other) { return static_cast<Hitbox&>(self).collideHitbox(static_cast<Hitbox&>(other)); },
    nullptr,
    [](Mask& self, Mask& other) { return static_cast<Pixelmask&>(self).collidePixelmask(other); },
    [](Mask& self, Mask& other) { return self.collideMasklist(other); },
};

} // namespace

Pixelmask::Pixelmask(std::shared_ptr<display::BitmapData> source, int32_t x, int32_t y)
{
    init(std::move(source), x, y);
}

void Pixelmask::init(std::shared_ptr<display::BitmapData> source, int32_t x, int32_t y)
{
    kind_ = MaskKind::Pixelmask;
    _class = "com.kestrum.models.collision.Pixelmask";
    _check = &pixelmaskTests;
    if (!source) {
        throw rt::TextError("Invalid Pixelmask source image.");
    }
    _data = std::move(source);
    threshold = 1;
    _width = _data->width();
    _height = _data->height();
    _x = x;
    _y = y;
}

const std::shared_ptr<display::BitmapData>& Pixelmask::set_data(std::shared_ptr<display::BitmapData> image)
{
    // Checked before anything is assigned, so a refused image leaves the old one and its size in
    // place.
    if (!image) {
        throw rt::TextError("Invalid Pixelmask source image.");
    }
    _data = std::move(image);
    _width = _data->width();
    _height = _data->height();
    // Runs after the new size is stored, so that a holding list measures the new box.
    update();
    return _data;
}

} // namespace kestrum
