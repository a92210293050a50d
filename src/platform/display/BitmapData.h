// A pixel surface: premultiplied 0xAARRGGBB pixels on the CPU (cairo's ARGB32 layout) with a GPU texture
// uploaded lazily when the pixels changed. The pixel accessors take and give straight (not premultiplied) colour.
// Lifetime: shared (std::shared_ptr) between the bitmaps, fills and tilesets that show it (a dynamic value can
// share it too); the texture dies with it. After `dispose` every operation is a no-op.
#pragma once

#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/gl/BlendMode.h"
#include "platform/gl/RenderTarget.h"
#include "platform/gl/Texture.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kestrum::display {

class BitmapFilter;
class DisplayObject;

enum class BitmapChannel : uint32_t { Red = 1, Green = 2, Blue = 4, Alpha = 8 };

class BitmapData : public rt::Object, public std::enable_shared_from_this<BitmapData> {
public:
    /// A width x height surface filled with straight `fillColor`. An opaque surface ignores alpha.
    /// Negative sizes count as 0; a side over 16384 or more than 16777216 pixels is traced and made empty.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData() override;
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    /// A surface over decoded straight pixels.
    static std::shared_ptr<BitmapData> fromPixels(const uint32_t* straightArgb, int width, int height,
                                                  bool transparent = true);
    /// Decodes PNG bytes; null (with the reason in `error`) when they are not an image.
    static std::shared_ptr<BitmapData> fromPngBytes(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    /// Loads an image file; null when missing or broken.
    static std::shared_ptr<BitmapData> fromFile(const std::string& path, std::string* error = nullptr);
    /// A view of `rect` of `sheet` sharing the sheet's texture, so that sprites showing frames of one sheet
    /// draw in one batch. The view is drawable but not readable (its pixels stay the sheet's).
    static std::shared_ptr<BitmapData> region(std::shared_ptr<BitmapData> sheet, const Rectangle& rect);
    /// Wraps an existing texture as an unreadable surface (drawable, no CPU pixels).
    static std::shared_ptr<BitmapData> fromTexture(gl::Texture texture, bool transparent = true);

    int width() const { return width_; }
    /// Names the present pixels: unique across surfaces, new with every change (a region view's are its
    /// sheet's).
    uint64_t stamp() const { return sheet_ ? sheet_->stamp_ : stamp_; }
    /// `stamp` once a painting held back (see `fillRect`) is settled: the stamp of the pixels a reader gets.
    uint64_t settledStamp() const;
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return {0, 0, static_cast<double>(width_), static_cast<double>(height_)}; }
    /// False once the CPU pixels were dropped (after `uploadTexture(true)`) or the surface was disposed.
    bool readable() const { return readable_; }
    bool disposed() const { return disposed_; }

    /// Straight 0xAARRGGBB of a pixel; 0 outside the surface.
    uint32_t getPixel32(int x, int y) const;
    /// 0xRRGGBB of a pixel (alpha dropped).
    uint32_t getPixel(int x, int y) const;
    /// Sets a pixel from straight 0xAARRGGBB (alpha forced opaque on an opaque surface); outside is ignored.
    void setPixel32(int x, int y, uint32_t argb);
    /// Sets the colour of a pixel and keeps its alpha.
    void setPixel(int x, int y, uint32_t rgb);
    /// Fills a rectangle (clipped) with straight 0xAARRGGBB.
    void fillRect(const Rectangle& rect, uint32_t argb);

    /// Copies `sourceRect` of `source` to `destPoint` (both clipped). With `alphaBitmap`, every copied pixel's
    /// alpha is multiplied by the mask's alpha at `alphaPoint` + offset. With `mergeAlpha` the pixels are
    /// composited over the destination instead of replacing it.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    const BitmapData* alphaBitmap = nullptr, std::optional<Point> alphaPoint = std::nullopt,
                    bool mergeAlpha = false);
    /// Copies one channel of `source` into one channel of this surface.
    void copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                     BitmapChannel sourceChannel, BitmapChannel destChannel);
    /// Renders a display subtree over the existing pixels (the object's own transform, colour and blend mode
    /// are ignored; `matrix`, `colorTransform`, `blendMode` and `clipRect` apply instead). Needs a GL context.
    void draw(DisplayObject& source, const std::optional<Matrix>& matrix = std::nullopt,
              const std::optional<ColorTransform>& colorTransform = std::nullopt,
              std::optional<gl::BlendMode> blendMode = std::nullopt,
              const std::optional<Rectangle>& clipRect = std::nullopt, bool smoothing = false);
    /// Renders another surface over the existing pixels; same rules as drawing a display object.
    void draw(const std::shared_ptr<BitmapData>& source, const std::optional<Matrix>& matrix = std::nullopt,
              const std::optional<ColorTransform>& colorTransform = std::nullopt,
              std::optional<gl::BlendMode> blendMode = std::nullopt,
              const std::optional<Rectangle>& clipRect = std::nullopt, bool smoothing = false);
    /// Applies a colour transform to a rectangle of the pixels.
    void colorTransform(const Rectangle& rect, const ColorTransform& transform);
    /// Writes `source`'s rectangle through `filter` at `destPoint`. Only colour-matrix filters change pixels;
    /// others are traced and copy the pixels unchanged.
    void applyFilter(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                     const BitmapFilter& filter);
    /// Sets pixels that compare with `threshold` (under `mask`) to `color`; the others are copied from
    /// `source` when `copySource`. Operations: "<", "<=", ">", ">=", "==", "!=". Returns the count changed.
    int threshold(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                  const std::string& operation, uint32_t threshold, uint32_t color = 0, uint32_t mask = 0xFFFFFFFF,
                  bool copySource = false);
    /// Pixels of a rectangle as bytes A, R, G, B per pixel (straight), rows top to bottom.
    std::vector<uint8_t> getPixels(const Rectangle& rect) const;
    /// Writes bytes A, R, G, B into a rectangle, as far as the bytes go.
    void setPixels(const Rectangle& rect, const std::vector<uint8_t>& bytes);

    /// `source` itself when it is readable, otherwise a readable copy read back from its texture (needs GL).
    static std::shared_ptr<BitmapData> readableCopy(const std::shared_ptr<BitmapData>& source);
    /// An independent copy (an unreadable surface copies its texture through GL).
    std::shared_ptr<BitmapData> clone() const;
    /// Frees pixels and texture.
    void dispose();

    /// PNG bytes of `rect` (whole surface when absent); empty when unreadable.
    std::vector<uint8_t> encodePng(const std::optional<Rectangle>& rect = std::nullopt) const;

    /// Runs `paint` with a cairo context over the pixels, then marks them changed.
    void withCairo(const std::function<void(cairo_t*)>& paint);
    /// A cairo surface over the pixels (owned by this surface; valid while it is readable).
    cairo_surface_t* cairoSurface() const;

    /// The premultiplied pixels (empty when unreadable).
    const std::vector<uint32_t>& premultipliedPixels() const
    {
        cpuReady();
        return pixels_;
    }
    /// Writable premultiplied pixels; call `markChanged` after writing.
    std::vector<uint32_t>& mutablePixels();
    void markChanged();

    /// The texture with the current pixels, uploaded now when needed; null without a GL context or pixels.
    /// Inline for the surface whose texture is ready (every sprite of a frame but the first of its sheet).
    gl::Texture* texture()
    {
        BitmapData& owner = sheet_ ? *sheet_ : *this;
        if (!disposed_ && owner.textureReady()) {
            return &owner.texture_;
        }
        return prepareTexture();
    }
    /// To be called before changing `texture()` other than through this class.
    void willChangeTexture() { beforeChange(); }
    /// The texel rectangle of `texture()` this surface shows (all of it, or a region of a sheet).
    Rectangle textureRect() const { return sheet_ ? region_ : rect(); }
    /// Uploads the texture and, with `dropPixels`, frees the CPU copy (the surface becomes unreadable).
    void uploadTexture(bool dropPixels);
    /// True when the texture of the current GL context shows the newest pixels: drawing the surface uploads
    /// nothing.
    bool textureUpToDate() const { return gl::GlContext::current() && textureCurrent(); }

private:
    /// True when the CPU pixels can be used; makes them, or reads them back from the texture first when a GPU
    /// draw left them stale.
    bool cpuReady() const;
    /// Makes the CPU pixels when they are still to be made (all `pendingValue_`).
    void makePixels() const;
    /// Notes that every pixel is `value` now, whatever the CPU copy held: the CPU pixels are made again (all
    /// `value`) when needed, and the texture needs no upload for it.
    void becomeUniform(uint32_t value);
    /// True when `texture()` has nothing to do but return the texture: nothing held back, nothing to upload.
    bool textureReady() const
    {
        return !disposed_ && !passOpen_ && !heldFill_ && !textureDirty_ && !dirtyPart_ && width_ > 0 && height_ > 0 &&
               gl::GlContext::current() && texture_.valid();
    }
    /// `texture()` when it has work to do.
    gl::Texture* prepareTexture();
    /// True when the texture shows the newest pixels (drawn there, or uploaded since the last CPU change).
    bool textureCurrent() const
    {
        return texture_.valid() && !heldFill_ && (cpuStale_ || (!textureDirty_ && !dirtyPart_));
    }
    /// `texture()` for a GPU draw into the surface: pixels of one colour are cleared to on the GPU instead of
    /// being uploaded.
    gl::Texture* textureToDrawInto();
    /// Fills a rectangle of the texture with a premultiplied colour on the GPU; false when it cannot.
    bool fillTexture(int x, int y, int width, int height, uint32_t premultiplied);
    /// Fills pixels [x0, x1) x [y0, y1) where the newest pixels are (the texture when it holds them).
    void fillArea(int x0, int y0, int x1, int y1, uint32_t premultiplied);

    /// One drawing of another surface into this one, as `draw` was called: a picture painted anew every frame
    /// the same way as the last time is recognised by its steps.
    struct PaintStep {
        std::weak_ptr<BitmapData> source;
        const BitmapData* sourceAddress = nullptr;
        uint64_t sourceStamp = 0;
        uint64_t sheetStamp = 0;
        std::optional<Matrix> matrix;
        std::optional<ColorTransform> colorTransform;
        std::optional<gl::BlendMode> blendMode;
        std::optional<Rectangle> clipRect;
        bool smoothing = false;
        /// The same drawing of the same pixels.
        bool repeats(const PaintStep& other) const;
    };
    /// Draws a step into the texture.
    void paint(const PaintStep& step);
    /// Called before the pixels change: draws the held-back repeat of this surface's painting, then those of
    /// other surfaces that repeat a drawing of these pixels (they need them as they are), gives the pixels a
    /// new stamp and forgets how they were painted.
    void beforeChange();
    /// Draws the held-back part of a repeated painting that stopped repeating, if any (see `fillRect`).
    void settle() const;
    /// Settles the held-back paintings of other surfaces that draw this one's present pixels.
    void releaseDependents() const;
    void drawWithGl(DisplayObject& source, const std::optional<Matrix>& matrix,
                    const std::optional<ColorTransform>& colorTransform, std::optional<gl::BlendMode> blendMode,
                    const std::optional<Rectangle>& clipRect);
    uint32_t* at(int x, int y) { return &pixels_[static_cast<size_t>(y) * width_ + x]; }
    const uint32_t* at(int x, int y) const { return &pixels_[static_cast<size_t>(y) * width_ + x]; }

    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    bool readable_ = true;
    bool disposed_ = false;
    mutable std::vector<uint32_t> pixels_;
    /// The CPU pixels are not made yet: all would be `pendingValue_` (premultiplied).
    mutable bool pixelsPending_ = false;
    uint32_t pendingValue_ = 0;
    gl::Texture texture_;
    /// Draws into the texture and reads it back; kept so that a surface drawn every frame (a scene capture)
    /// makes no new framebuffer each time.
    mutable gl::RenderTarget target_;
    bool textureDirty_ = true;
    /// While the texture is otherwise current: the rectangle of CPU pixels changed since it was (uploaded alone).
    std::optional<gl::TexelRect> dirtyPart_;
    /// A whole fill (premultiplied) held back: the texture is filled with it on the GPU before it is next shown or
    /// drawn into, unless `textureDirty_` says that CPU pixels painted since are to be uploaded whole instead.
    std::optional<uint32_t> heldFill_;
    mutable bool cpuStale_ = false; ///< A GPU draw changed the texture after the CPU copy was taken.
    /// The CPU pixels are all `uniformValue_` (premultiplied): as the surface was made or wholly filled, before
    /// any other change.
    bool uniform_ = false;
    uint32_t uniformValue_ = 0;
    mutable cairo_surface_t* surface_ = nullptr;
    std::shared_ptr<BitmapData> sheet_; ///< Set for a region view.
    Rectangle region_;
    /// Names the present pixels: unique across surfaces, new with every change.
    uint64_t stamp_ = 0;
    /// How the present pixels were painted since the last whole fill (when `recipeKnown_`): that fill's
    /// premultiplied colour and the drawings since.
    std::vector<PaintStep> recipe_;
    uint32_t recipeFill_ = 0;
    bool recipeKnown_ = false;
    /// A whole fill with `recipeFill_` and the first `passLength_` steps of `recipe_` were asked for again and
    /// held back: the texture still shows the whole recipe. Settled when the painting departs from it or the
    /// pixels are used.
    mutable bool passOpen_ = false;
    mutable size_t passLength_ = 0;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

/// Premultiplies a straight 0xAARRGGBB colour.
uint32_t premultiply(uint32_t argb);
/// Undoes premultiplication (0 for a fully transparent pixel).
uint32_t unpremultiply(uint32_t argb);

} // namespace kestrum::display
