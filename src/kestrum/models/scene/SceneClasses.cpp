/*
 * Makes the scene-side model classes usable by name at run time: scenes, layers, tiles, tilesets,
 * backgrounds and the small records for placed things. One function describes them to the class
 * registry through builder chains that tie a public name to a factory, to readable or writable
 * members and to callable methods. Arguments arrive as rt::Args and rt::Dynamic, are converted to
 * C++ types in the lambdas or the helpers ahead of the function, and results travel back as
 * Dynamic. Collections are given out as freshly built lists and maps, so a caller edits a copy of
 * the container while its object entries are still the live ones.
 */
#include "kestrum/models/scene/SceneClasses.h"

#include "kestrum/behavior/ByNameArgs.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/ActorInstance.h"
#include "kestrum/models/scene/AutotileFormat.h"
#include "kestrum/models/scene/Background.h"
#include "kestrum/models/scene/ColorBackground.h"
#include "kestrum/models/scene/Corners.h"
#include "kestrum/models/scene/DeferredActor.h"
#include "kestrum/models/scene/GradientBackground.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/models/scene/RegionDef.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/ScrollingBackground.h"
#include "kestrum/models/scene/ScrollingBitmap.h"
#include "kestrum/models/scene/TerrainDef.h"
#include "kestrum/models/scene/Tile.h"
#include "kestrum/models/scene/TileLayer.h"
#include "kestrum/models/scene/Tileset.h"
#include "kestrum/models/scene/Wireframe.h"
#include "kestrum/models/scene/layers/BackgroundLayer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"

namespace kestrum {

namespace {

// Turns an optional by-name argument into a blend mode. Null means Normal; another value is read
// as the enumerator's number, so what by-name callers pass depends on the numeric values of
// display::BlendMode, and renumbering that enum would change how their layers are drawn.
display::BlendMode blendArg(const rt::Dynamic& value)
{
    return value.isNull() ? display::BlendMode::Normal : static_cast<display::BlendMode>(value.toInt());
}

// Copies a dynamic list into plain integers, in order. A value that is not a list, null included,
// gives an empty vector instead of an error, so the factories using it treat a left-out list and
// an empty one alike. A list of 100 and 250 becomes {100, 250}.
std::vector<int32_t> intList(const rt::Dynamic& list)
{
    std::vector<int32_t> out;
    if (list.isList()) {
        for (const rt::Dynamic& d : *list.asList()) {
            out.push_back(d.toInt());
        }
    }
    return out;
}

// The reverse of intList. The result is a new list on each call, so changing it does not touch the
// vector it was made from.
rt::Dynamic intsOut(const std::vector<int32_t>& values)
{
    rt::DynamicList out;
    for (int32_t v : values) {
        out.emplace_back(v);
    }
    return rt::Dynamic::list(std::move(out));
}

// A table of the scene's objects as a string map keyed by identifier in decimal; null for no table.
template <class Table> rt::Dynamic byID(const std::shared_ptr<Table>& table)
{
    // A null table and an empty one stay distinct: the first reads as null, the second as a map
    // without keys. For a scene this lets a by-name caller tell tables that were never filled from
    // tables that hold nothing.
    if (!table) {
        return rt::Dynamic();
    }
    rt::Dynamic out = rt::Dynamic::map();
    for (const auto& [id, item] : *table) {
        // The layer table holds bare pointers to objects owned elsewhere, while the actor and
        // region tables hold shared pointers, and the two need different wrapping. The choice must
        // be made with if constexpr: the branch not taken is discarded for that table type,
        // whereas a plain if would also have to compile the cast from a shared pointer to
        // rt::Object*.
        if constexpr (std::is_pointer_v<std::decay_t<decltype(item)>>) {
            out.asMap()->set(std::to_string(id), rt::Dynamic(static_cast<rt::Object*>(item)));
        } else {
            // Here the shared pointer itself is passed on, not just the address in it. A null item
            // is still set under its key, with a null value, so it is not silently skipped and
            // owned() is not given an empty pointer.
            out.asMap()->set(std::to_string(id), item ? rt::Dynamic::owned(item) : rt::Dynamic());
        }
    }
    return out;
}

} // namespace

// Registers the classes one after another. The quoted names are what by-name callers use, so they
// are an outward contract: a C++ member can be renamed freely, its string cannot. The packages in
// the strings also differ from the C++ namespace, as with the backgrounds, which sit under
// models.background. Where a class extends another one registered here, the base comes first:
// RegularLayer before Layer and BackgroundLayer, ImageBackground before ScrollingBackground. Keep
// to that order when adding classes.
void registerSceneClasses()
{
    using rt::Args;
    using rt::Dynamic;

    rt::ClassBuilder<Scene>("com.kestrum.models.Scene")
        .factory(
            [](Args a) {
                // Sets only the ID and the name. Until load has run, the shared tables are still
                // null, so layers, actors, regions, terrainRegions, wireframes and animatedTiles
                // read as null, while atlases reads as an empty list because it is a plain vector.
                return std::make_unique<Scene>(byname::arg(a, 0).toInt(), rt::fromDynamic<std::string>(byname::arg(a, 1)));
            })
        .staticField("MAX_VERTICES", &Scene::MAX_VERTICES)
        .field("ID", &Scene::ID)
        .field("name", &Scene::name)
        .field("sceneWidth", &Scene::sceneWidth)
        .field("sceneHeight", &Scene::sceneHeight)
        .field("tileWidth", &Scene::tileWidth)
        .field("tileHeight", &Scene::tileHeight)
        .field("gravityX", &Scene::gravityX)
        .field("gravityY", &Scene::gravityY)
        .field("behaviorValues", &Scene::behaviorValues)
        .field("retainsAtlases", &Scene::retainsAtlases)
        .field("currW", &Scene::currW)
        .field("currH", &Scene::currH)
        // What a load reads is owned by the scene and its layers' display list, so it is read by name only;
        // the atlas list is plain numbers and written as well.
        .property("colorBackground",
                  [](Scene& s) { return Dynamic(dynamic_cast<rt::Object*>(s.colorBackground.get())); })
        .property("layers", [](Scene& s) { return byID(s.layers); })
        .property("actors", [](Scene& s) { return byID(s.actors); })
        .property("regions", [](Scene& s) { return byID(s.regions); })
        .property("terrainRegions", [](Scene& s) { return byID(s.terrainRegions); })
        .property("wireframes",
                  [](Scene& s) {
                      // Same rule as in byID: null when there is no outline list at all, an empty
                      // list when there is one without entries.
                      if (!s.wireframes) {
                          return Dynamic();
                      }
                      rt::DynamicList out;
                      for (const auto& w : *s.wireframes) {
                          // A null outline keeps its place as a null entry, so positions in the
                          // result match positions in the scene's vector.
                          out.push_back(w ? Dynamic::owned(w) : Dynamic());
                      }
                      return Dynamic::list(std::move(out));
                  })
        .property("animatedTiles",
                  [](Scene& s) {
                      if (!s.animatedTiles) {
                          return Dynamic();
                      }
                      rt::DynamicList out;
                      for (Tile* t : *s.animatedTiles) {
                          // The scene stores these tiles as bare pointers, so the entries are the
                          // tiles in use and not copies. Setting a field such as currFrame through
                          // an entry changes the tile that the scene's layers show.
                          out.emplace_back(static_cast<rt::Object*>(t));
                      }
                      return Dynamic::list(std::move(out));
                  })
        .property(
            "atlases",
            [](Scene& s) {
                // Hands out a copy. With atlases at {3, 7}, adding 9 to the returned list leaves
                // the scene at {3, 7}; the longer list has to be assigned back to take effect.
                rt::DynamicList out;
                for (int32_t id : s.atlases) {
                    out.emplace_back(id);
                }
                return Dynamic::list(std::move(out));
            },
            [](Scene& s, const Dynamic& v) {
                // Assignment replaces the whole list. As the clearing comes before the type check,
                // assigning null or another value that is not a list leaves the scene with no
                // atlases. Clearing first does not harm a list obtained from the getter, since
                // that one is a separate copy.
                s.atlases.clear();
                if (v.isList()) {
                    for (const Dynamic& id : *v.asList()) {
                        s.atlases.push_back(id.toInt());
                    }
                }
            })
        .emptyFactory([] { return std::make_unique<Scene>(); })
        .method("getID", [](Scene& s, Args) { return Dynamic(s.getID()); })
        .method("load", &Scene::load)
        .method("unload", &Scene::unload);

    rt::ClassBuilder<RegularLayer>("com.kestrum.models.scene.layers.RegularLayer")
        .factory([](Args a) {
            // Arguments are taken by position, in the constructor's order. The seventh is the
            // blend mode and passes through blendArg, so null there gives Normal. Layer and
            // BackgroundLayer start with the same seven, so a change to this order has to be made
            // in the three factories together.
            return std::make_unique<RegularLayer>(byname::arg(a, 0).toInt(), byname::arg(a, 1).toString(),
                                                  byname::arg(a, 2).toInt(), byname::arg(a, 3).toFloat(),
                                                  byname::arg(a, 4).toFloat(), byname::arg(a, 5).toFloat(),
                                                  blendArg(byname::arg(a, 6)));
        })
        .field("ID", &RegularLayer::ID)
        .field("layerName", &RegularLayer::layerName)
        .field("order", &RegularLayer::order)
        .field("scrollFactorX", &RegularLayer::scrollFactorX)
        .field("scrollFactorY", &RegularLayer::scrollFactorY)
        .method("updatePosition", &RegularLayer::updatePosition);

    rt::ClassBuilder<Layer>("com.kestrum.models.scene.Layer")
        .extends<RegularLayer>()
        .factory([](Args a) {
            // The constructor's last parameter is fixed at null: a by-name caller has no position
            // for it, and an eighth argument would be ignored.
            return std::make_unique<Layer>(byname::arg(a, 0).toInt(), byname::arg(a, 1).toString(),
                                           byname::arg(a, 2).toInt(), byname::arg(a, 3).toFloat(),
                                           byname::arg(a, 4).toFloat(), byname::arg(a, 5).toFloat(),
                                           blendArg(byname::arg(a, 6)), nullptr);
        })
        .property("tiles", &Layer::tiles)
        .property("actorContainer", &Layer::actorContainer)
        .property("overlay", &Layer::overlay)
        .field("cameraMoved", &Layer::cameraMoved)
        .field("cameraOldX", &Layer::cameraOldX)
        .field("cameraOldY", &Layer::cameraOldY)
        .property("attachedImages",
                  [](Layer& l) {
                      // Copies the pointers into a new list, so adding to or removing from the
                      // result neither attaches nor detaches an image on the layer.
                      rt::DynamicList out;
                      for (display::DisplayObject* image : l.attachedImages) {
                          out.emplace_back(static_cast<rt::Object*>(image));
                      }
                      return Dynamic::list(std::move(out));
                  })
        // Clearing frees what the layer holds; the engine still holds its actors (live or recycled), so a
        // layer with actors on it is not cleared by name.
        .method("clear", [](Layer& l, Args) {
            // The whole container is searched before anything is freed, so a refused call leaves
            // the layer as it was: with two images and then an actor in it, the loop throws at
            // index 2 and both images are still there. Only direct children are looked at; an
            // actor nested inside another child is not found by this loop. A layer without a
            // container has nothing to check and is cleared at once.
            if (l.actorContainer) {
                for (int i = 0; i < l.actorContainer->numChildren(); ++i) {
                    if (dynamic_cast<Actor*>(l.actorContainer->getChildAt(i))) {
                        throw rt::TextError("Can't clear a layer that holds actors");
                    }
                }
            }
            l.clear();
            return Dynamic();
        });

    rt::ClassBuilder<BackgroundLayer>("com.kestrum.models.scene.layers.BackgroundLayer")
        .extends<RegularLayer>()
        .factory([](Args a) {
            // Takes the seven arguments of RegularLayer first, then an integer and a flag of its
            // own at positions 7 and 8, counted from zero.
            return std::make_unique<BackgroundLayer>(
                byname::arg(a, 0).toInt(), byname::arg(a, 1).toString(), byname::arg(a, 2).toInt(),
                byname::arg(a, 3).toFloat(), byname::arg(a, 4).toFloat(), byname::arg(a, 5).toFloat(),
                blendArg(byname::arg(a, 6)), byname::arg(a, 7).toInt(), byname::arg(a, 8).toBool());
        })
        .field("resourceID", &BackgroundLayer::resourceID)
        .field("customScroll", &BackgroundLayer::customScroll)
        .field("isAnimated", &BackgroundLayer::isAnimated)
        .field("frameCount", &BackgroundLayer::frameCount)
        .field("currIndex", &BackgroundLayer::currIndex)
        .field("currTime", &BackgroundLayer::currTime)
        .field("cacheIndex", &BackgroundLayer::cacheIndex)
        .field("cacheWidth", &BackgroundLayer::cacheWidth)
        .field("cacheHeight", &BackgroundLayer::cacheHeight)
        // The shown child, its bitmap and the model are made together by a load, so they are read by name only.
        .property("model", [](BackgroundLayer& l) { return Dynamic(static_cast<rt::Object*>(l.model)); })
        .property("bitmap", [](BackgroundLayer& l) { return Dynamic(static_cast<rt::Object*>(l.bitmap)); })
        .property("bgChild", [](BackgroundLayer& l) { return Dynamic(static_cast<rt::Object*>(l.bgChild)); })
        .method("loadFromImg",
                [](BackgroundLayer& l, Args a) {
                    auto image = rt::fromDynamic<display::BitmapDataPtr>(byname::arg(a, 0));
                    // Checked before the layer is called, so a missing image ends in an error the
                    // by-name caller can read and the layer keeps what it was showing. After the
                    // check the pointer is moved into the call, so it must not be used again here.
                    if (!image) {
                        throw rt::TextError("Expected BitmapData argument");
                    }
                    l.loadFromImg(std::move(image), byname::arg(a, 1).toBool());
                    return Dynamic();
                })
        .method("setImage",
                [](BackgroundLayer& l, Args a) {
                    l.setImage(rt::fromDynamic<display::BitmapDataPtr>(byname::arg(a, 0)));
                    return Dynamic();
                })
        .method("load", &BackgroundLayer::load)
        .method("reload", &BackgroundLayer::reload)
        .method("setScrollFactor", &BackgroundLayer::setScrollFactor)
        .method("setScrollSpeed", &BackgroundLayer::setScrollSpeed)
        .method("updateAnimation", &BackgroundLayer::updateAnimation)
        .method("getBitmap", [](BackgroundLayer& l, Args) { return Dynamic(l.getBitmap()); });

    rt::ClassBuilder<TileLayer>("com.kestrum.models.scene.TileLayer")
        .factory([](Args a) {
            // The scene argument is passed as a pointer to the caller's own Scene, not as a copy,
            // so the new tile layer refers to that very object.
            return std::make_unique<TileLayer>(byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt(),
                                               byname::arg(a, 2).as<Scene>(), byname::arg(a, 3).toInt(),
                                               byname::arg(a, 4).toInt());
        })
        .field("layerID", &TileLayer::layerID)
        .field("zOrder", &TileLayer::zOrder)
        // The cell counts are the grid's shape: read-only, since the cells are laid out once for them.
        .property("numRows", &TileLayer::numRows)
        .property("numCols", &TileLayer::numCols)
        .field("noTiles", &TileLayer::noTiles)
        .property("scene", &TileLayer::scene)
        .method("clear", &TileLayer::clear)
        .method("draw", &TileLayer::draw)
        .method("getTileAt",
                [](TileLayer& l, Args a) {
                    return Dynamic(l.getTileAt(byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt()));
                })
        .method("setTileAt",
                [](TileLayer& l, Args a) {
                    // The fourth argument counts as true when it is left out, so a call with three
                    // arguments behaves like one ending in true. The test is on the number of
                    // arguments and not on null: a null passed in fourth place goes through toBool
                    // instead of taking the default.
                    l.setTileAt(byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt(), byname::arg(a, 2).as<Tile>(),
                                a.size() < 4 || byname::arg(a, 3).toBool());
                    return Dynamic();
                })
        .method("updateAutotile", &TileLayer::updateAutotile)
        .method("updateAutotilesNear", &TileLayer::updateAutotilesNear)
        .method("updateScale", &TileLayer::updateScale)
        .method("setPosition", &TileLayer::setPosition);

    rt::ClassBuilder<Tile>("com.kestrum.models.scene.Tile")
        // The autotile format and merge set come with the tileset's records; a tile made by name has neither.
        .factory([](Args a) {
            std::vector<int32_t> durations;
            // The durations are optional: if the fifth argument is not a list, the vector stays
            // empty and the tile is still made.
            if (Dynamic list = byname::arg(a, 4); list.isList()) {
                for (const Dynamic& d : *list.asList()) {
                    durations.push_back(d.toInt());
                }
            }
            // Positions 5 and 6 belong to the autotile format and the merge set. They are never
            // read and null is passed on for both, but they still count: the tileset is taken from
            // position 7, so a by-name caller has to fill the two places before it.
            return std::make_unique<Tile>(byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt(),
                                          rt::fromDynamic<std::string>(byname::arg(a, 2)), byname::arg(a, 3).toInt(),
                                          std::move(durations), nullptr, nullptr, byname::arg(a, 7).as<Tileset>());
        })
        .property("durations",
                  [](Tile& t) {
                      rt::DynamicList out;
                      for (int32_t d : t.durations) {
                          out.emplace_back(d);
                      }
                      return Dynamic::list(std::move(out));
                  })
        .property("frames", [](Tile&) { return Dynamic::list(); })
        .property("pixels", [](Tile& t) { return rt::toDynamic(t.pixels); })
        .property("autotileFormat",
                  [](Tile& t) { return t.autotileFormat ? Dynamic::owned(t.autotileFormat) : Dynamic(); })
        .property("autotiles",
                  [](Tile& t) {
                      // Unlike durations, which reads as an empty list when there are none, an
                      // empty set of variants reads as null. Callers can therefore test for null
                      // to see whether the tile has autotile variants.
                      if (t.autotiles.empty()) {
                          return Dynamic();
                      }
                      rt::DynamicList out;
                      for (const auto& variant : t.autotiles) {
                          out.emplace_back(static_cast<rt::Object*>(variant.get()));
                      }
                      return Dynamic::list(std::move(out));
                  })
        .property("autotileMergeSet",
                  [](Tile& t) {
                      // A tile may have no merge set, as one made by name does, and this must be
                      // caught before the pointer is followed. A set that exists is copied into a
                      // map keyed by the ID in decimal, so ID 12 is found under "12".
                      if (!t.autotileMergeSet) {
                          return Dynamic();
                      }
                      Dynamic out = Dynamic::map();
                      for (const auto& [id, other] : *t.autotileMergeSet) {
                          out.asMap()->set(std::to_string(id), Dynamic(other));
                      }
                      return out;
                  })
        .method("loadAnimationPixels",
                [](Tile& t, Args a) {
                    t.loadAnimationPixels(rt::fromDynamic<display::BitmapDataPtr>(byname::arg(a, 0)));
                    return Dynamic();
                })
        .field("tileID", &Tile::tileID)
        .field("collisionID", &Tile::collisionID)
        .field("metadata", &Tile::metadata)
        .field("frameIndex", &Tile::frameIndex)
        .field("currFrame", &Tile::currFrame)
        .field("currTime", &Tile::currTime)
        .field("updateSource", &Tile::updateSource)
        .property("parent", &Tile::parent)
        .method("update", &Tile::update)
        .method("loadGraphics", &Tile::loadGraphics)
        .method("unloadGraphics", &Tile::unloadGraphics);

    rt::ClassBuilder<Tileset>("com.kestrum.models.scene.Tileset")
        .extends<Resource>()
        .factory([](Args a) {
            return std::make_unique<Tileset>(byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt(),
                                             rt::fromDynamic<std::string>(byname::arg(a, 2)), byname::arg(a, 3).toInt(),
                                             byname::arg(a, 4).toInt(), byname::arg(a, 5).toInt(),
                                             byname::arg(a, 6).toInt(), byname::arg(a, 7).toBool());
        })
        .property("tiles",
                  [](Tileset& t) {
                      // The tileset keeps its tiles through smart pointers and the list carries
                      // only the addresses in them, in the tileset's own order. Removing an entry
                      // from the result does not remove the tile from the tileset.
                      rt::DynamicList out;
                      for (const auto& tile : t.tiles) {
                          out.emplace_back(static_cast<rt::Object*>(tile.get()));
                      }
                      return Dynamic::list(std::move(out));
                  })
        .property("pixels", [](Tileset& t) { return rt::toDynamic(t.pixels); })
        .property("sheetMap",
                  [](Tileset& t) {
                      Dynamic out = Dynamic::map();
                      // Rebuilt on every read, with tile IDs turned into decimal text as keys. A
                      // caller that looks up many rectangles does better to read the property once
                      // and keep the map.
                      for (const auto& [id, rect] : t.sheetMap) {
                          out.asMap()->set(std::to_string(id), Dynamic(rect));
                      }
                      return out;
                  })
        .method("convertPixels",
                [](Tileset& t, Args a) {
                    auto* source = byname::arg(a, 0).as<display::BitmapData>();
                    // convertPixels takes its source by reference, so the pointer has to be tested
                    // before it is dereferenced; a null result from the conversion is reported as
                    // an error instead.
                    if (!source) {
                        throw rt::TextError("Expected BitmapData argument");
                    }
                    return rt::toDynamic(t.convertPixels(*source));
                })
        .property("ID", &Tileset::ID)
        .property("name", &Tileset::name)
        .property("atlasID", &Tileset::atlasID)
        .field("framesAcross", &Tileset::framesAcross)
        .field("framesDown", &Tileset::framesDown)
        .field("tileWidth", &Tileset::tileWidth)
        .field("tileHeight", &Tileset::tileHeight)
        .field("readableImages", &Tileset::readableImages)
        .field("graphicsLoaded", &Tileset::graphicsLoaded)
        .method("loadGraphics", &Tileset::loadGraphics)
        .method("unloadGraphics", &Tileset::unloadGraphics)
        .method("reloadGraphics", &Tileset::reloadGraphics)
        .method("setupFLTileset", &Tileset::setupFLTileset);

    // Registered without members: by name a Corners can be made and its class found, but nothing
    // on it can be read or set.
    rt::ClassBuilder<Corners>("com.kestrum.models.scene.Corners").defaultFactory();
    rt::ClassBuilder<AutotileFormat>("com.kestrum.models.scene.AutotileFormat")
        .defaultFactory()
        .field("autotileArrayLength", &AutotileFormat::autotileArrayLength)
        .field("defaultAnimationIndex", &AutotileFormat::defaultAnimationIndex)
        .field("name", &AutotileFormat::name)
        .field("id", &AutotileFormat::id)
        .field("tilesAcross", &AutotileFormat::tilesAcross)
        .field("tilesDown", &AutotileFormat::tilesDown);

    rt::ClassBuilder<ColorBackground>("com.kestrum.models.background.ColorBackground")
        .extends<Resource>()
        .factory([](Args a) { return std::make_unique<ColorBackground>(byname::arg(a, 0).toInt()); })
        .field("bgColor", &ColorBackground::bgColor);
    rt::ClassBuilder<GradientBackground>("com.kestrum.models.background.GradientBackground")
        .extends<Resource>()
        .factory([](Args a) {
            return std::make_unique<GradientBackground>(byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt());
        })
        .field("topColor", &GradientBackground::topColor)
        .field("bottomColor", &GradientBackground::bottomColor);
    rt::ClassBuilder<ImageBackground>("com.kestrum.models.background.ImageBackground")
        .extends<Resource>()
        .factory([](Args a) {
            // The fourth argument is the duration list and goes through intList, so null or a
            // value that is not a list gives a background with no durations.
            return std::make_unique<ImageBackground>(byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt(),
                                                     rt::fromDynamic<std::string>(byname::arg(a, 2)),
                                                     intList(byname::arg(a, 3)), byname::arg(a, 4).toFloat(),
                                                     byname::arg(a, 5).toFloat(), byname::arg(a, 6).toBool());
        })
        .property("img", [](ImageBackground& b) { return rt::toDynamic(b.img); })
        .property("frames",
                  [](ImageBackground& b) {
                      rt::DynamicList out;
                      for (const auto& frame : b.frames) {
                          out.push_back(rt::toDynamic(frame));
                      }
                      return Dynamic::list(std::move(out));
                  })
        .property("durations", [](ImageBackground& b) { return intsOut(b.durations); })
        // The repeated image is at most one screen of the largest size the game allows.
        .method("drawRepeated",
                [](ImageBackground& b, Args a) {
                    const int width = byname::integer(a, 1);
                    const int height = byname::integer(a, 2);
                    // The limit holds for each side on its own and not for the area: a side of
                    // exactly kMaxScreenPixels passes, one pixel more on either side throws. The
                    // test comes before drawRepeated so that an oversized request fails before any
                    // drawing is started.
                    if (width > Config::kMaxScreenPixels || height > Config::kMaxScreenPixels) {
                        throw rt::TextError("Background too large to repeat");
                    }
                    b.drawRepeated(byname::arg(a, 0).as<BackgroundLayer>(), width, height);
                    return Dynamic();
                })
        .field("currFrame", &ImageBackground::currFrame)
        .field("currTime", &ImageBackground::currTime)
        .field("parallaxX", &ImageBackground::parallaxX)
        .field("parallaxY", &ImageBackground::parallaxY)
        .field("repeats", &ImageBackground::repeats)
        .field("repeated", &ImageBackground::repeated)
        .field("graphicsLoaded", &ImageBackground::graphicsLoaded)
        .method("loadGraphics", &ImageBackground::loadGraphics)
        .method("unloadGraphics", &ImageBackground::unloadGraphics)
        .method("reloadGraphics", &ImageBackground::reloadGraphics);
    rt::ClassBuilder<ScrollingBackground>("com.kestrum.models.background.ScrollingBackground")
        .extends<ImageBackground>()
        .factory([](Args a) {
            // The first seven arguments match those of ImageBackground, so an argument list for
            // one can be extended to the other by adding two floats.
            return std::make_unique<ScrollingBackground>(
                byname::arg(a, 0).toInt(), byname::arg(a, 1).toInt(), rt::fromDynamic<std::string>(byname::arg(a, 2)),
                intList(byname::arg(a, 3)), byname::arg(a, 4).toFloat(), byname::arg(a, 5).toFloat(),
                byname::arg(a, 6).toBool(), byname::arg(a, 7).toFloat(), byname::arg(a, 8).toFloat());
        })
        .field("xVelocity", &ScrollingBackground::xVelocity)
        .field("yVelocity", &ScrollingBackground::yVelocity);
    // The numbered image properties count from one while the array counts from zero: image1 reads
    // images[0], image5 reads images[4] and image9 reads images[8]. They are read-only, whereas
    // the position, velocity and parallax values below them can also be set.
    rt::ClassBuilder<ScrollingBitmap>("com.kestrum.models.scene.ScrollingBitmap")
        .factory([](Args a) {
            auto image = rt::fromDynamic<display::BitmapDataPtr>(byname::arg(a, 0));
            if (!image) {
                throw rt::TextError("Expected BitmapData argument");
            }
            // Repeating is on unless it is switched off: null gives true, and only a value that
            // converts to false gives false. Passing null on to toBool alone would lose this
            // default.
            Dynamic repeats = byname::arg(a, 6);
            return std::make_unique<ScrollingBitmap>(std::move(image), byname::number(a, 1), byname::number(a, 2),
                                                     byname::number(a, 3), byname::number(a, 4), byname::integer(a, 5),
                                                     repeats.isNull() || repeats.toBool());
        })
        .property("cacheWidth", &ScrollingBitmap::cacheWidth)
        .property("cacheHeight", &ScrollingBitmap::cacheHeight)
        .property("image1", [](ScrollingBitmap& b) { return Dynamic(static_cast<rt::Object*>(b.images[0])); })
        .property("image2", [](ScrollingBitmap& b) { return Dynamic(static_cast<rt::Object*>(b.images[1])); })
        .property("image3", [](ScrollingBitmap& b) { return Dynamic(static_cast<rt::Object*>(b.images[2])); })
        .property("image4", [](ScrollingBitmap& b) { return Dynamic(static_cast<rt::Object*>(b.images[3])); })
        .property("image5", [](ScrollingBitmap& b) { return Dynamic(static_cast<rt::Object*>(b.images[4])); })
        .property("image6", [](ScrollingBitmap& b) { return Dynamic(static_cast<rt::Object*>(b.images[5])); })
        .property("image7", [](ScrollingBitmap& b) { return Dynamic(static_cast<rt::Object*>(b.images[6])); })
        .property("image8", [](ScrollingBitmap& b) { return Dynamic(static_cast<rt::Object*>(b.images[7])); })
        .property("image9", [](ScrollingBitmap& b) { return Dynamic(static_cast<rt::Object*>(b.images[8])); })
        .field("speed", &ScrollingBitmap::speed)
        .field("curStep", &ScrollingBitmap::curStep)
        .field("running", &ScrollingBitmap::running)
        .field("parallax", &ScrollingBitmap::parallax)
        .field("scrolling", &ScrollingBitmap::scrolling)
        .field("xP", &ScrollingBitmap::xP)
        .field("yP", &ScrollingBitmap::yP)
        .field("xPos", &ScrollingBitmap::xPos)
        .field("yPos", &ScrollingBitmap::yPos)
        .field("xVelocity", &ScrollingBitmap::xVelocity)
        .field("yVelocity", &ScrollingBitmap::yVelocity)
        .field("parallaxX", &ScrollingBitmap::parallaxX)
        .field("parallaxY", &ScrollingBitmap::parallaxY)
        .field("backgroundID", &ScrollingBitmap::backgroundID)
        .field("repeats", &ScrollingBitmap::repeats)
        .method("update", &ScrollingBitmap::update)
        .method("resetPositions", &ScrollingBitmap::resetPositions)
        .method("start", &ScrollingBitmap::start)
        .method("stop", &ScrollingBitmap::stop);

    // From here on the classes are plain records, made with their default values and then filled
    // field by field. An ActorInstance read out of a scene's actors is the same object the scene
    // holds, so setting x on it changes the scene's entry; putting a new key into that map does
    // not add an actor, because the map is a copy.
    rt::ClassBuilder<ActorInstance>("com.kestrum.models.scene.ActorInstance")
        .defaultFactory()
        .field("elementID", &ActorInstance::elementID)
        .field("x", &ActorInstance::x)
        .field("y", &ActorInstance::y)
        .field("scaleX", &ActorInstance::scaleX)
        .field("scaleY", &ActorInstance::scaleY)
        .field("layerID", &ActorInstance::layerID)
        .field("angle", &ActorInstance::angle)
        .field("groupID", &ActorInstance::groupID)
        .field("actorID", &ActorInstance::actorID)
        .field("isCustomized", &ActorInstance::isCustomized)
        .field("behaviorValues", &ActorInstance::behaviorValues);
    // Only the shape's ID is bound for a region, so by name it can be moved, renamed or pointed at
    // another shape ID, but its outline cannot be edited here.
    rt::ClassBuilder<RegionDef>("com.kestrum.models.scene.RegionDef")
        .defaultFactory()
        .field("x", &RegionDef::x)
        .field("y", &RegionDef::y)
        .field("ID", &RegionDef::ID)
        .field("name", &RegionDef::name)
        .field("shapeID", &RegionDef::shapeID);
    rt::ClassBuilder<TerrainDef>("com.kestrum.models.scene.TerrainDef")
        .defaultFactory()
        .field("x", &TerrainDef::x)
        .field("y", &TerrainDef::y)
        .field("ID", &TerrainDef::ID)
        .field("name", &TerrainDef::name)
        .field("groupID", &TerrainDef::groupID)
        .field("fillColor", &TerrainDef::fillColor);
    rt::ClassBuilder<Wireframe>("com.kestrum.models.scene.Wireframe")
        .defaultFactory()
        .field("x", &Wireframe::x)
        .field("y", &Wireframe::y)
        .field("width", &Wireframe::width)
        .field("height", &Wireframe::height);
    // The layer is bound as an ordinary field next to the position, so the three values can be set
    // in whatever order suits the caller.
    rt::ClassBuilder<DeferredActor>("com.kestrum.models.scene.DeferredActor")
        .defaultFactory()
        .field("x", &DeferredActor::x)
        .field("y", &DeferredActor::y)
        .field("layer", &DeferredActor::layer);
}

} // namespace kestrum
