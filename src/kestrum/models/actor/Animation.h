// One animation of a sprite: frames cut from one sheet image, frame durations, origin, collision shapes and a
// shared frame timer for animations that every actor shows in step (com.kestrum.models.actor.Animation).
// Lifetime: owned by its sprite (one made by name by the values that hold it), always in shared ownership, so a
// picture made of it by name can keep it; owns its frame images. `allAnimations` refers to animations until
// resetStatics.
#pragma once

#include "kestrum/graphics/AnimationModel.h"
#include "kestrum/models/actor/FixtureTemplate.h"
#include "kestrum/models/collision/Hitbox.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

namespace display {
class BitmapData;
}
class Sprite;

class Animation : public AnimationModel, public rt::Object, public std::enable_shared_from_this<Animation> {
public:
    using BitmapPtr = std::shared_ptr<display::BitmapData>;

    /// Stores the values and computes the frame size; with a parent whose atlas is active it loads at once,
    /// and a looping animation of several frames joins `allAnimations`. Without a parent it is a placeholder
    /// of one UNLOADED frame.
    Animation(int32_t animID, std::string animName, Sprite* parent, std::map<int32_t, Hitbox> simpleShapes,
              std::map<int32_t, FixtureTemplate> physicsShapes, bool looping, bool sync, int32_t imgWidth,
              int32_t imgHeight, double originX, double originY, std::vector<int32_t> durations, int32_t frameCount,
              int32_t framesAcross, int32_t framesDown);
    ~Animation() override;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    /// Cuts the frames from "assets/graphics/<IMG_BASE>/sprite-<sprite ID>-<animID>.png" at Engine::SCALE.
    /// A missing sheet is traced and leaves the placeholders; a later call tries again.
    void loadGraphics();
    /// Puts the placeholder back in every frame, disposing frames that are still readable.
    void unloadGraphics();
    /// True when the first frame still has its pixels; otherwise traces and returns false.
    bool checkImageReadable() override;
    /// Advances the shared frame timer by `elapsed` ms, passing at most one frame.
    void update(double elapsed);

    /// Advances every animation of `allAnimations`.
    static void updateAll(double elapsed);
    /// Empties `allAnimations`; UNLOADED stays.
    static void resetStatics();
    /// The shared 1x1 placeholder image of every unloaded frame.
    static const BitmapPtr& UNLOADED();
    /// The looping animations. Never destroyed: animations still held by other statics (the game model) go
    /// at process exit, after this file's statics, and each takes itself out of the list.
    static std::vector<Animation*>& allAnimations;

    int32_t animID;
    std::string animName;
    Sprite* parent;
    std::map<int32_t, Hitbox> simpleShapes;
    std::map<int32_t, FixtureTemplate> physicsShapes;
    bool looping;
    bool sync;
    std::vector<int32_t> durations; ///< Milliseconds per frame.
    std::vector<BitmapPtr> frames;
    int32_t frameWidth;
    int32_t frameHeight;
    double originX;
    double originY;
    double sharedTimer = 0;
    int32_t sharedFrameIndex = 0;
    int32_t imgWidth;
    int32_t imgHeight;
    int32_t frameCount;
    int32_t framesAcross;
    int32_t framesDown;
    bool graphicsLoaded = false;

    // What bitmap animations read of it.
    bool isLooping() const override { return looping; }
    bool isSynced() const override { return sync; }
    const std::vector<int32_t>& frameDurations() const override { return durations; }
    const std::vector<BitmapPtr>& frameImages() const override { return frames; }
    int32_t frameWidthPixels() const override { return frameWidth; }
    int32_t frameHeightPixels() const override { return frameHeight; }
    double sharedTime() const override { return sharedTimer; }
    int32_t sharedFrame() const override { return sharedFrameIndex; }
    BitmapPtr unloadedImage() const override { return UNLOADED(); }

private:
    void fillWithPlaceholders();
};

} // namespace kestrum
