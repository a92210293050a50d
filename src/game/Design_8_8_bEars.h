// The player's ears and picture ("bEars"): two chains of seven rope points that trail behind the player and flutter
// with its speed, and, once per drawing pass, the player's picture composed of the back ear, the player's frame,
// the front ear and the bat's frame, each enlarged four times, shown through the outline shader on the layer "bat".
// The engine draws neither the player nor the bat itself.
// Lifetime: owned by the player actor's Behavior; the rope points are its own, the bat is held by handle. The
// picture's image belongs to the layer it is shown on.
#pragma once

#include "kestrum/behavior/ActorScript.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/WalkGuard.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kestrum {
class Actor;
class BitmapWrapper;
class Engine;
namespace display {
class Bitmap;
class BitmapData;
class Shape;
} // namespace display
} // namespace kestrum

namespace scripts {

class PointMass;

class Design_8_8_bEars : public kestrum::ActorScript {
public:
    using Image = std::shared_ptr<kestrum::display::BitmapData>;

    Design_8_8_bEars(int, kestrum::Actor* actor, kestrum::Engine* engine);
    ~Design_8_8_bEars() override;

    /// The when-created event: the two ears, the picture's image and the listeners; finds the bat 10 ms later.
    void init() override;

    Image _earFrontImg;
    kestrum::rt::Ref<kestrum::BitmapWrapper> _earFrontImgInst;
    bool _attached = false;
    Image _earBackImg;
    kestrum::rt::Ref<kestrum::BitmapWrapper> _earBackImgInst;
    double _timer = 0;
    double _speedTimer = 0;
    Image _playerImg;
    kestrum::rt::Ref<kestrum::BitmapWrapper> _playerImgInst;
    kestrum::rt::Ref<kestrum::Actor> _bat;
    std::vector<std::shared_ptr<PointMass>> earFrontPoints;
    std::vector<std::shared_ptr<PointMass>> earBackPoints;
    kestrum::display::ColorTransform earFrontColor{0, 0, 0, 255, 255, 255, 255, 0};
    kestrum::display::ColorTransform earBackColor{0, 0, 0, 255, 199, 194, 234, 0};
    int earStartRadius = 2;
    double earEndRadius = 4.2;
    std::shared_ptr<PointMass> earBackAnchor;
    kestrum::rt::Ref<kestrum::display::Bitmap> playerBitmap;

    static constexpr double SEGMENT = 8.666666666666666;

private:
    /// Everything the player's picture is painted from: a frame with the same key shows the same picture.
    struct PictureKey {
        const kestrum::display::BitmapData* frame = nullptr;
        uint64_t frameStamp = 0;
        const kestrum::display::BitmapData* batFrame = nullptr;
        uint64_t batStamp = 0;
        std::vector<double> values; ///< Ear circles, the bat's place, the colours.
        bool operator==(const PictureKey&) const = default;
    };
    /// An actor's frames at four times their size, each kept while its pixels stay the same: an animation
    /// that comes back to a frame shows the picture made for it the first time.
    struct Enlarged {
        struct Kept {
            std::weak_ptr<kestrum::display::BitmapData> source;
            uint64_t stamp = 0;
            Image picture;
        };
        std::vector<Kept> kept; ///< The most recently used last.
        Image of(const Image& frame);
    };

    void countTime();
    void moveEars();
    void paintPicture();
    /// The radius, in picture pixels, of the circle drawn at point `i` of an ear of `points` points: growing from
    /// the root's radius to the tip's.
    double circleRadius(size_t i, size_t points) const;

    /// The ears' shapes, drawn again for each painting (their rasters' textures are kept).
    kestrum::display::Owned<kestrum::display::Shape> backShape_;
    kestrum::display::Owned<kestrum::display::Shape> frontShape_;
    Enlarged enlargedFrame_;
    Enlarged enlargedBat_;
    std::optional<PictureKey> painted_;
};

} // namespace scripts
