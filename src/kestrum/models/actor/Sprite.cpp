#include "kestrum/models/actor/Sprite.h"

namespace kestrum {

int32_t Sprite::width() const
{
    auto it = animations.find(defaultAnimation);
    if (it == animations.end() || it->second->framesAcross == 0) {
        return 0;
    }
    return static_cast<int32_t>(static_cast<double>(it->second->imgWidth) / it->second->framesAcross);
}

int32_t Sprite::height() const
{
    auto it = animations.find(defaultAnimation);
    if (it == animations.end() || it->second->framesDown == 0) {
        return 0;
    }
    return static_cast<int32_t>(static_cast<double>(it->second->imgHeight) / it->second->framesDown);
}

void Sprite::loadGraphics()
{
    for (auto& [id, animation] : animations) {
        animation->loadGraphics();
    }
}

void Sprite::unloadGraphics()
{
    for (auto& [id, animation] : animations) {
        animation->unloadGraphics();
    }
}

void Sprite::reloadGraphics(int animID)
{
    if (animID == -1) {
        unloadGraphics();
        loadGraphics();
    } else if (auto it = animations.find(animID); it != animations.end()) {
        it->second->unloadGraphics();
        it->second->loadGraphics();
    }
    // Actors showing this sprite take their new frames from the animations when they next switch or refresh.
}

} // namespace kestrum
