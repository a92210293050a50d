/*
 * Turns a scene's record file and tile file into the tables the engine plays from: actors,
 * behaviours, joints, regions, terrain, wireframes and layers. `load` takes the sizes first,
 * because the tile grid is derived from them, then reads the tile blocks into tile layers keyed by
 * layer ID, which `readAllLayers` moves into the interactive layers. Layers sit in two tables:
 * `layers` finds them by ID through plain pointers, while `ownedLayers_` owns them until
 * `takeLayer` hands one out. A failure while the tables are filled unloads the scene and passes
 * the exception on.
 */
#include "kestrum/models/scene/Scene.h"

#include "kestrum/behavior/BehaviorInstance.h"
#include "kestrum/engine/Engine.h"
#include "kestrum/graphics/BlendModes.h"
#include "kestrum/io/AttributeValues.h"
#include "kestrum/io/ShapeReader.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/scene/ZrbScene.h"
#include "kestrum/io/zrb/scene/layers/ZrbColorBackground.h"
#include "kestrum/io/zrb/scene/layers/ZrbGradientBackground.h"
#include "kestrum/io/zrb/scene/layers/ZrbImageBackground.h"
#include "kestrum/io/zrb/scene/layers/ZrbInteractiveLayer.h"
#include "kestrum/io/zrb/scene/physics/ZrbHingeJoint.h"
#include "kestrum/io/zrb/scene/physics/ZrbRegion.h"
#include "kestrum/io/zrb/scene/physics/ZrbSlidingJoint.h"
#include "kestrum/io/zrb/scene/physics/ZrbStickJoint.h"
#include "kestrum/io/zrb/scene/physics/ZrbTerrainRegion.h"
#include "kestrum/io/zrb/shape/ZrbCircle.h"
#include "kestrum/io/zrb/shape/ZrbPolyRegion.h"
#include "kestrum/io/zrb/shape/ZrbWireframe.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/collision/Grid.h"
#include "kestrum/models/scene/ColorBackground.h"
#include "kestrum/models/scene/GradientBackground.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/models/scene/Tileset.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "kestrum/utils/IntConversion.h"
#include "kestrum/utils/PolyDecompBayazit.h"
#include "kestrum/zrb/ZrbDynamicList.h"
#include "kestrum/zrb/ZrbIntList.h"
#include "kestrum/zrb/ZrbList.h"
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/zrb/ZrbType.h"
#include "physics/joints/RbDistanceJointDef.h"
#include "physics/joints/RbLineJointDef.h"
#include "physics/joints/RbRevoluteJointDef.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/app/Assets.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"

#include <algorithm>

namespace kestrum {

int Scene::MAX_VERTICES = 200;

namespace {

/// The most tile cells the tile layers of one scene may hold together (each layer keeps every cell of the
/// scene's grid): far beyond any real scene, while a damaged size would take all memory.
constexpr int64_t kMaxTileCells = 16777216;

// Big-endian, whatever the machine's own order: bytes 0, 0, 1, 2 give 258. The caller must make
// sure four bytes are there.
int32_t readInt32(const uint8_t* p)
{
    return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]);
}

// Big-endian and signed: two bytes of 255 give -1, which the tile runs use for "no tileset".
int16_t readInt16(const uint8_t* p)
{
    return static_cast<int16_t>((uint16_t(p[0]) << 8) | p[1]);
}

/// An unknown or missing blend-mode name draws normally.
display::BlendMode blendMode(std::string_view name)
{
    const std::optional<int> mode = BlendModes::get(name);
    return mode ? static_cast<display::BlendMode>(*mode) : display::BlendMode::Normal;
}

} // namespace

Scene::~Scene() = default;

// Counts whole tiles only: a width of 650 with tiles of 32 gives 20 columns, and the remaining 10
// pixels get no cell. A tile size of zero gives 0 rather than a division by zero.
int32_t Scene::numCols() const
{
    return tileWidth > 0 ? static_cast<int32_t>(static_cast<double>(sceneWidth) / tileWidth) : 0;
}

int32_t Scene::numRows() const
{
    return tileHeight > 0 ? static_cast<int32_t>(static_cast<double>(sceneHeight) / tileHeight) : 0;
}

std::string Scene::dataFileName() const
{
    return "assets/data/scene-" + std::to_string(ID) + ".zrb";
}

std::string Scene::tileFileName() const
{
    return "assets/data/scene-" + std::to_string(ID) + ".scn";
}

// Checks that the file can be read, its root is a scene and its tile size is positive before the
// first member is written, so those failures leave the scene as it was. The order of the later
// steps matters: sizes, then the tile blocks, then the layers that take them over.
void Scene::load()
{
    const std::string dataFile = dataFileName();
    std::string bytes;
    if (!app::Assets::getBytes(dataFile, bytes)) {
        throw rt::TextError("Scene " + std::to_string(ID) + " - Could not load \"" + dataFile + "\".");
    }
    ZrbReader reader(Typedefs::get(), false, true);
    reader.readData(std::vector<uint8_t>(bytes.begin(), bytes.end()), dataFile);
    rt::Dynamic root = reader.getRoot();
    auto* record = root.as<ZrbScene>();
    if (!record) {
        throw rt::TextError("Scene " + std::to_string(ID) + " - The root of \"" + dataFile + "\" is no scene.");
    }
    // Cell counts divide by the tile size: a scene without one cannot lay out its tiles.
    if (record->getTileWidth() <= 0 || record->getTileHeight() <= 0) {
        throw rt::TextError("Scene " + std::to_string(ID) + " - \"" + dataFile + "\" has a tile size of " +
                            std::to_string(record->getTileWidth()) + " x " + std::to_string(record->getTileHeight()) +
                            "; both sides must be positive.");
    }
    // Members are written from here on, so a failure anywhere below must go through `unload`.
    try {
        const int32_t depth = record->getDepth();
        sceneWidth = record->getWidth();
        sceneHeight = record->getHeight();
        tileWidth = record->getTileWidth();
        tileHeight = record->getTileHeight();
        // Each tile layer keeps a cell for every tile of the grid, and a row even when it has no columns: one
        // layer per tile layer record, one per block of the tile file at most.
        const int64_t layerCount = std::max<int64_t>(1, int64_t{record->getLayers().length()} + std::max(0, depth));
        // Multiplied as doubles, so huge sizes cannot overflow before the test. 1000 x 1000 tiles
        // in 20 layers make 20,000,000 cells and are refused; 512 x 512 in 64 layers make exactly
        // 16,777,216 and pass.
        const double cells = static_cast<double>(std::max(1, numCols())) * std::max(1, numRows()) * layerCount;
        if (cells > static_cast<double>(kMaxTileCells)) {
            throw rt::TextError("Scene " + std::to_string(ID) + " - \"" + dataFile + "\" lays out " +
                                std::to_string(numCols()) + " x " + std::to_string(numRows()) + " tiles in up to " +
                                std::to_string(layerCount) + " layers; a scene holds at most " +
                                std::to_string(kMaxTileCells) + " tile cells.");
        }
        gravityX = record->getGravityX();
        gravityY = record->getGravityY();
        // Starts empty; `readRawLayer` adds to it while the tile blocks are read.
        animatedTiles = std::make_shared<std::vector<Tile*>>();
        actors = std::make_shared<std::map<int32_t, ActorInstancePtr>>(readActors(record->getActorInstances()));
        behaviorValues = AttributeValues::readBehaviors(record->getSnippets());
        // An ID of -1 or less means the scene has no event behaviour. Otherwise one is added
        // beside the scene's own, keyed by its decimal ID and with an empty value map.
        if (const int32_t eventID = record->getEventSnippetID(); eventID > -1) {
            behaviorValues->set(std::to_string(eventID), rt::Dynamic::owned(std::make_shared<BehaviorInstance>(
                                                             eventID, std::make_shared<rt::DynamicStringMap>())));
        }
        joints = std::make_shared<std::map<int32_t, JointDefPtr>>(readJoints(record->getJoints()));
        regions = std::make_shared<std::map<int32_t, RegionDefPtr>>(readRegions(record->getRegions()));
        terrainRegions =
            std::make_shared<std::map<int32_t, TerrainDefPtr>>(readTerrainRegions(record->getTerrainRegions()));
        wireframes = std::make_shared<std::vector<std::shared_ptr<Wireframe>>>(readWireframes(record->getTerrain()));
        std::string tileBytes;
        const bool haveTiles = app::Assets::getBytes(tileFileName(), tileBytes);
        // The record counts the blocks of the tile file: a scene with tile layers that cannot read them would lose
        // every tile (and its collision) without a word.
        if (!haveTiles && depth > 0) {
            throw rt::TextError("Scene " + std::to_string(ID) + " - Could not load the tile file \"" + tileFileName() +
                                "\".");
        }
        const std::vector<uint8_t> tileData(tileBytes.begin(), tileBytes.end());
        // The file can be missing at this point only when `depth` is zero or less; the null
        // pointer then yields an empty table.
        RawLayerTable raw = readRawLayers(haveTiles ? &tileData : nullptr, depth);
        // Takes the tile layers it needs out of `raw`. Blocks whose ID matches no interactive
        // layer stay behind and are destroyed with `raw`.
        readAllLayers(record->getLayers(), raw);
        retainsAtlases = record->getRetainAtlases();
        // A scene that retains atlases lists none of its own.
        atlases = retainsAtlases ? std::vector<int32_t>{} : readAtlases(record->getAtlasMembers());
    } catch (...) {
        // Drops whatever tables were already filled, so no half-read scene remains, then rethrows
        // the same exception.
        unload();
        throw;
    }
}

// Sizes, gravity and the atlas list keep their values; only the tables are dropped. Layers handed
// out by `takeLayer` are no longer in `ownedLayers_` and so outlive this call.
void Scene::unload()
{
    colorBackground = nullptr;
    // Goes before the owners are cleared, since its plain pointers refer to the layers destroyed
    // on the next line. Another holder of this shared table must not follow those pointers
    // afterwards.
    layers = nullptr;
    ownedLayers_.clear();
    actors = nullptr;
    behaviorValues = nullptr;
    joints = nullptr;
    regions = nullptr;
    terrainRegions = nullptr;
    wireframes = nullptr;
    animatedTiles = nullptr;
}

// Moves ownership to the caller while `layers` keeps its pointer, so the layer can still be found
// by ID as long as the new owner keeps it. A null, unknown or already taken layer gives null.
display::Owned<RegularLayer> Scene::takeLayer(RegularLayer* layer)
{
    auto it = ownedLayers_.find(layer ? layer->ID : 0);
    // The pointer is compared too: another layer with the same ID must not be handed out in its
    // place.
    if (!layer || it == ownedLayers_.end() || it->second.get() != layer) {
        return nullptr;
    }
    display::Owned<RegularLayer> result = std::move(it->second);
    ownedLayers_.erase(it);
    return result;
}

// The counterpart of `takeLayer`: enters the layer in both tables under its ID, replacing what was
// there. The plain pointer has to be stored first, because the move leaves `layer` empty.
void Scene::adoptLayer(display::Owned<RegularLayer> layer)
{
    if (!layer) {
        return;
    }
    if (!layers) {
        layers = std::make_shared<LayerTable>();
    }
    (*layers)[layer->ID] = layer.get();
    ownedLayers_[layer->ID] = std::move(layer);
}

// Instances that `readActorInstance` turns down are left out. When two share an element ID, the
// later one replaces the earlier.
std::map<int32_t, ActorInstancePtr> Scene::readActors(ZrbRecordList<ZrbActorInstance>& list)
{
    std::map<int32_t, ActorInstancePtr> result;
    for (int32_t i = 0; i < list.length(); ++i) {
        if (ActorInstancePtr instance = readActorInstance(list.getNextObject())) {
            result[instance->elementID] = std::move(instance);
        }
    }
    return result;
}

ActorInstancePtr Scene::readActorInstance(ZrbActorInstance& r)
{
    const int32_t elementID = r.getAid();
    const int32_t x = r.getX();
    const int32_t y = r.getY();
    double scaleX = r.getScaleX();
    double scaleY = r.getScaleY();
    const int32_t layerID = r.getZ();
    // The fraction is cut towards zero: 45.9 becomes 45.
    const int32_t angle = truncateToInt32(r.getAngle());
    const int32_t groupID = r.getGroupID();
    const int32_t actorID = r.getId();
    const bool customized = r.getCustomized();
    rt::MapPtr values = customized ? AttributeValues::readBehaviors(r.getSnippets()) : nullptr;
    // A zero on either axis resets both: a scale of 0 by 2 becomes 1 by 1, not 1 by 2.
    if (scaleX == 0 || scaleY == 0) {
        scaleX = scaleY = 1.0;
    }
    // An instance whose resource is not found is dropped here, before the constructor, which would
    // accept it with a null actor type. A resource of the wrong kind passes this test and makes
    // the constructor throw.
    if (!Data::get().resourceFor(actorID, [&] {
            return "actor instance " + std::to_string(elementID) + " of scene " + std::to_string(ID) +
                   ", as its actor type";
        })) {
        return nullptr;
    }
    auto instance = std::make_shared<ActorInstance>(elementID, x, y, scaleX, scaleY, layerID, angle, groupID, actorID,
                                                    values, customized);
    // An instance always takes the group of its actor type.
    if (instance->actorType) {
        instance->groupID = instance->actorType->groupID;
    }
    return instance;
}

// Gives null for a record of another kind; `readAllLayers` tests the kind before calling, so it
// does not store that null.
std::shared_ptr<Background> Scene::readColorBackground(const ZrbObject& element)
{
    if (auto* color = dynamic_cast<const ZrbColorBackground*>(&element)) {
        return std::make_shared<ColorBackground>(color->getColor());
    }
    if (auto* gradient = dynamic_cast<const ZrbGradientBackground*>(&element)) {
        return std::make_shared<GradientBackground>(gradient->getColor1(), gradient->getColor2());
    }
    return nullptr;
}

// Works in two passes: the first decodes the records and notes the last one for each ID, the
// second builds the layers from them. Both tables are filled locally and moved into the scene at
// the end, so an exception on the way leaves the scene's current tables alone.
void Scene::readAllLayers(ZrbDynamicList& list, RawLayerTable& raw)
{
    auto table = std::make_shared<LayerTable>();
    std::map<int32_t, display::Owned<RegularLayer>> owned;
    // Each element is decoded into a view of its own, so the records can be held while the list is read. Of
    // two records with one ID the later is kept; it is the only one built, so it gets the ID's tiles.
    std::vector<rt::Dynamic> elements;
    std::map<int32_t, size_t> lastOfId;
    for (int32_t i = 0; i < list.length(); ++i) {
        rt::Dynamic element = list.readObject();
        auto* layer = dynamic_cast<ZrbLayer*>(element.as<ZrbObject>());
        // Only the two kinds that are built below may claim an ID; another kind of layer record
        // cannot push one of them out.
        if (layer && (dynamic_cast<ZrbInteractiveLayer*>(layer) || dynamic_cast<ZrbImageBackground*>(layer))) {
            auto [at, fresh] = lastOfId.emplace(layer->getId(), elements.size());
            if (!fresh) {
                auto* earlier = elements[at->second].as<ZrbLayer>();
                rt::trace("Scene " + std::to_string(ID) + " - Two layer records have the ID " +
                          std::to_string(layer->getId()) + " (\"" + std::string(earlier->getName()) + "\" and \"" +
                          std::string(layer->getName()) + "\"); the later one is kept");
                // This is the index the current element gets when it is appended below.
                at->second = elements.size();
            }
        }
        elements.push_back(std::move(element));
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        auto* object = elements[i].as<ZrbObject>();
        if (!object) {
            continue;
        }
        if (dynamic_cast<ZrbColorBackground*>(object) || dynamic_cast<ZrbGradientBackground*>(object)) {
            // With several colour or gradient records, the last one in the list stays.
            colorBackground = readColorBackground(*object);
            continue;
        }
        auto* layer = dynamic_cast<ZrbLayer*>(object);
        if (!layer) {
            continue;
        }
        const int32_t id = layer->getId();
        // Skips a record that a later one overrides: with IDs 5, 7, 5 the map holds 2 for ID 5, so
        // record 0 is passed over and record 2 is built.
        if (auto last = lastOfId.find(id); last != lastOfId.end() && last->second != i) {
            continue;
        }
        std::string layerName(layer->getName());
        const int32_t order = layer->getOrder();
        const double scrollX = layer->getScrollFactorX();
        const double scrollY = layer->getScrollFactorY();
        // The record holds a percentage: 50 becomes 0.5.
        const double opacity = layer->getOpacity() / 100.0;
        const display::BlendMode blend = blendMode(layer->getBlendmode());
        display::Owned<RegularLayer> made;
        if (dynamic_cast<ZrbInteractiveLayer*>(object)) {
            std::unique_ptr<TileLayer> tiles;
            // The tile block with this layer's ID is moved in and its entry removed, so it cannot
            // be used twice.
            if (auto it = raw.find(id); it != raw.end() && it->second) {
                tiles = std::move(it->second);
                raw.erase(it);
            } else {
                // An interactive layer without a tile block gets an empty tile layer of the
                // scene's grid size, so `tiles` is set on both paths.
                tiles = std::make_unique<TileLayer>(id, order, this, numCols(), numRows());
            }
            tiles->setName(layerName);
            made = display::makeOwned<Layer>(id, layerName, order, scrollX, scrollY, opacity, blend, std::move(tiles));
        } else if (auto* image = dynamic_cast<ZrbImageBackground*>(object)) {
            made = display::makeOwned<BackgroundLayer>(id, layerName, order, scrollX, scrollY, opacity, blend,
                                                       image->getResourceID(), image->getCustomScroll());
        } else {
            continue;
        }
        (*table)[id] = made.get();
        // Comes after the plain pointer is stored, since moving empties `made`.
        owned[id] = std::move(made);
    }
    layers = std::move(table);
    ownedLayers_ = std::move(owned);
}

// The file starts with `count` four-byte lengths, followed by the blocks in the same order. The
// first loop checks the lengths and the second builds a tile layer from each block. If two blocks
// carry the same layer ID, the later one replaces the earlier.
RawLayerTable Scene::readRawLayers(const std::vector<uint8_t>* bytes, int32_t count)
{
    RawLayerTable result;
    // `readRawLayer` appends to this list without testing it, so it must exist before a block is
    // read.
    if (!animatedTiles) {
        animatedTiles = std::make_shared<std::vector<Tile*>>();
    }
    if (!bytes) {
        return result;
    }
    // The block count comes from the scene's data file: a file that does not fit it may be the damaged one.
    const std::string file = "Scene " + std::to_string(ID) + " - Bad tile file \"" + tileFileName() + "\" for the " +
                             std::to_string(count) + " tile layers of \"" + dataFileName() + "\": ";
    const size_t size = bytes->size();
    // Every length is checked against the file before any block is read, so a damaged file builds nothing.
    if (count < 0 || static_cast<size_t>(count) * 4 > size) {
        throw rt::TextError(file + std::to_string(count) + " block lengths do not fit in its " + std::to_string(size) +
                            " bytes.");
    }
    std::vector<int32_t> lengths;
    // Tracks where the blocks checked so far end, beginning behind the length table. It stays at
    // or below `size`, so `size - end` below cannot wrap around.
    size_t end = static_cast<size_t>(count) * 4;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t length = readInt32(bytes->data() + 4 * i);
        // A length of 8 is a block without runs and 24 is one with two; 12 is refused because a
        // run would be cut short. This also keeps negative lengths away from the unsigned cast
        // below.
        if (length < 8 || (length - 8) % 8 != 0) {
            throw rt::TextError(file + "block " + std::to_string(i) + " has a length of " + std::to_string(length) +
                                " bytes; a block is 8 bytes plus 8 per run.");
        }
        // Compared with the bytes left over: in a 40-byte file with one block, 36 remain after the
        // length table, so a length of 40 is refused.
        if (static_cast<size_t>(length) > size - end) {
            throw rt::TextError(file + "block " + std::to_string(i) + " of " + std::to_string(length) +
                                " bytes runs past the end of the file (" + std::to_string(size) + " bytes).");
        }
        end += static_cast<size_t>(length);
        lengths.push_back(length);
    }
    size_t at = static_cast<size_t>(count) * 4;
    for (int32_t length : lengths) {
        std::unique_ptr<TileLayer> layer = readRawLayer(bytes->data() + at, length);
        at += static_cast<size_t>(length);
        // Read before the move, which leaves `layer` empty.
        const int32_t id = layer->layerID;
        result[id] = std::move(layer);
    }
    return result;
}

// A block holds the layer ID and z order as four-byte numbers, then runs of four two-byte numbers:
// variant, tileset ID, tile ID and run length. `length` must already have been checked against the
// file, as `readRawLayers` does, because nothing here tests the bounds of the block.
std::unique_ptr<TileLayer> Scene::readRawLayer(const uint8_t* block, int32_t length)
{
    const int32_t cols = numCols();
    const int32_t rowsCount = numRows();
    const int32_t layerID = readInt32(block);
    const int32_t zOrder = readInt32(block + 4);
    auto layer = std::make_unique<TileLayer>(layerID, zOrder, this, cols, rowsCount);
    // A scene without an area has no collision grid, which is why the grid is tested again before
    // a cell is marked.
    if (sceneWidth > 0 && sceneHeight > 0) {
        layer->grid = std::make_shared<Grid>(sceneWidth, sceneHeight, tileWidth, tileHeight);
    }
    // The runs fill the cells row by row; a scene narrower than a tile has none, however many rows it keeps.
    if (cols <= 0) {
        return layer;
    }
    // The 8 bytes of layer ID and z order are no run: a length of 24 gives (24 - 8) / 8 = 2.
    const int32_t runs = (length - 8) / 8;
    int row = 0, col = 0;
    const uint8_t* p = block + 8;
    for (int32_t r = 0; r < runs; ++r, p += 8) {
        int32_t variant = readInt16(p);
        const int32_t tilesetID = readInt16(p + 2);
        const int32_t tileID = readInt16(p + 4);
        const int32_t runLength = readInt16(p + 6);
        Tileset* tileset = nullptr;
        // Holds a reference to the resource while the plain `tileset` and `tile` pointers are used
        // for this run.
        ResourcePtr keep;
        if (tilesetID != -1) {
            keep = Data::get().resourceFor(tilesetID, [&] {
                return "tile layer " + std::to_string(layerID) + " of scene " + std::to_string(ID) + ", as its tileset";
            });
            // A resource of another kind gives null here, and the run is then laid out as empty
            // cells.
            tileset = dynamic_cast<Tileset*>(keep.get());
        }
        if (variant < 0) {
            // Maps negative values onto 0 and up: -1 becomes 0, -2 becomes 1 and -5 becomes 4.
            variant = -(variant + 1);
        }
        Tile* tile = tileset ? tileset->getTile(tileID) : nullptr;
        // A run continues on the next row: with 10 columns, a run of 5 starting at column 8 fills
        // columns 8 and 9, then 0 to 2 of the row below. Cells past the last row are dropped, and
        // a length of zero or less writes nothing.
        for (int32_t n = 0; n < runLength && row < rowsCount; ++n) {
            if (tile) {
                layer->setTileAt(row, col, tile, false);
                layer->autotileData[static_cast<size_t>(row)][static_cast<size_t>(col)] = variant;
                // A negative collision ID leaves the cell open. The grid takes the column first,
                // whereas `setTileAt` takes the row first.
                if (tile->collisionID >= 0 && layer->grid) {
                    layer->grid->setTile(col, row, true);
                }
                // More than one duration makes a tile animated. The search keeps a tile that fills
                // many cells, or appears in several layers, in the list once.
                if (tile->durations.size() > 1 &&
                    std::find(animatedTiles->begin(), animatedTiles->end(), tile) == animatedTiles->end()) {
                    animatedTiles->push_back(tile);
                }
            } else {
                // Empty cells are stepped over like filled ones; otherwise the runs after them
                // would land too early.
                layer->setTileAt(row, col, nullptr, false);
            }
            if (++col >= cols) {
                col = 0;
                ++row;
            }
        }
    }
    return layer;
}

// Records that are no joints, and joints `readJoint` does not support, are traced and left out
// without failing the scene.
std::map<int32_t, JointDefPtr> Scene::readJoints(ZrbDynamicList& list)
{
    std::map<int32_t, JointDefPtr> result;
    for (int32_t i = 0; i < list.length(); ++i) {
        rt::Dynamic element = list.readObject();
        auto* record = element.as<ZrbJoint>();
        if (!record) {
            // The trace names the record's type if it is a record at all, and otherwise uses the
            // value's own text.
            auto* other = element.as<ZrbObject>();
            rt::trace("Error: unsuppported joint type: " +
                      (other ? other->getZrbType().getName() : element.toString()));
            continue;
        }
        JointDefPtr def = readJoint(*record);
        if (!def) {
            continue;
        }
        // Two joints under one ID cannot both be reached later; the later record wins, as with any keyed record.
        if (result.contains(def->ID)) {
            rt::trace("Warning: scene " + std::to_string(ID) + " has two joints with ID " + std::to_string(def->ID) +
                      "; the later one is kept.");
        }
        result[def->ID] = std::move(def);
    }
    return result;
}

// Picks the physics definition by the record's concrete type and fills the settings special to it,
// then sets the ID, the two actors and the collision flag that all three kinds share. An
// unsupported kind gives null, which `readJoints` skips.
JointDefPtr Scene::readJoint(const ZrbJoint& r)
{
    const int32_t id = r.getId();
    const int32_t actor1 = r.getActor1();
    const int32_t actor2 = r.getActor2();
    const bool collide = r.getCollide();
    JointDefPtr def;
    if (auto* stick = dynamic_cast<const ZrbStickJoint*>(&r)) {
        auto distance = std::make_shared<physics::RbDistanceJointDef>();
        distance->frequencyHz = stick->getFrequency();
        distance->dampingRatio = stick->getDamping();
        def = std::move(distance);
    } else if (auto* hinge = dynamic_cast<const ZrbHingeJoint*>(&r)) {
        auto revolute = std::make_shared<physics::RbRevoluteJointDef>();
        revolute->enableLimit = hinge->getLimit();
        revolute->enableMotor = hinge->getMotor();
        // Limits, torque and speed are passed on as the record gives them; no unit is converted
        // here.
        revolute->lowerAngle = hinge->getLower();
        revolute->upperAngle = hinge->getUpper();
        revolute->maxMotorTorque = hinge->getTorque();
        revolute->motorSpeed = hinge->getSpeed();
        def = std::move(revolute);
    } else if (auto* sliding = dynamic_cast<const ZrbSlidingJoint*>(&r)) {
        auto line = std::make_shared<physics::RbLineJointDef>();
        line->enableLimit = sliding->getLimit();
        line->enableMotor = sliding->getMotor();
        line->lowerTranslation = sliding->getLower();
        line->upperTranslation = sliding->getUpper();
        line->maxMotorForce = sliding->getForce();
        line->motorSpeed = sliding->getSpeed();
        // The axis is taken as it is recorded, without being normalised here.
        line->localAxisA = physics::RbVec2(sliding->getX(), sliding->getY());
        def = std::move(line);
    } else {
        rt::trace("Error: unsuppported joint type: " + r.getZrbType().getName());
        return nullptr;
    }
    def->ID = id;
    def->actor1 = actor1;
    def->actor2 = actor2;
    def->collideConnected = collide;
    return def;
}

// `readRegion` returns an object on each of its paths, so the ID is read without a null test. A
// later region with the same ID replaces the earlier.
std::map<int32_t, RegionDefPtr> Scene::readRegions(ZrbRecordList<ZrbRegion>& list)
{
    std::map<int32_t, RegionDefPtr> result;
    for (int32_t i = 0; i < list.length(); ++i) {
        RegionDefPtr region = readRegion(list.getNextObject());
        result[region->ID] = std::move(region);
    }
    return result;
}

// `shapeList`, `currW` and `currH` are members used as working storage: `addPolygonRegion` reads
// the sizes and appends the pieces while the outline is being decomposed. Calls must therefore not
// overlap.
RegionDefPtr Scene::readRegion(ZrbRegion& r)
{
    const int32_t id = r.getId();
    std::string regionName(r.getName());
    const double x = r.getX();
    const double y = r.getY();
    // Emptied for each region; otherwise the pieces of the previous one would be added to this
    // one.
    shapeList = {};
    rt::Dynamic shape = r.getShape();
    if (auto* poly = shape.as<ZrbPolyRegion>()) {
        currW = poly->getWidth();
        currH = poly->getHeight();
        // Without the rigid-body world the outline is not decomposed; a box of the polygon's size
        // stands in and the shape list stays empty.
        if (Engine::NO_PHYSICS) {
            return std::make_shared<RegionDef>(shapeList, id, regionName, x, y, 0,
                                               display::Rectangle(0, 0, currW, currH));
        }
        PolyDecompBayazit outline(ShapeReader::readPoints(poly->getPoints()));
        // Calls back with the pieces of the outline; `currW` and `currH` must be set by now.
        outline.decompose([this](const PolyDecompBayazit& piece) { addPolygonRegion(piece); });
        return std::make_shared<RegionDef>(shapeList, id, regionName, x, y);
    }
    auto* circle = shape.as<ZrbCircle>();
    // A shape that is neither polygon nor circle is treated as a circle of radius 0.
    const double radius = circle ? circle->getRadius() : 0;
    if (Engine::NO_PHYSICS) {
        // The box spans the diameter: a radius of 16 gives 32 x 32.
        return std::make_shared<RegionDef>(shapeList, id, regionName, x, y, 0,
                                           display::Rectangle(0, 0, 2 * radius, 2 * radius));
    }
    // The radius becomes physics units here, while the region's `x` and `y` stay in scene pixels.
    shapeList.push_back(std::make_shared<physics::RbCircleShape>(Engine::toPhysicalUnits(radius)));
    return std::make_shared<RegionDef>(shapeList, id, regionName, x, y);
}

std::map<int32_t, TerrainDefPtr> Scene::readTerrainRegions(ZrbRecordList<ZrbTerrainRegion>& list)
{
    std::map<int32_t, TerrainDefPtr> result;
    for (int32_t i = 0; i < list.length(); ++i) {
        TerrainDefPtr terrain = readTerrainRegion(list.getNextObject());
        result[terrain->ID] = std::move(terrain);
    }
    return result;
}

// Follows the same steps as `readRegion` with the same working members, but has no box variant:
// shapes are built even without the rigid-body world.
TerrainDefPtr Scene::readTerrainRegion(ZrbTerrainRegion& r)
{
    const int32_t id = r.getId();
    std::string terrainName(r.getName());
    const int32_t groupID = r.getGroupID();
    const int32_t color = r.getColor();
    // Unlike a region's position, a terrain's is converted to physics units at once.
    const double x = Engine::toPhysicalUnits(r.getX());
    const double y = Engine::toPhysicalUnits(r.getY());
    shapeList = {};
    rt::Dynamic shape = r.getShape();
    if (auto* poly = shape.as<ZrbPolyRegion>()) {
        currW = poly->getWidth();
        currH = poly->getHeight();
        PolyDecompBayazit outline(ShapeReader::readPoints(poly->getPoints()));
        outline.decompose([this](const PolyDecompBayazit& piece) { addPolygonTerrain(piece); });
    } else {
        auto* circle = shape.as<ZrbCircle>();
        // A shape that is no circle either ends up as a circle of radius 0.
        shapeList.push_back(
            std::make_shared<physics::RbCircleShape>(Engine::toPhysicalUnits(circle ? circle->getRadius() : 0)));
    }
    return std::make_shared<TerrainDef>(shapeList, id, terrainName, x, y, groupID, color);
}

// Receives one piece of the outline being decomposed, traces it and appends its polygon to
// `shapeList`, using the sizes the calling reader left in `currW` and `currH`.
void Scene::addPolygonRegion(const PolyDecompBayazit& piece)
{
    std::string text = "[";
    for (size_t i = 0; i < piece.points.size(); ++i) {
        text += (i ? "," : "") + piece.points[i].toString();
    }
    rt::trace("THE POLY: " + text + "]");
    rt::trace(std::to_string(currW) + ", " + std::to_string(currH));
    // A null polygon is left out, so the region can end up with fewer shapes than its outline had
    // pieces.
    if (auto polygon = ShapeReader::createPolygon("ZrbPolyRegion", piece.points, currW, currH)) {
        shapeList.push_back(std::move(polygon));
    }
}

// Terrain pieces need nothing different and end up in the same `shapeList`.
void Scene::addPolygonTerrain(const PolyDecompBayazit& piece)
{
    addPolygonRegion(piece);
}

std::vector<std::shared_ptr<Wireframe>> Scene::readWireframes(ZrbRecordList<ZrbWireframe>& list)
{
    std::vector<std::shared_ptr<Wireframe>> result;
    // Edge chains serve the rigid-body world only, so without it the records are not read.
    if (Engine::NO_PHYSICS) {
        return result;
    }
    for (int32_t i = 0; i < list.length(); ++i) {
        ZrbWireframe& record = list.getNextObject();
        const display::Point position = ShapeReader::readPoint(record.getPosition());
        EdgeChain chain = ShapeReader::createEdgeChain(ShapeReader::readPoints(record.getPoints()));
        // Copied out first: the arguments below may be evaluated in either order, and the chain is
        // moved from in the same call.
        const double width = chain.width, height = chain.height;
        result.push_back(std::make_shared<Wireframe>(position.x, position.y, width, height, std::move(chain)));
    }
    return result;
}

std::vector<int32_t> Scene::readAtlases(ZrbIntList& list)
{
    std::vector<int32_t> result;
    GameModel& model = GameModel::get();
    for (int32_t i = 0; i < list.length(); ++i) {
        // Read on each pass, before the test, so that the list moves on even when the ID is then
        // left out.
        const int32_t id = list.readInt();
        // Atlases loaded for every scene are not the scene's own; an unknown one is listed (loading it does
        // nothing).
        const Atlas* atlas = model.findAtlas(id);
        if (!atlas || !atlas->allScenes) {
            result.push_back(id);
        }
    }
    return result;
}

} // namespace kestrum
