// The script interface's image operations: making, reading and drawing into images.
#include "kestrum/behavior/Script.h"
#include "kestrum/behavior/ScriptMediaByName.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/fonts/BitmapFont.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/ImageAssets.h"
#include "platform/app/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/net/URLLoader.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kestrum {

namespace {

using display::BitmapData;

// The kit's bound on surfaces: larger sizes are mistakes in the data, not pictures.
constexpr int64_t kMaxSide = 16384;
// Limits the area on top of the side limit: 16384 x 1024 is exactly allowed, while 16384 x 2048
// passes the side test but has 33554432 pixels and is refused by imageFromText.
constexpr int64_t kMaxPixels = 16777216;

// A number of pixels as an Int, truncated toward zero and held inside the Int range.
int toPixels(double v)
{
    // std::clamp lets NaN through, and converting NaN to int is undefined, so it is caught first.
    if (std::isnan(v)) {
        return 0;
    }
    // The clamp has to come before the cast, because converting a double outside the int range is
    // undefined. Both limits are exactly representable as doubles.
    return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// A coordinate or size given in game units, in device pixels while the interface scales.
int scaled(int v)
{
    // Truncates like toPixels: at a scale of 1.5, 3 becomes 4.5 and then 4. With autoscaling off
    // the value is already in device pixels and passes unchanged.
    return Script::imageApiAutoscale ? toPixels(v * Engine::SCALE) : v;
}

// The kit's default image: opaque white.
Script::Image defaultImage(int width, int height)
{
    return std::make_shared<BitmapData>(width, height, true, 0xFFFFFFFFu);
}

// Fully transparent, unlike defaultImage. It is the starting surface wherever undrawn parts must
// stay see-through.
Script::Image blankImage(int width, int height)
{
    return std::make_shared<BitmapData>(width, height, true, 0);
}

// A decimal integer at the start of a piece of text; 0 when there is none.
int64_t leadingInteger(const std::string& piece)
{
    // Skips spaces and tabs, takes one optional sign, then reads digits up to the first other
    // character: " -12px" gives -12, and "px" or a lone "-" gives 0. The text after the number is
    // ignored.
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) {
        negative = piece[i] == '-';
        ++i;
    }
    int64_t value = 0;
    bool any = false;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        any = true;
        // Held just past the bound, which is refused anyway.
        value = std::min<int64_t>(value * 10 + (piece[i] - '0'), kMaxPixels + 1);
    }
    return any ? (negative ? -value : value) : 0;
}

} // namespace

// The size is in game units while autoscaling is on: at a scale of 2, a request for 100 x 50 makes
// a surface of 200 x 100 pixels.
Script::Image Script::newImage(int width, int height)
{
    return blankImage(scaled(width), scaled(height));
}

// The size comes from the stage and is not scaled again. Without a stage the result is an image of
// size 0 x 0, not null.
Script::Image Script::captureScreenshot()
{
    if (!Engine::stage) {
        return defaultImage(0, 0);
    }
    Image shot = defaultImage(Engine::stage->stageWidth(), Engine::stage->stageHeight());
    shot->draw(*Engine::stage);
    return shot;
}

Script::Image Script::getImageForActor(Actor* actor)
{
    return actor ? actor->getCurrentImage() : nullptr;
}

Script::Image Script::getExternalImage(const std::string& fileName)
{
    // Names of files below "assets/data/": no way out of the folder.
    if (fileName.empty() || !app::AssetLibrary::staysBelowRoot(fileName)) {
        rt::trace("getExternalImage - refused a file name outside the game's data folder: " + fileName);
        return nullptr;
    }
    return ImageAssets::getBitmapData("assets/data/" + fileName);
}

// The result arrives through the listeners. onComplete is called only with a decoded image; a
// failed load, data that is no image and an error on starting the load are traced, and the
// callback hears nothing of them.
void Script::loadImageFromURL(const std::string& url, const rt::Dynamic& onComplete)
{
    std::shared_ptr<net::URLLoader> loader = net::URLLoader::make();
    rt::Dynamic callback = onComplete;
    // The callback and the address are captured by value, since the listener can run after this
    // method has returned and its reference parameters are gone.
    loader->addEventListener(display::Event::COMPLETE, [callback, url](display::Event& event) {
        // The loader is taken from the event, not captured: a shared pointer to it inside its own
        // listener would make the loader keep itself alive.
        auto* from = dynamic_cast<net::URLLoader*>(event.target());
        std::string error;
        Image image = from
                          ? BitmapData::fromPngBytes(std::vector<uint8_t>(from->data.begin(), from->data.end()), &error)
                          : nullptr;
        if (!image) {
            rt::trace("loadImageFromURL - not an image: " + url + (error.empty() ? "" : " (" + error + ")"));
            return;
        }
        // Tested after decoding, so a response that is no image is traced even when there is no
        // callback to run.
        if (!callback.isFunction()) {
            return;
        }
        // A text error thrown by the script's callback ends here as a trace and does not travel on
        // into the code that dispatched the event.
        try {
            std::vector<rt::Dynamic> args{rt::toDynamic(image)};
            callback(args);
        } catch (const rt::TextError& e) {
            rt::trace("Error in image loaded listener: " + std::string(e.text()));
        }
    });
    loader->addEventListener(display::Event::IO_ERROR, [url](display::Event& event) {
        auto* from = dynamic_cast<net::URLLoader*>(event.target());
        rt::trace("loadImageFromURL - could not load " + url + (from ? ": " + from->error : std::string()));
    });
    // Starting the load can itself throw, before either listener has run; that failure is traced
    // as well and not passed to the caller.
    try {
        loader->load(net::URLRequest(url));
    } catch (const rt::TextError& e) {
        rt::trace("loadImageFromURL - " + std::string(e.text()));
    }
}

Script::Image Script::getSubImage(const Image& image, int x, int y, int width, int height)
{
    // Scaled before the checks below, because the image's width and height are in device pixels.
    x = scaled(x);
    y = scaled(y);
    width = scaled(width);
    height = scaled(height);
    // An unusable request yields a white 1 x 1 image, never null. Only the corner is tested
    // against the image, so a rectangle that starts inside may reach past the edge; the result
    // still has the full requested size.
    if (!image || x < 0 || y < 0 || width <= 0 || height <= 0 || x >= image->width() || y >= image->height()) {
        return defaultImage(1, 1);
    }
    Image part = defaultImage(width, height);
    // dummyRect and dummyPoint are scratch members shared by the image operations. Set them right
    // before use and do not expect them to keep a value across another call.
    dummyRect = display::Rectangle(x, y, width, height);
    dummyPoint = display::Point(0, 0);
    part->copyPixels(*image, dummyRect, dummyPoint);
    return part;
}

// The scales are plain factors and are not affected by autoscaling. The new size is truncated, so
// a width of 33 at 0.5 gives 16, while the matrix keeps the exact factor.
Script::Image Script::resizeImage(const Image& image, double xScale, double yScale, bool smoothing)
{
    if (!image) {
        return nullptr;
    }
    Image resized = blankImage(toPixels(xScale * image->width()), toPixels(yScale * image->height()));
    display::Matrix matrix;
    matrix.scale(xScale, yScale);
    resized->draw(image, matrix, std::nullopt, std::nullopt, std::nullopt, smoothing);
    return resized;
}

void Script::drawImageOnImage(const Image& source, const Image& destination, int x, int y,
                              std::optional<gl::BlendMode> blendMode)
{
    x = scaled(x);
    y = scaled(y);
    if (!source || !destination) {
        return;
    }
    dummyPoint = display::Point(x, y);
    // An absent mode does not equal Normal, so it takes the drawing path below. Normal needs no
    // drawing: the pixels are copied directly, with the last argument asking for alpha to be
    // merged instead of overwritten.
    if (blendMode == gl::BlendMode::Normal) {
        destination->copyPixels(*source, source->rect(), dummyPoint, nullptr, std::nullopt, true);
        return;
    }
    display::Matrix matrix;
    matrix.translate(x, y);
    destination->draw(source, matrix, std::nullopt, blendMode, std::nullopt, false);
}

// Only the position is scaled here; the size of the letters comes from the font's own fontScale. A
// Font whose bitmap font is not set draws nothing.
void Script::drawTextOnImage(const Image& image, const std::string& text, int x, int y, Font* font)
{
    x = scaled(x);
    y = scaled(y);
    if (!image || !font || !font->font) {
        return;
    }
    font->font->renderToImg(*image, text, 0, 1.0, x, y, font->letterSpacing, font->fontScale, 0, false);
}

void Script::clearImagePartially(const Image& image, int x, int y, int width, int height)
{
    x = scaled(x);
    y = scaled(y);
    width = scaled(width);
    height = scaled(height);
    if (!image) {
        return;
    }
    // Filling with 0 makes the area transparent black; it does not paint it black.
    dummyRect = display::Rectangle(x, y, width, height);
    image->fillRect(dummyRect, 0);
}

void Script::clearImage(const Image& image)
{
    if (image) {
        image->fillRect(image->rect(), 0);
    }
}

void Script::clearImageUsingMask(const Image& destination, const Image& mask, int x, int y)
{
    x = scaled(x);
    y = scaled(y);
    if (!destination || !mask) {
        return;
    }
    // The mask erases from a layer holding the destination's picture; the result replaces the destination.
    display::Sprite composite;
    // The picture goes in first and the mask above it, since erasing acts on what has already been
    // drawn. The Layer mode on the composite keeps that erasing within the group.
    auto* picture = composite.addChild(display::makeOwned<display::Bitmap>(destination));
    picture->setBlendMode(gl::BlendMode::Layer);
    auto* eraser = composite.addChild(display::makeOwned<display::Bitmap>(mask));
    eraser->setX(x);
    eraser->setY(y);
    eraser->setBlendMode(gl::BlendMode::Erase);
    composite.setBlendMode(gl::BlendMode::Layer);
    // The composite reads the destination through its bitmap, so it is drawn into a separate
    // surface first and copied back afterwards. That surface starts transparent, which leaves the
    // erased places empty.
    Image result = blankImage(destination->width(), destination->height());
    result->draw(composite);
    dummyPoint = display::Point(0, 0);
    destination->copyPixels(*result, destination->rect(), dummyPoint);
}

// Replaces the destination's alpha with the mask's and leaves its colours alone. Only the area the
// mask covers when placed at x, y is touched. The alpha is taken over as it is, not multiplied
// with the old one.
void Script::retainImageUsingMask(const Image& destination, const Image& mask, int x, int y)
{
    x = scaled(x);
    y = scaled(y);
    if (!destination || !mask) {
        return;
    }
    dummyPoint = display::Point(x, y);
    destination->copyChannel(*mask, mask->rect(), dummyPoint, display::BitmapChannel::Alpha,
                             display::BitmapChannel::Alpha);
}

void Script::fillImage(const Image& image, int color)
{
    if (image) {
        // The alpha bits are forced on, so a plain RGB value such as 0x0000FF is written as opaque
        // 0xFF0000FF.
        image->fillRect(image->rect(), static_cast<uint32_t>(color) | 0xFF000000u);
    }
}

// Writes one device pixel, or the whole block a game pixel covers while autoscaling is on and the
// scale is not 1.
void Script::imageSetPixel(const Image& image, int x, int y, int color)
{
    if (!image) {
        return;
    }
    const auto rgb = static_cast<uint32_t>(color);
    if (imageApiAutoscale && Engine::SCALE != 1.0) {
        // A game pixel covers the device pixels from its scaled corner up to the next one's.
        const int x0 = toPixels(x * Engine::SCALE), x1 = toPixels((x + 1.0) * Engine::SCALE);
        const int y0 = toPixels(y * Engine::SCALE), y1 = toPixels((y + 1.0) * Engine::SCALE);
        // The loop limits are cut to the image, so a block partly outside it writes only the part
        // inside and a block fully outside writes nothing.
        for (int px = std::max(x0, 0); px < std::min(x1, image->width()); ++px) {
            for (int py = std::max(y0, 0); py < std::min(y1, image->height()); ++py) {
                image->setPixel(px, py, rgb);
            }
        }
        return;
    }
    image->setPixel(x, y, rgb);
}

// Reads the single device pixel at the scaled corner, which is the first pixel of the block
// imageSetPixel fills. A null image reads as 0.
int Script::imageGetPixel(const Image& image, int x, int y)
{
    x = scaled(x);
    y = scaled(y);
    return image ? static_cast<int>(image->getPixel(x, y)) : 0;
}

void Script::imageSwapColor(const Image& image, int oldColor, int newColor)
{
    if (!image) {
        return;
    }
    dummyPoint = display::Point(0, 0);
    // The mask compares all 32 bits and both colours are made opaque, so only fully opaque pixels
    // of the old colour match; a half-transparent one stays. The final true carries the pixels
    // that do not match over unchanged.
    image->threshold(*image, image->rect(), dummyPoint, "==", static_cast<uint32_t>(oldColor) | 0xFF000000u,
                     static_cast<uint32_t>(newColor) | 0xFF000000u, 0xFFFFFFFFu, true);
}

namespace {

// Mirrors the surface's pixels in place; exact, so it needs no drawing.
void mirror(BitmapData& image, bool horizontal)
{
    if (!image.readable()) {
        // A view of a sheet's texture: its pixels are the sheet's and cannot change through it.
        rt::trace("flipImage - this image's pixels cannot be changed");
        return;
    }
    std::vector<uint32_t>& pixels = image.mutablePixels();
    const int w = image.width(), h = image.height();
    // The row arithmetic below trusts width times height, so a buffer of any other length is left
    // alone to avoid reaching outside it.
    if (pixels.size() != static_cast<size_t>(w) * h) {
        return;
    }
    for (int y = 0; y < h; ++y) {
        uint32_t* row = pixels.data() + static_cast<size_t>(y) * w;
        if (horizontal) {
            // Flipping horizontally reverses each row in place, so every row must be visited.
            std::reverse(row, row + w);
        } else if (y < h / 2) {
            // Only the upper half is walked, each row trading places with its opposite; going on
            // would swap them back. With 5 rows, 0 and 4 swap, 1 and 3 swap, and row 2 stays.
            std::swap_ranges(row, row + w, pixels.data() + static_cast<size_t>(h - 1 - y) * w);
        }
    }
    // The writes went straight into the pixel vector, past the image's own drawing calls, so the
    // change has to be announced separately.
    image.markChanged();
}

} // namespace

void Script::flipImageHorizontal(const Image& image)
{
    if (image) {
        mirror(*image, true);
    }
}

void Script::flipImageVertical(const Image& image)
{
    if (image) {
        mirror(*image, false);
    }
}

// The form is width, height and the pixels in base64, joined by semicolons. Base64 uses no
// semicolon, so imageFromText can split on it. The sizes are the image's own, in device pixels.
std::string Script::imageToText(const Image& image)
{
    if (!image) {
        return {};
    }
    return std::to_string(image->width()) + ";" + std::to_string(image->height()) + ";" +
           toBase64(image->getPixels(image->rect()));
}

// Reads what imageToText writes. The surface is made with blankImage and not newImage, so
// autoscaling does not enlarge a stored image when it is read back.
Script::Image Script::imageFromText(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        // Without a semicolon the whole text becomes the only piece, so there is at least one
        // piece even for empty text.
        const size_t end = text.find(';', start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // A missing, unreadable or negative size becomes 0. leadingInteger stops growing just past
    // kMaxPixels, so the product tested below fits in 64 bits.
    const int64_t width = std::max<int64_t>(0, pieces.size() > 0 ? leadingInteger(pieces[0]) : 0);
    const int64_t height = std::max<int64_t>(0, pieces.size() > 1 ? leadingInteger(pieces[1]) : 0);
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
        rt::trace("imageFromText - refused an image of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels");
        return blankImage(0, 0);
    }
    Image image = blankImage(static_cast<int>(width), static_cast<int>(height));
    // Text with only the two sizes gives a transparent image of that size.
    if (pieces.size() > 2) {
        std::vector<uint8_t> bytes = fromBase64(pieces[2]);
        image->setPixels(image->rect(), bytes);
    }
    return image;
}

// --- By name ---------------------------------------------------------------------------------------------------

namespace {

using byname::arg;
using byname::integer;
using byname::number;
using rt::Args;
using rt::Dynamic;

Script::Image image(Args a, size_t i)
{
    return rt::fromDynamic<Script::Image>(arg(a, i));
}

// A blend mode by its name ("normal", "add", ...) or its code; none for anything else.
std::optional<gl::BlendMode> blendMode(const Dynamic& v)
{
    if (v.isString()) {
        return gl::blendModeFromName(v.asString());
    }
    if (v.isNumber()) {
        const int code = v.toInt();
        // The code must lie between Add and Subtract, both included, so the cast cannot produce a
        // value outside that range.
        if (code >= static_cast<int>(gl::BlendMode::Add) && code <= static_cast<int>(gl::BlendMode::Subtract)) {
            return static_cast<gl::BlendMode>(code);
        }
    }
    return std::nullopt;
}

} // namespace

// Adds to the builder the caller passes in. Two methods need wrappers: resizeImage, to supply
// defaults for its arguments, and drawImageOnImage, to turn a name or code into an optional blend
// mode.
void registerScriptImageStatics(rt::ClassBuilder<Script>& b)
{
    b.staticMethod("newImage", &Script::newImage)
        .staticMethod("captureScreenshot", &Script::captureScreenshot)
        .staticMethod("getImageForActor", &Script::getImageForActor)
        .staticMethod("getExternalImage", &Script::getExternalImage)
        .staticMethod("loadImageFromURL", &Script::loadImageFromURL)
        .staticMethod("getSubImage", &Script::getSubImage)
        .staticMethod("resizeImage",
                      [](Args a) {
                          Dynamic smooth = arg(a, 3);
                          // Scales default to 1.0 and a null smoothing argument means true, so
                          // smoothing is turned off only by an explicit value.
                          return rt::toDynamic(Script::resizeImage(image(a, 0), number(a, 1, 1.0), number(a, 2, 1.0),
                                                                   smooth.isNull() ? true : smooth.toBool()));
                      })
        .staticMethod("drawImageOnImage",
                      [](Args a) {
                          Script::drawImageOnImage(image(a, 0), image(a, 1), integer(a, 2), integer(a, 3),
                                                   blendMode(arg(a, 4)));
                          return Dynamic();
                      })
        .staticMethod("drawTextOnImage", &Script::drawTextOnImage)
        .staticMethod("clearImagePartially", &Script::clearImagePartially)
        .staticMethod("clearImage", &Script::clearImage)
        .staticMethod("clearImageUsingMask", &Script::clearImageUsingMask)
        .staticMethod("retainImageUsingMask", &Script::retainImageUsingMask)
        .staticMethod("fillImage", &Script::fillImage)
        .staticMethod("imageSetPixel", &Script::imageSetPixel)
        .staticMethod("imageGetPixel", &Script::imageGetPixel)
        .staticMethod("imageSwapColor", &Script::imageSwapColor)
        .staticMethod("flipImageHorizontal", &Script::flipImageHorizontal)
        .staticMethod("flipImageVertical", &Script::flipImageVertical)
        .staticMethod("imageToText", &Script::imageToText)
        .staticMethod("imageFromText", &Script::imageFromText);
}

} // namespace kestrum
