// A layer showing one image background: a plain bitmap placed by parallax arithmetic, or a scrolling, wrapping
// ScrollingBitmap; it also plays the frames of an animated background.
// Lifetime: a display object owned by the engine's master sprite (or, until placed, by the scene); owns the
// child that shows the background; the background itself belongs to Data's cache.
#pragma once

#include "kestrum/models/scene/layers/RegularLayer.h"
#include "platform/display/Bitmap.h"

namespace kestrum {

class ImageBackground;

class BackgroundLayer : public RegularLayer {
public:
    /// Looks the background `resourceID` up; shows nothing until `load`. Throws a TextError when the resource
    /// is not an image background.
    BackgroundLayer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY,
                    double opacity, display::BlendMode blendMode, int32_t resourceID, bool customScroll);

    std::string toString() const override { return "BackgroundLayer"; }

    /// Builds the shown child from the background; traces a warning and stays empty without an image.
    void load();
    /// Shows background `resourceID` instead (looked up and loaded anew).
    void reload(int32_t resourceID);
    /// Shows `image` as a new, still background of its own, repeating when `repeats`, in place of the shown one.
    void loadFromImg(display::BitmapDataPtr image, bool repeats);
    /// Shows `image` in the plain bitmap and restarts the frame animation.
    void setImage(display::BitmapDataPtr image);
    /// Sets the scroll factors (and the scrolling bitmap's parallax).
    void setScrollFactor(double x, double y);
    /// Sets the scrolling bitmap's speed; nothing on a plain bitmap.
    void setScrollSpeed(double x, double y);
    /// Advances the frame animation by `elapsed` ms.
    void updateAnimation(double elapsed);
    /// The child that shows the background, or null.
    display::DisplayObject* getBitmap() const { return bgChild; }
    /// Follows the camera at (`x`, `y`) screen pixels and animates.
    void updatePosition(double x, double y, double elapsed) override;

    /// The background shown; Data's (or, after `loadFromImg`, this layer's own `ownModel`).
    ImageBackground* model = nullptr;
    display::Bitmap* bitmap = nullptr; ///< The plain bitmap; a child only when it is `bgChild`.
    int32_t resourceID;
    bool customScroll;
    bool isAnimated = false;
    int32_t frameCount = 0;
    int32_t currIndex = 0;
    double currTime = 0;
    int32_t cacheIndex = 0;
    double cacheWidth = 0, cacheHeight = 0;
    display::DisplayObject* bgChild = nullptr; ///< Owned as a child.

private:
    void lookUpModel();
    /// Takes the shown child out of the layer.
    void removeShown();
    void showFrame(int32_t index);

    std::shared_ptr<ImageBackground> modelRef_;   ///< Keeps `model` alive.
    display::Owned<display::Bitmap> spareBitmap_; ///< `bitmap` while it is not a child.
};

} // namespace kestrum
