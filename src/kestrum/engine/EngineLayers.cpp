// The scene's layers: built from the scene's model, found by ID, name or order, inserted, removed and scrolled.
#include "kestrum/engine/Engine.h"

#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/Tile.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <algorithm>

namespace kestrum {

// Rebuilds the layer tables from the scene's model, then moves each layer from the scene to the
// master sprite, back to front. The order of the steps matters: the orders are flipped before
// mounting, and interactiveLayers must be full before the middle layer can be picked.
void Engine::initLayers()
{
    setColorBackground(scene->colorBackground.get());
    animatedTiles = scene->animatedTiles;
    if (animatedTiles) {
        // The tiles come from the scene's model and keep their state between runs, so their
        // animation is put back to its start here.
        for (Tile* tile : *animatedTiles) {
            tile->currFrame = 0;
            tile->currTime = 0;
            tile->updateSource = true;
        }
    }
    // Engine and scene share one map from here on: what insertLayer and removeLayer do to it shows
    // in the scene as well.
    layers = scene->layers ? scene->layers : std::make_shared<std::map<int32_t, RegularLayer*>>();
    scene->layers = layers;
    layersToDraw.clear();
    layersByName.clear();
    interactiveLayers.clear();
    backgroundLayers.clear();
    topLayer = middleLayer = bottomLayer = nullptr;

    if (layers->empty()) {
        auto tiles = std::make_unique<TileLayer>(0, 0, scene, scene->numCols(), scene->numRows());
        scene->adoptLayer(
            display::makeOwned<Layer>(0, "default", 0, 1, 1, 1, display::BlendMode::Normal, std::move(tiles)));
    }

    int largestOrder = -1;
    // Orders need to be unique. Of two layers with the same order the one with the higher ID
    // replaces the other here, and only layers in this table get mounted.
    std::map<int, RegularLayer*> byOrder;
    for (const auto& [id, layer] : *layers) {
        largestOrder = std::max(largestOrder, layer->order);
        byOrder[layer->order] = layer;
        layersByName[layer->layerName] = layer;
        if (auto* interactive = dynamic_cast<Layer*>(layer)) {
            interactiveLayers.push_back(interactive);
        } else if (auto* background = dynamic_cast<BackgroundLayer*>(layer)) {
            backgroundLayers.push_back(background);
        }
    }
    // In the data order 0 is the front; from here on 0 is the back.
    for (int i = 0; i <= largestOrder; ++i) {
        // With orders 0, 1 and 2 the largest is 2, so 0 becomes 2, 1 stays and 2 becomes 0. Gaps
        // survive the flip: orders 0 and 2 leave slot 1 empty, which is why the mounting loop
        // looks each slot up.
        if (auto it = byOrder.find(i); it != byOrder.end()) {
            it->second->order = largestOrder - i;
            layersToDraw[largestOrder - i] = it->second;
        }
    }
    // Counted from the back and rounded down: 3 actor layers give index 1, 4 give index 2, a
    // single one gives 0 and is then bottom, middle and top at once.
    const int middleIndex = static_cast<int>(interactiveLayers.size() * 0.5);
    int interactiveSeen = 0;
    for (int m = 0; m <= largestOrder; ++m) {
        auto it = layersToDraw.find(m);
        if (it == layersToDraw.end()) {
            continue;
        }
        RegularLayer* layer = it->second;
        // Ownership leaves the scene here and passes to the master below; the raw pointer stays
        // valid because the object itself does not move.
        display::Owned<RegularLayer> owned = scene->takeLayer(layer);
        if (!owned) {
            continue;
        }
        if (auto* background = dynamic_cast<BackgroundLayer*>(layer)) {
            background->load();
            master->addChild(std::move(owned));
        } else if (auto* interactive = dynamic_cast<Layer*>(layer)) {
            if (!bottomLayer) {
                bottomLayer = interactive;
            }
            if (interactiveSeen == middleIndex && !middleLayer) {
                middleLayer = interactive;
            }
            ++interactiveSeen;
            master->addChild(std::move(owned));
            actorsPerLayer[interactive->ID] = interactive->actorContainer;
            // Overwritten by each actor layer in turn, so the last one, the frontmost, remains.
            topLayer = interactive;
            if (NO_PHYSICS && interactive->tiles) {
                interactive->tiles->mountGrid();
            }

        }
    }
}

// Searches `engine` when that is set, otherwise this object. An ID of -1 means no layer and gives
// null silently; another unknown ID is traced and gives the top layer, which is itself null when
// the scene has no actor layer.
RegularLayer* Engine::getLayerById(int id)
{
    Engine* e = engine ? engine : this;
    if (id == -1) {
        return nullptr;
    }
    if (e->layers) {
        if (auto it = e->layers->find(id); it != e->layers->end()) {
            return it->second;
        }
    }
    rt::trace("Layer ID \"" + std::to_string(id) + "\" does not exist");
    rt::trace("Assuming top layer");
    return e->topLayer;
}

RegularLayer* Engine::getLayerByName(const std::string& name)
{
    Engine* e = engine ? engine : this;
    if (auto it = e->layersByName.find(name); it != e->layersByName.end()) {
        return it->second;
    }
    rt::trace("Layer name \"" + name + "\" does not exist");
    rt::trace("Assuming top layer");
    return e->topLayer;
}

// The argument is a choice of 0 front, 1 middle or 2 back, not a layer's `order` field, where 0 is
// the back after initLayers.
RegularLayer* Engine::getLayerByOrder(int order)
{
    Engine* e = engine ? engine : this;
    switch (order) {
    case 0:
        return e->topLayer;
    case 1:
        return e->middleLayer;
    case 2:
        return e->bottomLayer;
    default:
        rt::trace("Layer order identifier \"" + std::to_string(order) + "\" is not FRONT, MIDDLE, or BACK.");
        rt::trace("Assuming top layer");
        return e->topLayer;
    }
}

RegularLayer* Engine::getLayer(bool byName, const rt::Dynamic& reference)
{
    if (byName) {
        return getLayerByName(reference.toString());
    }
    // Text that does not parse as a number counts as ID 0, not as -1.
    return getLayerById(rt::Dynamic::parseInt(reference.toString()).value_or(0));
}

int Engine::getTopLayer() const
{
    return topLayer ? topLayer->ID : -1;
}

int Engine::getMiddleLayer() const
{
    return middleLayer ? middleLayer->ID : -1;
}

int Engine::getBottomLayer() const
{
    return bottomLayer ? bottomLayer->ID : -1;
}

// The map is sorted by ID, so its last key is the highest: IDs 0 and 3 give 4. Gaps are not
// filled, but the ID of a removed highest layer is given out again.
int Engine::getNextLayerID() const
{
    return layers && !layers->empty() ? layers->rbegin()->first + 1 : 0;
}

// Background layers count too, as they are children of the master like the actor layers.
int Engine::getNumberOfLayers() const
{
    return master ? master->numChildren() : 0;
}

int Engine::getNumberOfActorsWithinLayer(RegularLayer* layer) const
{
    // The cast fails for a background layer and for null alike, so both count as 0 actors.
    auto* interactive = dynamic_cast<Layer*>(layer);
    return interactive ? interactive->actorContainer->numChildren() : 0;
}

int Engine::getOrderOfLayer(RegularLayer* layer) const
{
    return layer ? layer->order : -1;
}

// Takes ownership and mounts the layer at `position` among the master's children, 0 being the
// back. The layer's ID should be unused, as from getNextLayerID: an equal ID or name takes over
// the earlier layer's table entry.
void Engine::insertLayer(display::Owned<RegularLayer> owned, int position)
{
    if (!owned || !master) {
        return;
    }
    RegularLayer* layer = master->addChildAt(std::move(owned), position);
    if (auto* background = dynamic_cast<BackgroundLayer*>(layer)) {
        backgroundLayers.push_back(background);
    } else if (auto* interactive = dynamic_cast<Layer*>(layer)) {
        interactiveLayers.push_back(interactive);
    }
    if (!layers) {
        layers = std::make_shared<std::map<int32_t, RegularLayer*>>();
    }
    (*layers)[layer->ID] = layer;
    layersByName[layer->layerName] = layer;
    // Comes last, since the middle layer is worked out from the size of interactiveLayers.
    refreshLayers();
}

void Engine::removeLayer(RegularLayer* layer)
{
    if (!layer || !master) {
        return;
    }
    // Holding the detached layer here keeps `layer` readable for the clean-up below. A background
    // layer is released when this goes out of scope, so callers must drop their pointers to it.
    display::Owned<display::DisplayObject> removed = master->removeChild(layer);
    std::erase(backgroundLayers, layer);
    std::erase(interactiveLayers, layer);
    if (layers) {
        // The pointer is compared as well as the key: another layer may have taken over this ID or
        // name, and its entry must stay.
        if (auto it = layers->find(layer->ID); it != layers->end() && it->second == layer) {
            layers->erase(it);
        }
    }
    if (auto it = layersByName.find(layer->layerName); it != layersByName.end() && it->second == layer) {
        layersByName.erase(it);
    }
    for (auto it = layersToDraw.begin(); it != layersToDraw.end();) {
        it = it->second == layer ? layersToDraw.erase(it) : std::next(it);
    }
    // The layer is destroyed below: its actor container must not stay reachable.
    if (auto* interactive = dynamic_cast<Layer*>(layer)) {
        if (auto it = actorsPerLayer.find(interactive->ID);
            it != actorsPerLayer.end() && it->second == interactive->actorContainer) {
            actorsPerLayer.erase(it);
        }
    }
    // refreshLayers sets these only when it meets an actor layer, so without the reset they would
    // still point at the removed layer once the last one is gone.
    if (topLayer == layer || middleLayer == layer || bottomLayer == layer) {
        topLayer = middleLayer = bottomLayer = nullptr;
    }
    // An actor layer leaves the scene but not the actors on it, nor a drawing listener aimed at its overlay:
    // it is kept, out of sight, until the scene is cleaned up.
    if (removed && dynamic_cast<Layer*>(layer)) {
        removedLayers_.push_back(std::move(removed));
    }
    refreshLayers();
}

// Works out bottom, middle and top again from the master's child order, index 0 being the back.
// Each child must be a layer; another kind of display object throws.
void Engine::refreshLayers()
{
    if (!master) {
        return;
    }
    const int middleIndex = static_cast<int>(interactiveLayers.size() * 0.5);
    int interactiveSeen = 0;
    // Flags are needed because the pointers may still hold layers from before the change, so a
    // null test would keep the old choice.
    bool bottomSet = false, middleSet = false;
    for (int i = 0; i < master->numChildren(); ++i) {
        auto* layer = dynamic_cast<RegularLayer*>(master->getChildAt(i));
        if (!layer) {
            throw rt::TextError("Invalid cast: a child of the master sprite is no layer");
        }
        layersToDraw[i] = layer;
        if (auto* interactive = dynamic_cast<Layer*>(layer)) {
            if (!bottomSet) {
                bottomLayer = interactive;
                bottomSet = true;
            }
            if (!middleSet && interactiveSeen == middleIndex) {
                middleLayer = interactive;
                middleSet = true;
            }
            ++interactiveSeen;
            topLayer = interactive;
        }
    }
}

// Without `y` the horizontal factor serves both axes: x = 0.5 alone sets 0.5 and 0.5.
void Engine::setLayerScrollFactor(RegularLayer* layer, double x, std::optional<double> y)
{
    if (!layer) {
        return;
    }
    layer->scrollFactorX = x;
    layer->scrollFactorY = y.value_or(x);
}

void Engine::setScrollFactor(int layerID, double x, std::optional<double> y)
{
    // The lookup's fallback applies: an unknown ID changes the top layer's factors, while -1
    // changes nothing.
    setLayerScrollFactor(getLayerById(layerID), x, y);
}

} // namespace kestrum
