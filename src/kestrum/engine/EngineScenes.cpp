// Loading a scene (its model, atlases, tables, listeners, physics world and contents, in that order) and
// cleaning it up before the next one.
#include "kestrum/engine/Engine.h"

#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/Script.h"
#include "kestrum/input/Input.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/physics/SpriteDebugGraphics.h"
#include "kestrum/utils/Utils.h"
#include "physics/dynamics/RbDebugDraw.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Trace.h"

#include <array>
#include <cstdio>

namespace kestrum {

void Engine::reportSceneFailure(const std::string& message)
{
    rt::trace(message);
    std::fprintf(stderr, "%s\n", message.c_str());
}

std::array<ListenerList*, 19> Engine::sceneListenerLists()
{
    return {&whenAnyKeyPressedListeners,
            &whenAnyKeyReleasedListeners,
            &whenAnyGamepadPressedListeners,
            &whenAnyGamepadReleasedListeners,
            &whenUpdatedListeners,
            &whenDrawingListeners,
            &whenMousePressedListeners,
            &whenMouseReleasedListeners,
            &whenMouseMovedListeners,
            &whenMouseDraggedListeners,
            &whenPausedListeners,
            &whenSwipedListeners,
            &whenMTStartListeners,
            &whenMTDragListeners,
            &whenMTEndListeners,
            &whenFocusChangedListeners,
            &fullscreenListeners,
            &screenSizeListeners,
            &gameScaleListeners};
}

void Engine::removeEnterFrameListener()
{
    for (auto it = stageListeners_.begin(); it != stageListeners_.end(); ++it) {
        if (it->first == display::Event::ENTER_FRAME) {
            if (stage) {
                stage->removeEventListener(it->first, it->second);
            }
            stageListeners_.erase(it);
            return;
        }
    }
}

void Engine::loadScene(int sceneID)
{
    initCollisionPairs();
    tasks.clear();
    paddingLeft = paddingTop = paddingRight = paddingBottom = 0;

    GameModel& model = GameModel::get();
    Scene* next = findSceneToLoad(model, sceneID);
    if (!next) {
        reportSceneFailure("Could not load scene: " + std::to_string(sceneID));
        removeEnterFrameListener();
        return;
    }
    next->load();
    scene = next;

    // Unneeded atlases go before new ones load, so two scenes' images are never held at once.
    updateLoadedAtlases(model);

    sceneWidth = scene->sceneWidth;
    sceneHeight = scene->sceneHeight;
    behaviors = std::make_shared<BehaviorManager>();

    resetActorTables(model);
    gravityX = scene->gravityX;
    gravityY = scene->gravityY;

    resetSceneListeners();
    animatedTiles = std::make_shared<std::vector<Tile*>>();
    actorsPerLayer.clear();
    joints.clear();
    cameraX = cameraY = 0;

    if (!NO_PHYSICS) {
        initPhysics();
    }

    loadTerrain();
    loadRegions();
    loadTerrainRegions();
    loadActors();
    loadCamera();
    // Joints come after every actor of the scene exists, so both ends can be found.
    if (!NO_PHYSICS) {
        loadJoints();
    }
    loadDeferredActors();
    // The scene's behaviours start once its objects exist; the placed actors' behaviours start after them.
    initBehaviors(*behaviors, scene->behaviorValues, this, this, true);
    initActorScripts();
}

Scene* Engine::findSceneToLoad(GameModel& model, int sceneID)
{
    auto found = sceneID == -1 ? model.scenes.end() : model.scenes.find(sceneID);
    if (found == model.scenes.end()) {
        found = model.scenes.find(Config::initSceneID);
    }
    if (found == model.scenes.end() || !found->second) {
        return nullptr;
    }
    return found->second.get();
}

void Engine::updateLoadedAtlases(GameModel& model)
{
    std::map<int, int> needed;
    for (const auto& [id, value] : loadedAtlases) {
        const Atlas* atlas = model.findAtlas(id);
        if (scene->retainsAtlases || (atlas && atlas->allScenes)) {
            needed[id] = id;
        }
    }
    if (!scene->retainsAtlases) {
        for (int32_t id : scene->atlases) {
            needed[id] = id;
        }
    }
    for (const auto& [id, value] : atlasesToLoad) {
        needed[id] = id;
    }
    for (const auto& [id, value] : atlasesToUnload) {
        needed.erase(id);
    }
    for (auto it = loadedAtlases.begin(); it != loadedAtlases.end();) {
        if (!needed.contains(it->first)) {
            Data::get().unloadAtlas(it->first);
            it = loadedAtlases.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [id, value] : needed) {
        if (!loadedAtlases.contains(id)) {
            Data::get().loadAtlas(id);
            loadedAtlases[id] = id;
        }
    }
    // Every resource of the atlases in use is read now, while the scene loads, rather than the first time the
    // play asks for it: a font's pages or a sound decoded then would cost that frame (the first hit's, say)
    // tens of milliseconds. An atlas marked for all scenes is active from the start, so loading it reads
    // nothing; an atlas that was loaded has nothing left to read.
    for (const auto& [id, value] : loadedAtlases) {
        Data::get().readAtlasMembers(id);
    }
    atlasesToLoad.clear();
    atlasesToUnload.clear();
}

void Engine::resetActorTables(const GameModel& model)
{
    // The actor tables of the scene start empty (the previous scene's clean-up released their actors).
    nextID = 0;
    allActors.clear();
    actorsOfType.clear();
    recycledActorsOfType.clear();
    whenTypeGroupCreatedListeners.clear();
    whenTypeGroupDiesListeners.clear();
    typeGroupPositionListeners.clear();
    collisionListeners.clear();
    disableCollisionList.clear();
    groups.clear();
    reverseGroups.clear();
    for (const GroupDef& def : model.groups) {
        auto group = std::make_unique<Group>(def.ID, def.name);
        reverseGroups[def.name] = group.get();
        groups[def.ID] = std::move(group);
    }
    auto regionsGroup = std::make_unique<Group>(GameModel::REGION_ID, "Regions");
    reverseGroups["Regions"] = regionsGroup.get();
    groups[GameModel::REGION_ID] = std::move(regionsGroup);
}

void Engine::resetSceneListeners()
{
    // Fresh listener lists for the scene's behaviours; the old scene's went with its clean-up.
    whenKeyPressedListeners = {};
    hasKeyPressedListeners = false;
    soundListeners.clear();
    channelListeners.clear();
    for (ListenerList* list : sceneListenerLists()) {
        *list = newListenerList();
    }
    nativeListeners = std::make_shared<rt::DynamicList>();
}

void Engine::cleanup()
{
    if (debugDrawer && debugDrawer->getSprite()) {
        debugDrawer->getSprite()->clear();
    }
    // Each actor destroys its own body (once), ending its contacts with the actors still there; the world then
    // goes with what no actor holds.
    cleanupRegions();
    cleanupActors();
    for (Layer* layer : interactiveLayers) {
        layer->clear();
    }
    for (const auto& removed : removedLayers_) {
        static_cast<Layer*>(removed.get())->clear();
    }
    removedLayers_.clear();
    if (hudLayer) {
        hudLayer->clear();
    }
    if (master) {
        Utils::removeAllChildren(*master);
    }
    if (behaviors) {
        behaviors->destroy();
    }
    // Every body, joint and contact goes with the world; no actor is left holding one.
    destroyWorld();
    if (scene) {
        scene->unload();
    }
    layers = nullptr;
    layersByName.clear();
    interactiveLayers.clear();
    backgroundLayers.clear();
    actorsPerLayer.clear();
    layersToDraw.clear();
    animatedTiles = nullptr;
    dynamicTiles.clear();
    topLayer = middleLayer = bottomLayer = nullptr;
    cleanupCollisions();
    scene = nullptr;
    tasks.clear();
    whenKeyPressedListeners = {};
    hasKeyPressedListeners = false;
    // The end-of-sound listeners belong to the scene's behaviours, which are gone with it.
    soundListeners.clear();
    channelListeners.clear();
    for (ListenerList* list : sceneListenerLists()) {
        *list = nullptr;
    }
    nativeListeners = nullptr;
    Script::lastCreatedActor = {};
    Script::lastCreatedJoint = {};
    Script::lastCreatedRegion = {};
    Script::lastCreatedTerrainRegion = {};
    Input::update();
}

} // namespace kestrum
