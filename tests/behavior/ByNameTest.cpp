// What the built subsystems make reachable by class and member name, walked through the class registry.
#include "behavior/BehaviorFixture.h"
#include "behavior/TestScripts.h"
#include "kestrum/behavior/BehaviorManager.h"
#include "kestrum/behavior/TimedTask.h"
#include "kestrum/event/EventMaster.h"
#include "kestrum/event/KestrumEvent.h"
#include "kestrum/graphics/fonts/BitmapFont.h"
#include "kestrum/graphics/transitions/Transition.h"
#include "kestrum/io/zrb/Typedefs.h"
#include "kestrum/io/zrb/shape/ZrbCircle.h"
#include "kestrum/zrb/ZrbReader.h"
#include "kestrum/zrb/ZrbWriter.h"
#include "platform/app/Assets.h"
#include "platform/app/Clock.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/DynamicJson.h"
#include "platform/runtime/TextError.h"
#include "platform/store/SharedObject.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <thread>

using namespace kestrum;
using tovrin::test::BehaviorFixture;

namespace {

// Registers the test scripts before handing out the registry, so a lookup in any test also finds
// the classes they add. It runs again on each call, even once per loop turn below, so the
// registration has to bear being repeated. The result is const and serves lookups and static
// reads. Tests that create objects, call members or write values take
// rt::ClassRegistry::instance() themselves and call this once just for the registration, dropping
// the result.
const rt::ClassRegistry& registry()
{
    tovrin::test::registerTestScripts();
    return rt::ClassRegistry::instance();
}

// One row of the lookup tables below: a registered class name and the name of a member on it. Both
// pointers refer to string literals, so nothing is owned or freed. Whether the name is a method, a
// field or a static depends on the table, and the loop over that table picks the matching lookup.
struct Member {
    const char* cls;
    const char* name;
};

} // namespace

// Presence check only: no object is made and no member is called, so a row proves that the name is
// registered and not that it works. It goes from names to setters, then to classes that can be
// created, and last to the inheritance links. The later steps lean on the class checks of the
// earlier ones.
TEST(ByName, TheListedMembersAreReachable)
{
    // Methods and fields share this table because the loop accepts either kind. An accessor and
    // the property behind it are separate names, so Label has rows for both "text" and "set_text".
    // A list view of one record type is registered under a name that includes the type, as in
    // "zrb.io.ZrbList<ZrbPoint>", and has to be spelled that way here. Statics belong in the next
    // test, since findStatic is not asked here.
    const Member members[] = {
        {"com.kestrum.Engine", "switchScene"},
        {"com.kestrum.Engine", "isTransitioning"},
        {"com.kestrum.Engine", "isTransitioningOut"},
        {"com.kestrum.Engine", "enterScene"},
        {"com.kestrum.Engine", "addShader"},
        {"com.kestrum.Engine", "clearShaders"},
        {"com.kestrum.Engine", "toggleShadersForHUD"},
        {"com.kestrum.Engine", "addTask"},
        {"com.kestrum.Engine", "removeTask"},
        {"com.kestrum.Engine", "onUpdate"},
        {"com.kestrum.Engine", "begin"},
        {"com.kestrum.Engine", "pause"},
        {"com.kestrum.Engine", "reloadScreen"},
        {"com.kestrum.Engine", "say"},
        {"com.kestrum.Engine", "behaviors"},
        {"com.kestrum.Engine", "loadRegions"},
        {"com.kestrum.Engine", "loadTerrainRegions"},
        {"com.kestrum.Engine", "getRecycledActorsOfType"},
        {"com.kestrum.Engine", "insertLayer"},
        {"com.kestrum.Engine", "nextJointID"},
        {"com.kestrum.Engine", "addRegion"},
        {"com.kestrum.Engine", "addTerrainRegion"},
        {"com.kestrum.Engine", "setColorBackground"},
        {"com.kestrum.Engine", "setOffscreenTolerance"},
        {"com.kestrum.Engine", "postUpdate"},
        {"com.kestrum.Engine", "update"},
        {"com.kestrum.Engine", "draw"},
        {"com.kestrum.Engine", "loadScene"},
        {"com.kestrum.Engine", "initLayers"},
        {"com.kestrum.Engine", "initPhysics"},
        {"com.kestrum.Engine", "loadTerrain"},
        {"com.kestrum.Engine", "loadActors"},
        {"com.kestrum.Engine", "loadCamera"},
        {"com.kestrum.Engine", "loadJoints"},
        {"com.kestrum.Engine", "loadDeferredActors"},
        {"com.kestrum.Engine", "initActorScripts"},
        {"com.kestrum.Engine", "cleanup"},
        {"com.kestrum.Engine", "createActor"},
        {"com.kestrum.Engine", "createActorOfType"},
        {"com.kestrum.Engine", "createActorInNextScene"},
        {"com.kestrum.Engine", "getRecycledActorOfType"},
        {"com.kestrum.Engine", "getRecycledActorOfTypeOnLayer"},
        {"com.kestrum.Engine", "recycleActor"},
        {"com.kestrum.Engine", "removeActor"},
        {"com.kestrum.Engine", "optimizePool"},
        {"com.kestrum.Engine", "getActor"},
        {"com.kestrum.Engine", "getActorsOfType"},
        {"com.kestrum.Engine", "getGroup"},
        {"com.kestrum.Engine", "getGroupByName"},
        {"com.kestrum.Engine", "moveActorToLayer"},
        {"com.kestrum.Engine", "removeActorFromLayer"},
        {"com.kestrum.Engine", "bringToFront"},
        {"com.kestrum.Engine", "bringForward"},
        {"com.kestrum.Engine", "sendToBack"},
        {"com.kestrum.Engine", "sendBackward"},
        {"com.kestrum.Engine", "handleCollision"},
        {"com.kestrum.Engine", "getLayerById"},
        {"com.kestrum.Engine", "getLayerByName"},
        {"com.kestrum.Engine", "getLayerByOrder"},
        {"com.kestrum.Engine", "getLayer"},
        {"com.kestrum.Engine", "getTopLayer"},
        {"com.kestrum.Engine", "getMiddleLayer"},
        {"com.kestrum.Engine", "getBottomLayer"},
        {"com.kestrum.Engine", "getNextLayerID"},
        {"com.kestrum.Engine", "getNumberOfLayers"},
        {"com.kestrum.Engine", "getNumberOfActorsWithinLayer"},
        {"com.kestrum.Engine", "getOrderOfLayer"},
        {"com.kestrum.Engine", "removeLayer"},
        {"com.kestrum.Engine", "refreshLayers"},
        {"com.kestrum.Engine", "setLayerScrollFactor"},
        {"com.kestrum.Engine", "setScrollFactor"},
        {"com.kestrum.Engine", "createBoxRegion"},
        {"com.kestrum.Engine", "createCircularRegion"},
        {"com.kestrum.Engine", "removeRegion"},
        {"com.kestrum.Engine", "getRegion"},
        {"com.kestrum.Engine", "getRegions"},
        {"com.kestrum.Engine", "isInRegion"},
        {"com.kestrum.Engine", "nextRegionID"},
        {"com.kestrum.Engine", "createBoxTerrainRegion"},
        {"com.kestrum.Engine", "createCircularTerrainRegion"},
        {"com.kestrum.Engine", "removeTerrainRegion"},
        {"com.kestrum.Engine", "getTerrainRegion"},
        {"com.kestrum.Engine", "getTerrainRegions"},
        {"com.kestrum.Engine", "nextTerrainRegionID"},
        {"com.kestrum.Engine", "getPhysicalWidth"},
        {"com.kestrum.Engine", "getPhysicalHeight"},
        {"com.kestrum.Engine", "enableGlobalSleeping"},
        {"com.kestrum.Engine", "disableGlobalSleeping"},
        {"com.kestrum.Engine", "moveCamera"},
        {"com.kestrum.Engine", "cameraFollow"},
        {"com.kestrum.Engine", "setZoom"},
        {"com.kestrum.Engine", "shakeScreen"},
        {"com.kestrum.Engine", "stopShakingScreen"},
        {"com.kestrum.Engine", "unpause"},
        {"com.kestrum.Engine", "isPaused"},
        {"com.kestrum.Engine", "focusChanged"},
        {"com.kestrum.Engine", "onFocus"},
        {"com.kestrum.Engine", "onFocusLost"},
        {"com.kestrum.Engine", "onWindowResize"},
        {"com.kestrum.Engine", "onWindowRestore"},
        {"com.kestrum.Engine", "onWindowFullScreen"},
        {"com.kestrum.Engine", "onKeyDown"},
        {"com.kestrum.Engine", "setFullScreen"},
        {"com.kestrum.Engine", "toggleFullScreen"},
        {"com.kestrum.Engine", "isInFullScreen"},
        {"com.kestrum.Engine", "setStatsVisible"},
        {"com.kestrum.Engine", "resetShaders"},
        {"com.kestrum.Engine", "shout"},
        {"com.kestrum.Engine", "getValue"},
        {"com.kestrum.Engine", "setValue"},
        {"com.kestrum.Engine", "getGameAttribute"},
        {"com.kestrum.Engine", "setGameAttribute"},
        {"com.kestrum.Engine", "soundFinished"},
        {"com.kestrum.Engine", "zoomMultiplier"},
        {"com.kestrum.Engine", "isHUDZoomable"},
        {"com.kestrum.Engine", "gravityX"},
        {"com.kestrum.Engine", "gravityY"},
        {"com.kestrum.Engine", "physicalWidth"},
        {"com.kestrum.Engine", "physicalHeight"},
        {"com.kestrum.Engine", "leave"},
        {"com.kestrum.Engine", "enter"},
        {"com.kestrum.Engine", "sceneToEnter"},
        {"com.kestrum.Engine", "shakeTimer"},
        {"com.kestrum.Engine", "shakeIntensity"},
        {"com.kestrum.Engine", "isShaking"},
        {"com.kestrum.Engine", "scene"},
        {"com.kestrum.Engine", "camera"},
        {"com.kestrum.Engine", "sceneInitialized"},
        {"com.kestrum.Engine", "channels"},
        {"com.kestrum.Engine", "tasks"},
        {"com.kestrum.Engine", "regions"},
        {"com.kestrum.Engine", "terrainRegions"},
        {"com.kestrum.Engine", "root"},
        {"com.kestrum.Engine", "colorLayer"},
        {"com.kestrum.Engine", "master"},
        {"com.kestrum.Engine", "hudLayer"},
        {"com.kestrum.Engine", "transitionLayer"},
        {"com.kestrum.Engine", "debugLayer"},
        {"com.kestrum.Engine", "g"},
        {"com.kestrum.Engine", "groups"},
        {"com.kestrum.Engine", "reverseGroups"},
        {"com.kestrum.Engine", "allActors"},
        {"com.kestrum.Engine", "nextID"},
        {"com.kestrum.Engine", "actorsPerLayer"},
        {"com.kestrum.Engine", "actorsOfType"},
        {"com.kestrum.Engine", "recycledActorsOfType"},
        {"com.kestrum.Engine", "actorsToCreateInNextScene"},
        {"com.kestrum.Engine", "layers"},
        {"com.kestrum.Engine", "layersByName"},
        {"com.kestrum.Engine", "interactiveLayers"},
        {"com.kestrum.Engine", "backgroundLayers"},
        {"com.kestrum.Engine", "dynamicTiles"},
        {"com.kestrum.Engine", "animatedTiles"},
        {"com.kestrum.Engine", "topLayer"},
        {"com.kestrum.Engine", "bottomLayer"},
        {"com.kestrum.Engine", "middleLayer"},
        {"com.kestrum.Engine", "layersToDraw"},
        {"com.kestrum.Engine", "tileUpdated"},
        {"com.kestrum.Engine", "loadedAtlases"},
        {"com.kestrum.Engine", "atlasesToLoad"},
        {"com.kestrum.Engine", "atlasesToUnload"},
        {"com.kestrum.Engine", "actorsToCreate"},
        {"com.kestrum.Engine", "gameAttributes"},
        {"com.kestrum.Engine", "lastTime"},
        {"com.kestrum.Engine", "acc"},
        {"com.kestrum.Engine", "mx"},
        {"com.kestrum.Engine", "my"},
        {"com.kestrum.Engine", "collisionPairs"},
        {"com.kestrum.Engine", "disableCollisionList"},
        {"com.kestrum.Engine", "keyPollOccurred"},
        {"com.kestrum.Engine", "whenKeyPressedListeners"},
        {"com.kestrum.Engine", "hasKeyPressedListeners"},
        {"com.kestrum.Engine", "whenTypeGroupCreatedListeners"},
        {"com.kestrum.Engine", "whenTypeGroupDiesListeners"},
        {"com.kestrum.Engine", "typeGroupPositionListeners"},
        {"com.kestrum.Engine", "collisionListeners"},
        {"com.kestrum.Engine", "soundListeners"},
        {"com.kestrum.Engine", "channelListeners"},
        {"com.kestrum.Engine", "whenUpdatedListeners"},
        {"com.kestrum.Engine", "whenDrawingListeners"},
        {"com.kestrum.Engine", "shaders"},
        {"com.kestrum.Engine", "isFullScreen"},
        {"com.kestrum.Engine", "stats"},
        {"com.kestrum.io.zrb.scene.ZrbScene", "getGravityX"},
        {"com.kestrum.io.zrb.scene.ZrbScene", "setGravityX"},
        {"com.kestrum.io.zrb.scene.ZrbScene", "allocateNew"},
        {"com.kestrum.io.zrb.ZrbResource", "getAtlasID"},
        {"com.kestrum.io.zrb.ZrbResource", "setDescription"},
        {"com.kestrum.io.zrb.scene.ZrbTileset", "getId"},
        {"com.kestrum.io.zrb.shape.ZrbCircle", "getPosition"},
        {"com.kestrum.io.zrb.shape.ZrbCircle", "getRadius"},
        {"com.kestrum.io.zrb.shape.ZrbPolygon", "getPoints"},
        {"com.kestrum.io.zrb.shape.ZrbPolygon", "createPoints"},
        {"com.kestrum.io.zrb.scene.physics.ZrbRegion", "getShape"},
        {"com.kestrum.io.zrb.snippet.ZrbSnippetDef", "getAttributes"},
        {"com.kestrum.io.zrb.game.ZrbGame", "getShapes"},
        {"com.kestrum.io.zrb.game.autotile.ZrbCorners", "getTopLeft"},
        {"com.kestrum.io.zrb.scene.layers.ZrbLayer", "getScrollFactorX"},
        {"com.kestrum.io.zrb.actortype.ZrbActorType", "getSnippets"},
        {"zrb.core.header.ZrbHeader", "getTypeTableHash"},
        {"zrb.core.header.ZrbTypeInfo", "getFieldsPointer"},
        {"zrb.core.header.ZrbFieldInfo", "getFieldAddress"},
        {"zrb.core.ZrbObject", "setAddress"},
        {"zrb.core.ZrbObject", "getAddress"},
        {"zrb.io.ZrbListBase", "length"},
        {"zrb.io.ZrbListBase", "elementAddress"},
        {"zrb.io.ZrbListBase", "elementSize"},
        {"zrb.io.ZrbListBase", "type"},
        {"zrb.io.ZrbIntList", "readInt"},
        {"zrb.io.ZrbFloatList", "readFloat"},
        {"zrb.io.ZrbBoolList", "readBool"},
        {"zrb.io.ZrbStringList", "readString"},
        {"zrb.io.ZrbDynamicList", "readObject"},
        {"zrb.io.ZrbList", "getNextObject"},
        {"zrb.io.ZrbList<ZrbPoint>", "getNextObject"},
        {"zrb.io.ZrbReader", "getRoot"},
        {"zrb.io.ZrbReader", "canRead"},
        {"zrb.io.ZrbReader", "canReadFile"},
        {"zrb.io.ZrbReader", "readData"},
        {"zrb.io.ZrbReader", "getTypeTable"},
        {"zrb.io.ZrbReader", "reconfigureComposition"},
        {"zrb.io.ZrbReader", "readTypecode"},
        {"zrb.io.ZrbReader", "writeString"},
        {"zrb.io.ZrbReader", "isWriter"},
        {"zrb.io.ZrbReader", "header"},
        {"zrb.core.ZrbObject", "getZrbType"},
        {"zrb.core.ZrbObject", "getZrb"},
        {"zrb.core.ZrbType", "createInstance"},
        {"zrb.core.ComposedType", "getParent"},
        {"zrb.core.ComposedType", "createList"},
        {"zrb.core.ZrbField", "getType"},
        {"zrb.core.reflect.SubstituteType", "getFields"},
        {"zrb.core.reflect.SubstituteField", "typeName"},
        {"zrb.io.ZrbWriter", "writeInt"},
        {"zrb.core.ZrbTypedefSet", "getTypes"},
        {"com.kestrum.io.zrb.Typedefs", "findType"},
        {"com.kestrum.app.Universal", "getDesiredScale"},
        {"com.kestrum.app.Universal", "onAdded"},
        {"com.kestrum.graphics.BitmapAnimation", "setFrame"},
        {"com.kestrum.graphics.BitmapAnimation", "durations"},
        {"com.kestrum.graphics.BitmapAnimation", "model"},
        {"com.kestrum.graphics.BitmapWrapper", "imgX"},
        {"com.kestrum.graphics.BitmapWrapper", "setOrigin"},
        {"com.kestrum.graphics.fonts.BitmapFont", "getTextWidth"},
        {"com.kestrum.graphics.fonts.Label", "text"},
        {"com.kestrum.graphics.fonts.Label", "set_text"},
        {"com.kestrum.graphics.fonts.Label", "get_labelX"},
        {"com.kestrum.graphics.shaders.Shader", "program"},
        {"com.kestrum.graphics.shaders.Shader", "bind"},
        {"com.kestrum.graphics.shaders.Shader", "compile"},
        {"com.kestrum.graphics.shaders.Shader", "uniform"},
        {"com.kestrum.graphics.shaders.Shader", "attribute"},
        {"com.kestrum.graphics.shaders.PostProcess", "to"},
        {"com.kestrum.graphics.shaders.PostProcess", "setUniform"},
        {"com.kestrum.graphics.shaders.BasicShader", "combine"},
        {"com.kestrum.graphics.shaders.BasicShader", "tweenProperty"},
        {"com.kestrum.graphics.shaders.BasicShader", "model"},
        {"com.kestrum.graphics.shaders.TintShader", "setColor"},
        {"com.kestrum.graphics.shaders.TintShader", "combine"},
        {"com.kestrum.graphics.shaders.GrainShader", "setGrainSize"},
        {"com.kestrum.graphics.shaders.HueShader", "setHue"},
        {"com.kestrum.graphics.shaders.SharpenShader", "setAmount"},
        {"com.kestrum.graphics.shaders.ScanlineShader", "setScale"},
        {"com.kestrum.event.EventMaster", "addAdEvent"},
        {"com.kestrum.event.EventMaster", "addGameCenterEvent"},
        {"com.kestrum.event.EventMaster", "addKeyboardEvent"},
        {"com.kestrum.event.EventMaster", "eventTable"},
        {"com.kestrum.app.Universal", "initScreen"},
    };
    for (const Member& m : members) {
        // A missing class ends the test at once, because info would be null on the next line. A
        // missing member is only recorded, so one run lists every absent name of the classes
        // found. The streamed text names the row, which the bare condition would not.
        const rt::ClassInfo* info = registry().find(m.cls);
        ASSERT_TRUE(info) << m.cls;
        EXPECT_TRUE(info->findMethod(m.name) || info->findField(m.name)) << m.cls << "." << m.name;
    }
    // Fields of plain values and of shared objects are written by name as well; the display list's and the
    // engine's own objects are only read.
    const Member writable[] = {{"com.kestrum.Engine", "leave"},
                               {"com.kestrum.Engine", "enter"},
                               {"com.kestrum.Engine", "loadedAtlases"},
                               {"com.kestrum.Engine", "atlasesToLoad"},
                               {"com.kestrum.Engine", "atlasesToUnload"},
                               {"com.kestrum.Engine", "whenKeyPressedListeners"},
                               {"com.kestrum.Engine", "typeGroupPositionListeners"},
                               {"com.kestrum.Engine", "channelListeners"},
                               {"com.kestrum.Engine", "shaders"},
                               {"com.kestrum.Engine", "collisionListeners"},
                               {"com.kestrum.Engine", "disableCollisionList"},
                               {"com.kestrum.Engine", "tasks"},
                               {"com.kestrum.Engine", "zoomMultiplier"},
                               {"zrb.core.ZrbObject", "address"},
                               {"zrb.io.ZrbListBase", "elementAddress"},
                               {"zrb.core.ZrbField", "name"},
                               {"zrb.core.ZrbField", "type"},
                               {"zrb.core.ZrbField", "address"}};
    for (const Member& m : writable) {
        // The result of find is used unchecked. That holds because the four classes in this table,
        // Engine, ZrbObject, ZrbListBase and ZrbField, also have rows in the members table, whose
        // loop has already asserted them. A row for a class that is not listed there needs its own
        // check first.
        const rt::FieldInfo* field = registry().find(m.cls)->findField(m.name);
        ASSERT_TRUE(field) << m.cls << "." << m.name;
        // A field can be registered with a getter alone. Its set entry is what makes it writable
        // by name, so finding the field is not enough and the entry itself is tested.
        EXPECT_TRUE(field->set) << m.cls << "." << m.name;
    }
    // Classes that scripts may construct by name. Only canCreate is asked, so no constructor runs
    // here; several of these are really built in the tests further down, such as the engine, the
    // bitmap animation, the font, the timed task and the reader.
    const char* creatable[] = {"com.kestrum.Engine",
                               "com.kestrum.graphics.BitmapAnimation",
                               "com.kestrum.graphics.BitmapWrapper",
                               "com.kestrum.graphics.fonts.BitmapFont",
                               "com.kestrum.graphics.fonts.Label",
                               "com.kestrum.graphics.shaders.Shader",
                               "com.kestrum.graphics.shaders.PostProcess",
                               "com.kestrum.graphics.shaders.InlineShader",
                               "com.kestrum.graphics.shaders.ExternalShader",
                               "com.kestrum.graphics.shaders.TintShader",
                               "com.kestrum.graphics.shaders.SharpenShader",
                               "com.kestrum.graphics.shaders.ScanlineShader",
                               "com.kestrum.graphics.shaders.HueShader",
                               "com.kestrum.graphics.shaders.GrainShader",
                               "com.kestrum.graphics.shaders.BloomShader",
                               "com.kestrum.behavior.Behavior",
                               "com.kestrum.behavior.TimedTask",
                               "zrb.io.ZrbReader"};
    for (const char* cls : creatable) {
        ASSERT_TRUE(registry().find(cls)) << cls;
        EXPECT_TRUE(registry().find(cls)->canCreate()) << cls;
    }
    // Inheritance as the registry sees it, which is recorded apart from the C++ class tree. A
    // member registered on a base class is reached through a derived object by this link: the game
    // data test calls getId and getName on a tileset this way. The classes looked up here were
    // asserted by the loops above, so the results of find can be used directly.
    EXPECT_TRUE(registry()
                    .find("com.kestrum.graphics.shaders.BloomShader")
                    ->isA(registry().find("com.kestrum.graphics.shaders.BasicShader")));
    EXPECT_TRUE(
        registry().find("com.kestrum.io.zrb.scene.ZrbTileset")->isA(registry().find("com.kestrum.io.zrb.ZrbResource")))
        << "a tileset view answers the resource view's getters";
    EXPECT_TRUE(registry().find("zrb.io.ZrbList<ZrbPoint>")->isA(registry().find("zrb.core.ZrbObject")));
}

// Static functions and static variables share one table, since findStatic answers for both. The
// test then goes past presence: it reads four constants, calls a static function as a value, and
// writes a static variable to see the change arrive in the C++ engine.
TEST(ByName, TheListedStaticsAreReachable)
{
    // Record classes list their field descriptors here under the bare field name. "position" on
    // ZrbCircle is the descriptor of the field, while the value in a given circle is read with the
    // getPosition method from the members table. The game data test reads such a descriptor for
    // "radius" and finds a name, a type and an address on it.
    const Member statics[] = {
        {"com.kestrum.Engine", "invokeListeners"},
        {"com.kestrum.Engine", "invokeListeners2"},
        {"com.kestrum.Engine", "invokeListeners3"},
        {"com.kestrum.Engine", "invokeListeners4"},
        {"com.kestrum.Engine", "invokeListeners5"},
        {"com.kestrum.Engine", "invokeListeners6"},
        {"com.kestrum.Engine", "resetStatics"},
        {"com.kestrum.Engine", "initBehaviors"},
        {"com.kestrum.Engine", "toPhysicalUnits"},
        {"com.kestrum.Engine", "SCALE"},
        {"com.kestrum.Engine", "paused"},
        {"com.kestrum.Engine", "totalElapsedTime"},
        {"com.kestrum.Engine", "events"},
        {"com.kestrum.Engine", "NO_PHYSICS"},
        {"com.kestrum.Engine", "DEBUG_DRAW"},
        {"com.kestrum.Engine", "IMG_BASE"},
        {"com.kestrum.Engine", "engine"},
        {"com.kestrum.Engine", "landscape"},
        {"com.kestrum.Engine", "limitCameraToScene"},
        {"com.kestrum.Engine", "cameraX"},
        {"com.kestrum.Engine", "cameraY"},
        {"com.kestrum.Engine", "screenScaleX"},
        {"com.kestrum.Engine", "screenScaleY"},
        {"com.kestrum.Engine", "unzoomedScaleX"},
        {"com.kestrum.Engine", "unzoomedScaleY"},
        {"com.kestrum.Engine", "screenOffsetX"},
        {"com.kestrum.Engine", "screenOffsetY"},
        {"com.kestrum.Engine", "screenWidth"},
        {"com.kestrum.Engine", "screenHeight"},
        {"com.kestrum.Engine", "sceneWidth"},
        {"com.kestrum.Engine", "sceneHeight"},
        {"com.kestrum.Engine", "screenWidthHalf"},
        {"com.kestrum.Engine", "screenHeightHalf"},
        {"com.kestrum.Engine", "started"},
        {"com.kestrum.Engine", "inFocus"},
        {"com.kestrum.Engine", "ITERATIONS"},
        {"com.kestrum.Engine", "physicsScale"},
        {"com.kestrum.Engine", "paddingLeft"},
        {"com.kestrum.Engine", "paddingRight"},
        {"com.kestrum.Engine", "paddingTop"},
        {"com.kestrum.Engine", "paddingBottom"},
        {"com.kestrum.Engine", "ngID"},
        {"com.kestrum.Engine", "ngKey"},
        {"com.kestrum.Engine", "checkedWideScreen"},
        {"com.kestrum.Engine", "isStandardIOS"},
        {"com.kestrum.Engine", "isExtendedIOS"},
        {"com.kestrum.Engine", "isIPhone6"},
        {"com.kestrum.Engine", "isIPhone6Plus"},
        {"com.kestrum.Engine", "isIPhoneX"},
        {"com.kestrum.Engine", "isTabletIOS"},
        {"com.kestrum.Engine", "movieClip"},
        {"com.kestrum.Engine", "stage"},
        {"com.kestrum.Engine", "STEP_SIZE"},
        {"com.kestrum.Engine", "MS_PER_SEC"},
        {"com.kestrum.Engine", "elapsedTime"},
        {"com.kestrum.Engine", "timeScale"},
        {"com.kestrum.Engine", "debug"},
        {"com.kestrum.Engine", "toPixelUnits"},
        {"ApplicationMain", "main"},
        {"ApplicationMain", "create"},
        {"ApplicationMain", "universal"},
        {"ApplicationMain", "reloadListeners"},
        {"ManifestResources", "init"},
        {"ManifestResources", "preloadLibraryNames"},
        {"com.kestrum.io.zrb.Typedefs", "get"},
        {"zrb.core.ZrbTypes", "DYNAMIC"},
        {"com.kestrum.io.zrb.shape.ZrbCircle", "ZRB_CIRCLE"},
        {"com.kestrum.io.zrb.shape.ZrbCircle", "position"},
        {"com.kestrum.io.zrb.shape.ZrbPolyRegion", "ZRB_POLY_REGION"},
        {"com.kestrum.io.zrb.shape.ZrbPolyRegion", "initializeType"},
        {"com.kestrum.io.zrb.shape.ZrbPolyRegion", "new_ZrbPolyRegion_list"},
        {"com.kestrum.io.zrb.snippet.ZrbSnippetDef", "attachedEvent"},
        {"com.kestrum.io.zrb.snippet.ZrbMapElement", "value"},
        {"com.kestrum.io.zrb.game.ZrbAtlas", "allScenes"},
        {"zrb.core.header.ZrbHeader", "ZRB_HEADER"},
        {"zrb.core.header.ZrbFieldInfo", "ZRB_FIELD_INFO"},
        {"com.kestrum.models.Scene", "MAX_VERTICES"},
        {"com.kestrum.graphics.shaders.PostProcess", "UNIFORM_NOT_FOUND"},
        {"com.kestrum.graphics.shaders.PostProcess", "get_vertices"},
        {"com.kestrum.graphics.fonts.BitmapFont", "fetch"},
        {"com.kestrum.graphics.transitions.Transition", "IN"},
        {"com.kestrum.graphics.GLUtil", "textureMaxSize"},
        {"com.kestrum.graphics.Scale", "_2X"},
        {"com.kestrum.graphics.fonts.DefaultFontGenerator", "fontData"},
        {"ApplicationMain", "reloadGame"},
        {"ManifestResources", "preloadLibraries"},
        {"com.kestrum.app.Universal", "logicalWidth"},
        {"com.kestrum.app.Universal", "addReloadListener"},
    };
    for (const Member& m : statics) {
        const rt::ClassInfo* info = registry().find(m.cls);
        ASSERT_TRUE(info) << m.cls;
        EXPECT_TRUE(info->findStatic(m.name)) << m.cls << "." << m.name;
    }
    const Member constants[] = {{"com.kestrum.Engine", "INTERNAL_SHIFT"},
                                {"com.kestrum.Engine", "INTERNAL_CTRL"},
                                {"com.kestrum.Engine", "DOODAD"},
                                {"com.kestrum.behavior.Script", "CHANNELS"}};
    // These four are expected to read as null, so giving one of them a value makes this loop fail.
    // The read goes through getStatic instead of findStatic, because the value matters here and
    // not the entry.
    for (const Member& m : constants) {
        EXPECT_TRUE(registry().getStatic(m.cls, m.name).isNull()) << m.cls << "." << m.name;
    }
    // physicsScale is a static shared by the whole process, so its value is kept here and put back
    // at the end. Between the two stand only EXPECT checks, which do not leave the test when they
    // fail, so a failed comparison still reaches the line that restores it.
    double before = Engine::physicsScale;
    // Reading a static function gives a value that can be called, with its arguments in one
    // vector. The result is compared with the direct C++ call instead of a fixed number, so the
    // check holds whatever the conversion factor is at this point.
    rt::Dynamic toPhysical = registry().getStatic("com.kestrum.Engine", "toPhysicalUnits");
    EXPECT_EQ(toPhysical(std::vector<rt::Dynamic>{rt::Dynamic(25)}).toFloat(), Engine::toPhysicalUnits(25));
    // Writing needs the registry itself, as registry() returns it const. The next line reads the
    // C++ variable and not the registry, which proves that the write by name landed in the
    // engine's own static and not in a copy.
    rt::ClassRegistry::instance().setStatic("com.kestrum.Engine", "physicsScale", 20);
    EXPECT_EQ(Engine::physicsScale, 20);
    Engine::physicsScale = before;
}

// Pins the argument order of the listener walks. The walk takes the list and then the values; each
// listener gets the values first and the list last. Here the call (list, 1, "b") reaches the
// listener as (1, "b", list) and is noted as "1 b list". Comparing the whole vector also proves
// that the one listener ran exactly once.
TEST(ByName, TheListenerWalksTakeTheListFirst)
{
    std::vector<std::string> seen;
    ListenerList list = newListenerList();
    // The listener captures seen by reference, which works because the walk is over before the
    // test's locals go. It reads three arguments without looking at their count, so it relies on
    // the walk passing the list as the third. The null it returns carries no meaning for this
    // test.
    list->push_back(rt::Dynamic(rt::Function::make([&](rt::Args a) {
        seen.push_back(a[0].toString() + " " + a[1].toString() + " " + (a[2].isList() ? "list" : "?"));
        return rt::Dynamic();
    })));
    rt::Dynamic walk = registry().getStatic("com.kestrum.Engine", "invokeListeners3");
    walk(std::vector<rt::Dynamic>{rt::Dynamic(list), rt::Dynamic(1), rt::Dynamic("b")});
    EXPECT_EQ(seen, std::vector<std::string>{"1 b list"});
}

TEST(ByName, PlatformEventsAreAddedAndReadByName)
{
    // The mutable registry is used for creating and calling, and registry() below it is called
    // just to have the test scripts registered.
    auto& r = rt::ClassRegistry::instance();
    registry();
    std::shared_ptr<rt::Object> table = r.createShared("com.kestrum.event.EventMaster");
    std::shared_ptr<rt::Object> event =
        r.createShared("com.kestrum.event.KestrumEvent", std::vector<rt::Dynamic>{rt::Dynamic(100), rt::Dynamic("x")});
    // The event is passed with Dynamic::owned, which shares ownership, so the table can keep it
    // beyond this call. The same object goes into two kinds of event, and the checks below expect
    // it in two separate lists.
    r.call(*table, "addAdEvent", std::vector<rt::Dynamic>{rt::Dynamic::owned(event)});
    r.call(*table, "addKeyboardEvent", std::vector<rt::Dynamic>{rt::Dynamic::owned(event)});
    rt::Dynamic events = r.getField(*table, "eventTable");
    ASSERT_TRUE(events.isMap());
    // The table is keyed by numbers written as text. The ad event lands under "1" and the keyboard
    // event under "4", while "3" already holds an empty list though nothing was added to it. The
    // size is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(events.member("1").asList()->size(), 1u);
    EXPECT_EQ(events.member("1").asList()->front().asObject(), event.get()) << "the event itself, not a copy";
    EXPECT_EQ(events.member("4").asList()->size(), 1u);
    EXPECT_TRUE(events.member("3").asList()->empty());
}

TEST(ByName, FontsAreMadeAndStoredByName)
{
    auto& r = rt::ClassRegistry::instance();
    registry();
    std::shared_ptr<rt::Object> font = r.createShared("com.kestrum.graphics.fonts.BitmapFont");
    // The cast proves that the registry built a real BitmapFont and not just some object
    // registered under that name. If it fails, the test ends before anything has entered the font
    // store, so there is nothing to clean up.
    ASSERT_TRUE(dynamic_cast<BitmapFont*>(font.get()));
    r.callStatic("com.kestrum.graphics.fonts.BitmapFont", "store",
                 std::vector<rt::Dynamic>{rt::Dynamic("byName"), rt::Dynamic::owned(font)});
    rt::Dynamic fetched =
        r.callStatic("com.kestrum.graphics.fonts.BitmapFont", "fetch", std::vector<rt::Dynamic>{rt::Dynamic("byName")});
    // The store gives back the very object that was put in, compared by address, so a change made
    // through one handle is seen through the other.
    EXPECT_EQ(fetched.asObject(), font.get());
    EXPECT_EQ(r.getField(*font, "lineSpacing").toInt(), 0);
    // The store is static and outlives this test. Without this line the font would stay in it
    // under "byName" and be found by tests that run later in the same process.
    BitmapFont::clearStore();
}

// A model made by name goes with the last value that holds it: a bitmap animation made by name, which a
// behaviour may keep longer, holds the model it shows, and lets it go for the next one.
TEST(ByName, ABitmapAnimationMadeByNameHoldsTheModelItShows)
{
    auto& r = rt::ClassRegistry::instance();
    registry();
    // Both models get the same first argument and differ in their name. The checks below compare
    // object addresses, so the shared number does not blur which model is meant.
    auto makeModel = [&r](const char* name) {
        return r.createShared("com.kestrum.models.actor.Animation",
                              std::vector<rt::Dynamic>{rt::Dynamic(5), rt::Dynamic(name)});
    };
    std::shared_ptr<rt::Object> first = makeModel("first");
    std::shared_ptr<rt::Object> second = makeModel("second");
    ASSERT_TRUE(first && second);
    // Weak pointers watch the two models without keeping them alive. Expiry therefore shows
    // exactly when the last owner has let go, which the strong pointers above would hide as long
    // as they are set.
    std::weak_ptr<rt::Object> firstLeft = first, secondLeft = second;

    std::shared_ptr<rt::Object> picture =
        r.createShared("com.kestrum.graphics.BitmapAnimation", std::vector<rt::Dynamic>{rt::Dynamic::owned(first)});
    ASSERT_TRUE(picture);
    // Drops the test's own hold. The temporary passed to createShared ended with its statement, so
    // from here on the picture is the only owner left and a model that is still alive proves that
    // the picture holds it.
    first.reset();
    ASSERT_FALSE(firstLeft.expired()) << "the model shown is held";
    // Advances the picture while it is the sole owner, so the update has to work on the model it
    // holds. The field must still give the same object afterwards.
    r.call(*picture, "update", std::vector<rt::Dynamic>{rt::Dynamic(100)});
    EXPECT_EQ(r.getField(*picture, "model").asObject(), firstLeft.lock().get());

    // Replacing the model has two effects to check: the picture takes hold of the second, and it
    // releases the first. Once second is reset, firstLeft must be expired and secondLeft must not.
    // The current frame reads 0 on the new model, although the picture was advanced by 100 on the
    // old one.
    r.setField(*picture, "model", rt::Dynamic::owned(second));
    second.reset();
    EXPECT_TRUE(firstLeft.expired()) << "the model no longer shown is let go";
    ASSERT_FALSE(secondLeft.expired());
    EXPECT_EQ(r.call(*picture, "getCurrentFrame").toInt(), 0);
    // A text written to the model field neither throws nor clears it. An exception would fail the
    // test here, and the next line expects the second model still in place.
    r.setField(*picture, "model", rt::Dynamic("no model"));
    EXPECT_EQ(r.getField(*picture, "model").asObject(), secondLeft.lock().get()) << "only a model takes its place";

    // With the picture gone no owner remains, so the second model must go too. If it stayed alive,
    // something else would be holding on to it.
    picture.reset();
    EXPECT_TRUE(secondLeft.expired());
}

// Drives a whole engine through the registry: built on a root sprite, switched to another scene,
// given a task, stepped one frame, and its tables read and written. Afterwards it is destroyed,
// and an engine made without its constructor is compared with it. The raw pointer built only
// borrows from made, so it must not be used once made is reset.
TEST_F(BehaviorFixture, AnEngineIsMadeByClassNameOnItsRootSpriteOrEmpty)
{
    // Scene 0 has to be on disk before the engine is created, since the constructor loads the
    // first scene itself. The snippet written into it is what puts the behavior "First" on the
    // scene, which is checked after construction.
    writeScene(0, "[" + tovrin::test::snippet(2) + "]");
    auto& r = rt::ClassRegistry::instance();
    registry();
    // The fixture's member owns the root sprite, so it outlives the engine, which is a local of
    // this test. That is why the sprite can go to the constructor as a plain handle instead of an
    // owned value.
    stageRoot = std::make_unique<Universal>();
    std::unique_ptr<rt::Object> made = r.create(
        "com.kestrum.Engine", std::vector<rt::Dynamic>{rt::Dynamic(static_cast<rt::Object*>(stageRoot.get()))});
    auto* built = dynamic_cast<Engine*>(made.get());
    ASSERT_TRUE(built);
    EXPECT_EQ(Engine::engine, built);
    EXPECT_TRUE(built->sceneInitialized) << "the constructor ran and loaded the first scene";
    EXPECT_TRUE(built->behaviors->hasBehavior("First"));
    // Reading a method as a member gives a callable already bound to the object, so the second
    // pair of parentheses calls it without naming the engine again. No switch has been asked for
    // yet, hence false.
    EXPECT_EQ(r.readMember(*built, "isTransitioning")().toBool(), false);

    // Scene switches, tasks and the frame loop by name.
    r.call(*built, "switchScene", std::vector<rt::Dynamic>{rt::Dynamic(1)});
    // switchScene only starts the change. The engine reports that it is on its way out, and the
    // new scene is entered by the frame that runs further down.
    EXPECT_TRUE(r.call(*built, "isTransitioningOut").toBool());
    std::shared_ptr<rt::Object> task = r.createShared(
        "com.kestrum.behavior.TimedTask", std::vector<rt::Dynamic>{rt::Dynamic(), rt::Dynamic(10), rt::Dynamic(true)});
    // The task is wrapped anew for adding and for removing, so the two values differ but refer to
    // one object, and removal has to match on that object. It is out of the list again before the
    // frame is run, so its null first argument is not put to use there.
    r.call(*built, "addTask", std::vector<rt::Dynamic>{rt::Dynamic::owned(task)});
    EXPECT_EQ(built->tasks.size(), 1u);
    r.call(*built, "removeTask", std::vector<rt::Dynamic>{rt::Dynamic::owned(task)});
    EXPECT_TRUE(built->tasks.empty());
    // The clock has to move before the frame is run, because onUpdate gets no time argument. This
    // single frame then completes the switch asked for above, and the scene's ID goes to 1.
    app::Clock::setSimulatedTime(40);
    r.call(*built, "onUpdate");
    EXPECT_EQ(built->scene->ID, 1) << "the next frame entered the next scene";

    // The scene's tables by name: read as maps and lists of the engine's own objects, plain tables also written.
    EXPECT_EQ(r.getField(*built, "hudLayer").asObject(), built->hudLayer);
    // Single objects come back as the engine's own, compared by address. Tables are converted on
    // reading: layers arrive as a map and interactiveLayers as a list, so those are compared by
    // size with the C++ containers.
    EXPECT_EQ(r.getField(*built, "scene").asObject(), built->scene);
    ASSERT_TRUE(r.getField(*built, "layers").isMap());
    EXPECT_EQ(r.getField(*built, "layers").asMap()->size(), built->layers->size());
    EXPECT_EQ(r.getField(*built, "interactiveLayers").asList()->size(), built->interactiveLayers.size());
    EXPECT_EQ(r.getField(*built, "channels").asList()->size(), 32u);
    // The engine keeps this table as a map from int to int, while a map by name has text keys. On
    // writing, "3" becomes the key 3, and the entry "not a number" is dropped without an error,
    // which leaves {3: 3}. Reading the field back gives text keys again, so it is asked for "3".
    rt::Dynamic atlases = rt::Dynamic::map();
    atlases.asMap()->set("3", rt::Dynamic(3));
    atlases.asMap()->set("not a number", rt::Dynamic(4));
    r.setField(*built, "atlasesToLoad", atlases);
    EXPECT_EQ(built->atlasesToLoad, (std::map<int, int>{{3, 3}}));
    EXPECT_EQ(r.getField(*built, "atlasesToLoad").member("3").toInt(), 3);
    EXPECT_TRUE(r.call(*built, "getRecycledActorsOfType").isNull()) << "no type, no pool";
    // Counts the scene's layers before the HUD is offered as one of them. Had insertLayer moved
    // it, master would have one child more and the HUD's parent would no longer be root, so the
    // two checks below cover both ends of such a move.
    const size_t layerCount = built->master->numChildren();
    r.call(*built, "insertLayer", std::vector<rt::Dynamic>{r.getField(*built, "hudLayer"), rt::Dynamic(0)});
    EXPECT_EQ(built->master->numChildren(), layerCount) << "the HUD stays outside the scene's layers";
    EXPECT_EQ(built->hudLayer->parent(), built->root);

    // Destroys the first engine before another is made, since Engine::engine and the other statics
    // are shared by all of them. From here on built points at a destroyed object.
    made.reset();
    // createEmpty gives an Engine whose constructor steps did not run, so root and behaviors are
    // still null. That differs from create with a null root, which does run them and ends in a
    // text error, as the last line expects.
    std::unique_ptr<rt::Object> empty = r.createEmpty("com.kestrum.Engine");
    auto* blank = dynamic_cast<Engine*>(empty.get());
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->root, nullptr) << "no constructor step ran";
    EXPECT_FALSE(blank->behaviors);
    EXPECT_THROW(r.create("com.kestrum.Engine", std::vector<rt::Dynamic>{rt::Dynamic()}), rt::TextError);
}

TEST(ByName, ScalesAreMadeByNameWithTheirValue)
{
    auto& r = rt::ClassRegistry::instance();
    registry();
    // The value 2.5 is stored as given and not rounded to a known scale. Only the shared scales
    // have a text, such as "2x" for _2X, so an empty text from toString does not mean that the
    // scale itself is empty.
    std::unique_ptr<rt::Object> scale =
        r.create("com.kestrum.graphics.Scale", std::vector<rt::Dynamic>{rt::Dynamic(2.5)});
    ASSERT_TRUE(scale);
    EXPECT_EQ(r.getField(*scale, "value").toFloat(), 2.5);
    EXPECT_EQ(scale->toString(), "") << "no shared scale has that value";
    EXPECT_EQ(r.getStatic("com.kestrum.graphics.Scale", "_2X").toString(), "2x");
}

// Writes three records to bytes, reads them back through views and checks each kind of access by
// name: values, nested views, lists, type descriptors, a second reader made by name, and refused
// writes. The sweep with odd arguments comes last because it calls methods that can change the
// state of readers and views, so no value can be relied on after it.
TEST(ByName, GameDataIsReadThroughItsViewsByName)
{
    auto& r = rt::ClassRegistry::instance();
    registry();
    ZrbWriter writer(Typedefs::get());
    // Entries of the root list name their record type with "$type", as the list itself accepts
    // different ones. The nested position and the points carry no "$type", because the field that
    // holds them already fixes their type.
    writer.setRoot(rt::parseJson(R"([
        {"$type": "ZrbCircle", "position": {"x": 10, "y": 20}, "radius": 5},
        {"$type": "ZrbPolygon", "points": [{"x": 1, "y": 1}, {"x": 2, "y": 2}]},
        {"$type": "ZrbTileset", "id": 7, "name": "tiles", "tileWidth": 16}
    ])"));
    ZrbReader reader(Typedefs::get(), false, true);
    reader.readData(writer.finish(), "byname.zrb");
    rt::Dynamic root = reader.getRoot();
    ASSERT_TRUE(root.asObject());
    EXPECT_EQ(r.call(*root.asObject(), "length").toInt(), 3);
    // readObject reads on from where the last call stopped, so the three calls return circle,
    // polygon and tileset in the order of the JSON above. Another call in between, or a swapped
    // line, would give every later name the wrong record.
    rt::Dynamic circle = r.call(*root.asObject(), "readObject");
    rt::Dynamic polygon = r.call(*root.asObject(), "readObject");
    rt::Dynamic tileset = r.call(*root.asObject(), "readObject");
    ASSERT_TRUE(circle.asObject() && polygon.asObject() && tileset.asObject());

    EXPECT_EQ(r.call(*circle.asObject(), "getRadius").toFloat(), 5);
    rt::Dynamic position = r.call(*circle.asObject(), "getPosition");
    ASSERT_TRUE(position.asObject());
    EXPECT_EQ(r.call(*position.asObject(), "getY").toFloat(), 20);
    EXPECT_EQ(r.call(*circle.asObject(), "getPosition").asObject(), position.asObject()) << "the one member view";
    rt::Dynamic points = r.call(*polygon.asObject(), "getPoints");
    ASSERT_TRUE(points.asObject());
    EXPECT_EQ(r.call(*points.asObject(), "length").toInt(), 2);
    // Steps over the first point, whose x is 1. The next call then returns the second, whose x is
    // 2. The list view keeps this position itself, so the two calls depend on their order.
    r.call(*points.asObject(), "getNextObject");
    EXPECT_EQ(r.call(*r.call(*points.asObject(), "getNextObject").asObject(), "getX").toFloat(), 2);
    EXPECT_EQ(r.call(*tileset.asObject(), "getTileWidth").toInt(), 16);
    EXPECT_EQ(r.call(*tileset.asObject(), "getId").toInt(), 7) << "through the resource view's getter";
    EXPECT_EQ(r.call(*tileset.asObject(), "getName").toString(), "tiles");
    EXPECT_EQ(r.getField(*tileset.asObject(), "address").toInt(), r.call(*tileset.asObject(), "getAddress").toInt());

    // The record type, its descriptors and the registry by name.
    rt::Dynamic circleType = r.getStatic("com.kestrum.io.zrb.shape.ZrbCircle", "ZRB_CIRCLE");
    ASSERT_TRUE(circleType.asObject());
    EXPECT_EQ(r.call(*circle.asObject(), "getZrbType").asObject(), circleType.asObject());
    // The size follows from the layout: position fills the first 8 bytes, and radius starts at 8
    // and takes 4, which makes 12. A changed field in the circle record moves this number and the
    // address checked below.
    EXPECT_EQ(r.call(*circleType.asObject(), "getSize").toInt(), 12);
    EXPECT_EQ(r.call(*circleType.asObject(), "getFields").asList()->size(), 2u);
    rt::Dynamic radius = r.getStatic("com.kestrum.io.zrb.shape.ZrbCircle", "radius");
    ASSERT_TRUE(radius.asObject());
    // A descriptor's address is the offset of the field inside its record, not a place in the
    // file. The type is compared by address, as there is one shared FLOAT type object.
    EXPECT_EQ(r.getField(*radius.asObject(), "address").toInt(), 8);
    EXPECT_EQ(r.getField(*radius.asObject(), "name").toString(), "radius");
    EXPECT_EQ(r.getField(*radius.asObject(), "type").asObject(), r.getStatic("zrb.core.ZrbTypes", "FLOAT").asObject());
    rt::Dynamic typedefs = r.callStatic("com.kestrum.io.zrb.Typedefs", "get");
    ASSERT_TRUE(typedefs.asObject());
    // The hash is written out here as a number, so a change to the set of types shows up in this
    // test and the number has to be updated along with it. Further down the same kind of hash is
    // read out of the file and compared with Typedefs::HASH.
    EXPECT_EQ(r.call(*typedefs.asObject(), "getHash").toInt(), 1466594936);
    EXPECT_EQ(r.call(*typedefs.asObject(), "getTypecode", std::vector<rt::Dynamic>{circleType}).toInt(),
              Typedefs::get().getTypecode(ZrbCircle::recordType()));
    // A view leads back to the reader it came from and reads its values there, so the reader has
    // to live as long as the views are in use. It is a local of this test and is therefore handed
    // on below as a plain handle, never as an owned value.
    EXPECT_EQ(r.call(*circle.asObject(), "getZrb").asObject(), &reader);
    rt::Dynamic pointList = r.callStatic("com.kestrum.io.zrb.shape.ZrbPoint", "new_ZrbPoint_list",
                                         std::vector<rt::Dynamic>{rt::Dynamic(static_cast<rt::Object*>(&reader))});
    ASSERT_TRUE(pointList.asObject());
    EXPECT_EQ(pointList.asObject()->classInfo()->name(), "zrb.io.ZrbList<ZrbPoint>");

    // A reader made by name on the program's registry reads the same file.
    std::vector<uint8_t> bytes = writer.finish();
    // Binary data passes by name as a list with one number for each byte, so the vector is spread
    // into such a list before the calls below.
    rt::DynamicList byteList(bytes.begin(), bytes.end());
    std::shared_ptr<rt::Object> byName =
        r.createShared("zrb.io.ZrbReader", std::vector<rt::Dynamic>{typedefs, rt::Dynamic(false), rt::Dynamic(true)});
    ASSERT_TRUE(byName);
    // Null is canRead's answer for bytes it accepts. It is asked on a reader that has not been
    // given any data yet, and the actual loading is the separate readData call that follows.
    EXPECT_TRUE(r.call(*byName, "canRead", std::vector<rt::Dynamic>{rt::Dynamic::list(byteList)}).isNull());
    r.call(*byName, "readData", std::vector<rt::Dynamic>{rt::Dynamic::list(byteList)});
    EXPECT_EQ(r.call(*r.call(*byName, "getRoot").asObject(), "length").toInt(), 3);
    // The file carries the hash of its type set at byte 4, and the reader made by name finds there
    // the value that the program was built with.
    EXPECT_EQ(r.call(*byName, "readInt", std::vector<rt::Dynamic>{rt::Dynamic(4)}).toInt(), Typedefs::HASH);
    EXPECT_TRUE(r.call(*byName, "isReader").toBool());
    EXPECT_THROW(r.call(*byName, "writeInt", std::vector<rt::Dynamic>{rt::Dynamic(0), rt::Dynamic(1)}), rt::TextError);
    EXPECT_THROW(r.call(*byName, "allocate", std::vector<rt::Dynamic>{rt::Dynamic(8)}), rt::TextError);

    // A reader is read-only, by name as directly.
    EXPECT_THROW(r.call(*circle.asObject(), "setRadius", std::vector<rt::Dynamic>{rt::Dynamic(1)}), rt::TextError);
    // allocateNew and createPoints would need new room in the data, which a reader does not give,
    // so both end in a text error just as the plain setter does. The radius is read once more
    // afterwards to show that the refused calls left the record as it was.
    EXPECT_THROW(r.call(*circle.asObject(), "allocateNew"), rt::TextError);
    EXPECT_THROW(r.call(*polygon.asObject(), "createPoints", std::vector<rt::Dynamic>{rt::Dynamic(2)}), rt::TextError);
    EXPECT_EQ(r.call(*circle.asObject(), "getRadius").toFloat(), 5);

    // Every member of every view met here takes hostile arguments without harm: a refusal is a thrown text.
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<rt::Dynamic> values = {rt::Dynamic(),
                                             rt::Dynamic(-1),
                                             rt::Dynamic(std::numeric_limits<int32_t>::min()),
                                             rt::Dynamic(std::numeric_limits<int32_t>::max()),
                                             rt::Dynamic(std::nan("")),
                                             rt::Dynamic(inf),
                                             rt::Dynamic(-1e300),
                                             rt::Dynamic("x"),
                                             rt::Dynamic::list(),
                                             rt::Dynamic::map(),
                                             root};
    // The reader made by name joins the list as a plain handle, since byName keeps it alive to the
    // end of the test. The loop takes one reference for each target and uses it for all of that
    // target's calls, so a target has to survive its own methods.
    std::vector<rt::Dynamic> targets = {
        root, circle, position, polygon, points, tileset, pointList, rt::Dynamic(byName.get()), typedefs, circleType};
    for (const rt::Dynamic& target : targets) {
        rt::Object& object = *target.asObject();
        const rt::ClassInfo* info = object.classInfo();
        ASSERT_TRUE(info) << object.toString();
        for (const std::string& name : info->methodNames()) {
            for (const rt::Dynamic& v : values) {
                // Each value is passed no times, once and three times over, which covers missing,
                // single and surplus arguments. With 11 values that makes 33 calls for each
                // method, 11 of them the same call without arguments. Only TextError is caught, so
                // an exception of another kind leaves the loop and fails the test.
                for (size_t n : {0, 1, 3}) {
                    try {
                        r.call(object, name, std::vector<rt::Dynamic>(n, v));
                    } catch (const rt::TextError&) {
                    }
                }
            }
        }
        for (const std::string& name : info->fieldNames()) {
            for (const rt::Dynamic& v : values) {
                try {
                    // Fields without a setter are only read. Where there is one, the read comes
                    // after the write, so the getter also has to cope with whatever value the
                    // write left behind. If the write is refused, the read for that value is
                    // skipped.
                    if (info->findField(name)->set) {
                        r.setField(object, name, v);
                    }
                    r.getField(object, name);
                } catch (const rt::TextError&) {
                }
            }
        }
    }
}

// Points the game folder and the data folder at a temporary tree and then tries names that stay
// inside and names that lead out, for text files, pictures and game data. Both folders are
// process-wide settings, so they are kept at the start and put back at the end.
TEST(ByName, FilesNamedByBehavioursStayInsideTheGameFolders)
{
    namespace fs = std::filesystem;
    auto& r = rt::ClassRegistry::instance();
    registry();
    // The game folder and the data folder lie side by side under base, and outside.txt lies in
    // base itself, one step above either. It really exists with known content, so a read that got
    // out would return "secret" instead of looking like a missing file. Clearing base first
    // removes what an aborted run may have left, such as the FIFO, on which mkfifo would fail.
    const fs::path base = fs::path(testing::TempDir()) / "byname_files";
    fs::remove_all(base);
    const fs::path root = base / "game";
    const fs::path data = base / "data";
    fs::create_directories(root / "config");
    // The stream is a temporary, so it is flushed and closed when the statement ends and the file
    // is complete before anything reads it.
    auto write = [](const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
    // The length is given because the text has a NUL in the middle, where a plain literal would
    // end. It counts 2 letters, 4 bytes above 127, the NUL, the x and the newline: 9. Reading it
    // back whole shows that the bytes are neither cut at the NUL nor altered.
    const std::string note("gr\xC3\xBC\xC3\x9F\0x\n", 9);
    write(root / "config" / "note.txt", note);
    write(base / "outside.txt", "secret");
    const std::string keptRoot = app::Assets::defaultRootPath;
    app::Assets::defaultRootPath = root.string() + "/";
    const fs::path keptData = store::SharedObject::directory();
    store::SharedObject::setDirectory(data);
    constexpr const char* kUtils = "com.kestrum.utils.Utils";
    auto text = [&](const char* operation, const std::string& name) {
        return r.callStatic(kUtils, operation, std::vector<rt::Dynamic>{rt::Dynamic(name)}).toString();
    };

    // Names below the folders work as they always did.
    EXPECT_EQ(text("getConfigText", "config/note.txt"), note);
    EXPECT_EQ(text("loadText", "config/note.txt"), note);
    EXPECT_EQ(text("getConfigText", "no/such/file.json"), "") << "a missing file reads as empty";
    display::BitmapData surface(3, 2, true, 0xFF336699);
    // The surface lives on the test's stack, so it is passed as a plain handle that does not own
    // it. The name alone decides where the picture goes, and the checks below vary only that.
    auto save = [&](const std::string& name) {
        r.callStatic(kUtils, "saveImage",
                     std::vector<rt::Dynamic>{rt::Dynamic(static_cast<rt::Object*>(&surface)), rt::Dynamic(name)});
    };
    save("shot.png");
    auto shot = display::BitmapData::fromFile((data / "shot.png").string());
    ASSERT_TRUE(shot) << "the picture is written to the game's data folder";
    // Pixel (2, 1) is the last one of a picture 3 wide and 2 high, counted from 0, so the check
    // also fails if the size came back smaller.
    EXPECT_EQ(shot->getPixel32(2, 1), 0xFF336699u);

    // A name that leads out of them reads as missing and writes nothing: an absolute path, a ".." part, and a
    // NUL that would have cut the name to a path outside.
    const std::string outside = (base / "outside.txt").string();
    // The third name starts inside the folder and climbs out: config/.. is the game folder and the
    // next .. is base. The fourth ends like a valid name, but read up to its NUL it is the
    // absolute path. Its length of 16 counts the NUL and the 15 characters of config/note.txt.
    // Reads answer with empty text and do not throw.
    for (const std::string& name : {outside, std::string("../outside.txt"), std::string("config/../../outside.txt"),
                                    outside + std::string("\0config/note.txt", 16)}) {
        EXPECT_EQ(text("getConfigText", name), "") << name;
        EXPECT_EQ(text("loadText", name), "") << name;
    }
    for (const std::string& name :
         {(base / "escaped.png").string(), std::string("../escaped.png"),
          (base / "escaped.png").string() + std::string("\0.png", 5), std::string("mySave.json")}) {
        // Saving differs from reading in that a refused name throws. The name with the NUL ends in
        // .png both as a whole and when cut at the NUL, so the ending alone would not stop it. The
        // last name stays inside the data folder and is refused for its ending.
        EXPECT_THROW(save(name), rt::TextError) << name;
    }
    // An error could also be thrown after the file had been written, so the disk is checked as
    // well as the exception.
    EXPECT_FALSE(fs::exists(base / "escaped.png"));
    EXPECT_FALSE(fs::exists(data / "mySave.json")) << "only PNG files are written, never over the save";

    // Game data read by name: only below the game's folder, and never waiting on a FIFO that nobody writes.
    std::shared_ptr<rt::Object> reader = r.createShared(
        "zrb.io.ZrbReader", std::vector<rt::Dynamic>{rt::Dynamic(), rt::Dynamic(false), rt::Dynamic(true)});
    ASSERT_TRUE(reader);
    for (const char* operation : {"readFile", "canReadFile"}) {
        for (const std::string& name : {outside, std::string("../outside.txt")}) {
            // Written out instead of EXPECT_THROW because the message matters: an error about a
            // missing or malformed file would also be a TextError, but would not show that the
            // name was refused for where it leads. canReadFile throws here too and does not return
            // a reason.
            try {
                r.call(*reader, operation, std::vector<rt::Dynamic>{rt::Dynamic(name)});
                ADD_FAILURE() << operation << " read " << name;
            } catch (const rt::TextError& e) {
                EXPECT_NE(std::string(e.text()).find("leads out of the game's folder"), std::string::npos) << e.text();
            }
        }
    }
    const fs::path fifo = root / "pipe.zrb";
    // The FIFO lies inside the game folder under an ordinary name, so the check on the path lets
    // it through and the kind of file is what counts. Opening a FIFO for reading normally blocks
    // until some process opens it for writing, and here none does.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const char* operation : {"readFile", "canReadFile"}) {
        // The read runs on its own thread so that the test can give up waiting. std::launch::async
        // is needed: a deferred task would not start until get(), and would then block the test
        // itself. The thread turns its outcome into text: "read" if the call returned, otherwise
        // the error's message.
        auto reading = std::async(std::launch::async, [&] {
            try {
                r.call(*reader, operation, std::vector<rt::Dynamic>{rt::Dynamic("pipe.zrb")});
                return std::string("read");
            } catch (const rt::TextError& e) {
                return std::string(e.text());
            }
        });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << operation << " waits on a FIFO with no writer";
            // A writer that comes and goes lets the waiting open return, so the test can end.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            // A non-blocking open for writing succeeds only while a reader has the FIFO open or is
            // waiting on it, and otherwise fails with a negative result. In that case there is
            // nothing to close.
            if (writer >= 0) {
                ::close(writer);
            }
        }
        // get() waits for the thread to finish, so nothing still uses the reader or the path when
        // the loop goes on. The message has to name the file; the text "read" does not contain
        // "pipe.zrb", so a call that returned normally fails this check as well.
        const std::string result = reading.get();
        EXPECT_NE(result.find("pipe.zrb"), std::string::npos) << operation << ": " << result;
    }

    // Puts both process-wide folders back for the tests that run later, and only then deletes the
    // tree, so that the settings do not point at a folder that is already gone.
    store::SharedObject::setDirectory(keptData);
    app::Assets::defaultRootPath = keptRoot;
    fs::remove_all(base);
}
