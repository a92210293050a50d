// The model of one scene: size, tile size and gravity, the layers with their tile layers and backgrounds, the
// background colour, the placed actors, regions, terrain regions, outlines and joint definitions, the scene's
// behaviours and the atlases it needs, read from the scene's
// data and tile files on every entry. Lifetime: owned by the game model's scene table; `load` fills it,
// `unload` drops what was read. The layers belong to the scene until the engine places them on the display
// list (`takeLayer`).
#pragma once

#include "kestrum/models/scene/ActorInstance.h"
#include "kestrum/models/scene/RegionDef.h"
#include "kestrum/models/scene/TerrainDef.h"
#include "kestrum/models/scene/Wireframe.h"
#include "kestrum/models/scene/layers/RegularLayer.h"
#include "physics/joints/RbJointDef.h"
#include "platform/display/WalkGuard.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

class Background;
class RegularLayer;
class Tile;
class TileLayer;
class PolyDecompBayazit;
class ZrbActorInstance;
class ZrbRegion;
class ZrbTerrainRegion;
class ZrbWireframe;
class ZrbDynamicList;
class ZrbIntList;
class ZrbJoint;
class ZrbObject;
template <class T> class ZrbRecordList;

/// Layer ID to layer; the layers themselves are display objects owned elsewhere.
using LayerTable = std::map<int32_t, RegularLayer*>;
/// A joint definition read from a scene: a distance, revolute or line definition with the engine's ID and actors.
using JointDefPtr = std::shared_ptr<physics::RbJointDef>;
/// Layer ID to the tile layer read for it from the tile file.
using RawLayerTable = std::map<int32_t, std::unique_ptr<TileLayer>>;

class Scene : public rt::Object {
public:
    Scene() = default;
    /// A scene that knows its identifier and name; it reads its files only when the engine loads it.
    Scene(int ID, std::string name) : ID(ID), name(std::move(name)) {}
    ~Scene() override;

    std::string toString() const override { return "Scene"; }
    int getID() const { return ID; }

    /// Reads "assets/data/scene-ID.zrb" and "assets/data/scene-ID.scn" and fills the fields. Throws a
    /// TextError naming the file and the fault for a missing or damaged data file, a tile size that is not
    /// positive or a damaged tile file; the scene is then left unloaded.
    void load();
    /// Drops what `load` read: background, layers, actors, behaviour values, regions, terrain regions,
    /// outlines and animated tiles.
    void unload();

    /// Hands the layer (one of `layers`, not yet placed) over to the caller; null when it is not held here.
    display::Owned<RegularLayer> takeLayer(RegularLayer* layer);
    /// Holds `layer` as one of the scene's layers (entered in `layers` under its ID) until it is placed.
    void adoptLayer(display::Owned<RegularLayer> layer);

    // The reading steps of `load`; each copies what it needs out of the views it is given.
    std::map<int32_t, ActorInstancePtr> readActors(ZrbRecordList<ZrbActorInstance>& list);
    ActorInstancePtr readActorInstance(ZrbActorInstance& record);
    /// Reads the layer records into `layers` (taking the matching tile layers out of `raw`) and sets
    /// `colorBackground`.
    void readAllLayers(ZrbDynamicList& list, RawLayerTable& raw);
    static std::shared_ptr<Background> readColorBackground(const ZrbObject& element);
    /// The tile layers of a tile file of `count` blocks; empty for a missing file (null). Throws a TextError
    /// when a block length or the count does not fit the file.
    RawLayerTable readRawLayers(const std::vector<uint8_t>* bytes, int32_t count);
    /// The tile layer of the block of `length` bytes at `block` (its length already checked).
    std::unique_ptr<TileLayer> readRawLayer(const uint8_t* block, int32_t length);
    std::vector<int32_t> readAtlases(ZrbIntList& list);
    /// The joint definitions of the records by ID; a record of an unsupported kind is traced and left out, and
    /// of two records with one ID the later is kept (traced).
    std::map<int32_t, JointDefPtr> readJoints(ZrbDynamicList& list);
    /// The definition of one stick, hinge or sliding record with its values as stored; null (traced) for a
    /// record of any other kind.
    JointDefPtr readJoint(const ZrbJoint& record);
    std::map<int32_t, RegionDefPtr> readRegions(ZrbRecordList<ZrbRegion>& list);
    RegionDefPtr readRegion(ZrbRegion& record);
    std::map<int32_t, TerrainDefPtr> readTerrainRegions(ZrbRecordList<ZrbTerrainRegion>& list);
    TerrainDefPtr readTerrainRegion(ZrbTerrainRegion& record);
    /// Appends one convex piece of the region (terrain region) being read to `shapeList`.
    void addPolygonRegion(const PolyDecompBayazit& piece);
    void addPolygonTerrain(const PolyDecompBayazit& piece);
    /// The terrain outlines; none without the rigid-body world.
    std::vector<std::shared_ptr<Wireframe>> readWireframes(ZrbRecordList<ZrbWireframe>& list);

    /// Columns and rows of the scene's tile grid.
    int32_t numCols() const;
    int32_t numRows() const;

    int32_t ID = 0;
    std::string name;
    int32_t sceneWidth = 0, sceneHeight = 0; ///< Pixels.
    int32_t tileWidth = 0, tileHeight = 0;   ///< Pixels of one tile cell.
    double gravityX = 0, gravityY = 0;
    std::shared_ptr<Background> colorBackground;
    std::shared_ptr<LayerTable> layers;
    std::shared_ptr<std::map<int32_t, ActorInstancePtr>> actors; ///< By element ID.
    rt::MapPtr behaviorValues;                                   ///< Behaviour ID (decimal) to BehaviorInstance.
    std::vector<int32_t> atlases;
    bool retainsAtlases = false;
    std::shared_ptr<std::vector<Tile*>> animatedTiles; ///< Tiles with two or more frames placed in a layer, once.
    std::shared_ptr<std::map<int32_t, RegionDefPtr>> regions;         ///< By ID.
    std::shared_ptr<std::map<int32_t, TerrainDefPtr>> terrainRegions; ///< By ID.
    std::shared_ptr<std::vector<std::shared_ptr<Wireframe>>> wireframes;
    std::shared_ptr<std::map<int32_t, JointDefPtr>> joints; ///< By the definition's ID.
    ShapeList shapeList;          ///< The pieces of the region being read.
    int32_t currW = 0, currH = 0; ///< Size of the polygon region being read.

    static int MAX_VERTICES;

private:
    std::string dataFileName() const;
    std::string tileFileName() const;
    std::map<int32_t, display::Owned<RegularLayer>> ownedLayers_; ///< Read and not yet placed, by layer ID.
};

} // namespace kestrum
