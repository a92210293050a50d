// The animations of an actor type, keyed by animation ID, with a default one
// (com.kestrum.models.actor.Sprite). Lifetime: owned by Data's resource cache; owns its animations.
#pragma once

#include "kestrum/models/Resource.h"
#include "kestrum/models/actor/Animation.h"

#include <map>
#include <memory>

namespace kestrum {

class Sprite : public Resource {
public:
    Sprite(int32_t ID, int32_t atlasID, std::string name, int32_t defaultAnimation, bool readableImages)
        : Resource(ID, std::move(name), atlasID), defaultAnimation(defaultAnimation), readableImages(readableImages)
    {
    }

    /// Frame size of the default animation in unscaled pixels (0 when it is not among the animations).
    int32_t width() const;
    int32_t height() const;
    /// Loads (unloads) every animation's frames.
    void loadGraphics() override;
    void unloadGraphics() override;
    /// Reloads animation `animID` (-1 every one).
    void reloadGraphics(int animID) override;

    int32_t defaultAnimation;
    std::map<int32_t, std::shared_ptr<Animation>> animations;
    bool readableImages; ///< Frames stay readable even when images are dropped after upload.
};

} // namespace kestrum
