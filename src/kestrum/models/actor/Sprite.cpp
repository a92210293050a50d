#include "kestrum/models/actor/Sprite.h"

#include "kestrum/engine/Engine.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"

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
    // The old frames are disposed: actors showing this sprite pick up the new ones now, or they would draw
    // freed images until their next frame change (never, for a still).
    if (!Engine::engine) {
        return;
    }
    Engine::engine->allActors.forEach([this, animID](Actor* actor) {
        if (!actor->dead && !actor->recycled && actor->type && actor->type->spriteID == ID) {
            actor->reloadAnimationGraphics(animID);
        }
    });
}

} // namespace kestrum
