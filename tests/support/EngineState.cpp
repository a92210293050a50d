/*
 * Resets process-wide engine state, points the engine at a game folder and drives it by fixed
 * steps. What these helpers change lives in statics, so it reaches whatever else the process runs,
 * not just the caller's objects.
 */
#include "support/EngineState.h"

#include "kestrum/app/Universal.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/G.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/SoundChannel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Animation.h"
#include "kestrum/models/collision/Collision.h"
#include "kestrum/models/scene/TileLayer.h"
#include "platform/app/Timers.h"
#include "platform/display/BitmapData.h"
#include "platform/tween/Tweens.h"

namespace tovrin::test {

void resetEngineStatics()
{
    // The script base first: it points at the engine that the engine's own reset lets go of.
    kestrum::Script::resetStatics();
    kestrum::Engine::resetStatics();
    kestrum::GameModel::resetStatics();
    kestrum::Data::resetStatics();
    kestrum::TileLayer::resetStatics();
    kestrum::Animation::resetStatics();
    kestrum::Actor::resetStatics();
    kestrum::Input::resetStatics();
    kestrum::SoundChannel::resetStatics();
    kestrum::G::resetStatics();
    kestrum::Font::resetStatics();
    kestrum::Collision::resetStatics();
    kestrum::tween::Tweens::shared().reset();
    kestrum::app::Timers::clear();
}

std::string pngBytes(int width, int height, uint32_t argb)
{
    kestrum::display::BitmapData image(width, height, true, argb);
    auto bytes = image.encodePng();
    return std::string(bytes.begin(), bytes.end());
}

std::unique_ptr<TempGameRoot> makeGameFolder(const GameFileTexts& texts, int width, int height)
{
    kestrum::Engine::IMG_BASE = "1x";
    // The size goes into statics, not into the returned root, so a second call with other values
    // replaces it for both.
    kestrum::Universal::logicalWidth = width;
    kestrum::Universal::logicalHeight = height;
    return std::make_unique<TempGameRoot>(&texts);
}

kestrum::ActorType* actorTypeOf(int32_t resourceID)
{
    // The cast gives null for a null pointer as well as for a resource of another type. The raw
    // pointer keeps nothing alive, so it must not be used once the resource is gone.
    return dynamic_cast<kestrum::ActorType*>(kestrum::Data::get().resources.get(resourceID).get());
}

void stepEngine(kestrum::Engine& engine, int count)
{
    for (int i = 0; i < count; ++i) {
        // Time advances by one fixed step per round, never by the clock; a count of 0 does
        // nothing.
        engine.update(kestrum::Engine::STEP_SIZE);
        engine.refreshActors();
        engine.freeRemovedActors();
    }
}

} // namespace tovrin::test
