// The few operations of the script interface that the game's behaviours call and the engine's script base does
// not offer yet (game attributes and the save, actors, the scene and the screen): thin calls into the engine, its
// data and its save store, to give way to the script base's own once it has them.
// Lifetime: statics only; every operation works on the running engine (`Script::engine`).
#pragma once

#include "platform/runtime/Dynamic.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {
class Actor;
class ActorType;
class Layer;
class RegularLayer;
class Sound;
} // namespace kestrum

namespace scripts {

class ScriptApi {
public:
    using SaveCallback = std::function<void(bool)>;

    // --- Game attributes and the save ---------------------------------------------------------------------
    /// The game-wide value of that name, or null.
    static kestrum::rt::Dynamic getGameAttribute(const std::string& name);
    /// Stores a game-wide value.
    static void setGameAttribute(const std::string& name, const kestrum::rt::Dynamic& value);
    /// Writes every game attribute into the slot and flushes it; the callback hears whether it was written.
    static void saveGame(const std::string& slot, const SaveCallback& onComplete = {});
    /// Reads every field of the slot into the game attributes, then calls the callback with true.
    static void loadGame(const std::string& slot, const SaveCallback& onComplete = {});

    // --- Actors and the scene -----------------------------------------------------------------------------
    /// The actor type of that resource ID, or null.
    static kestrum::ActorType* getActorType(int id);
    /// The engine's live list of the type's actors (recycled ones included).
    static const std::vector<kestrum::Actor*>& getActorsOfType(kestrum::ActorType* type);
    /// A recycled (or new) actor of `type` at (x, y) on `layer`; it becomes the last created actor.
    static kestrum::Actor* createRecycledActorOnLayer(kestrum::ActorType* type, double x, double y,
                                                      kestrum::RegularLayer* layer);
    /// Takes the actor out of play into its type's pool.
    static void recycleActor(kestrum::Actor* actor);
    /// The actor made last, or null.
    static kestrum::Actor* getLastCreatedActor();
    static int getStepSize();
    static int getSceneWidth();
    static int getSceneHeight();
    static int getScreenWidth();
    static int getScreenHeight();
    /// Jitters the view by up to `intensity` of its size for `duration` seconds.
    static void startShakingScreen(double intensity = 0.05, double duration = 0.5);
    /// Drawing listeners draw on the layer's overlay from now on (nothing for a layer that has none).
    static void setDrawingLayer(kestrum::RegularLayer* layer);
};

} // namespace scripts
