// The members of the game model, resources, utilities, drawing, scenes and actors that scripts reach by name
// through the class registry: a table of what must be there (and how it may be used), and what those calls give.
#include "kestrum/graphics/GraphicsClasses.h"
#include "kestrum/models/Font.h"
#include "kestrum/models/ModelClasses.h"
#include "kestrum/models/actor/ActorClasses.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Animation.h"
#include "kestrum/models/collision/CollisionClasses.h"
#include "kestrum/models/scene/Scene.h"
#include "kestrum/models/scene/SceneClasses.h"
#include "kestrum/utils/Utils.h"
#include "kestrum/utils/UtilsClasses.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/TextError.h"
#include "support/MemberReach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kestrum;
using rt::Dynamic;

namespace {

// The model's own classes are registered by the suite's set-up; the other areas of this slice once, here.
rt::ClassRegistry& registry()
{
    static const bool registered = [] {
        registerUtilsClasses();
        registerGraphicsClasses();
        registerSceneClasses();
        registerCollisionClasses();
        registerActorClasses();
        registerRegionClasses();
        return true;
    }();
    (void)registered;
    return rt::ClassRegistry::instance();
}

enum class Use { Read, ReadWrite, Call, StaticRead, StaticReadWrite, StaticCall };

struct Row {
    const char* cls;
    const char* name;
    Use use;
};

// The word memberReach gives for a member used so.
const char* expected(Use use)
{
    switch (use) {
    case Use::Read:
        return "read-only field";
    case Use::ReadWrite:
        return "field";
    case Use::Call:
        return "method";
    case Use::StaticRead:
        return "read-only static";
    case Use::StaticReadWrite:
        return "static";
    case Use::StaticCall:
        return "static function";
    }
    return "nothing";
}

std::string describe(const Row& row)
{
    return std::string(row.cls) + "." + row.name;
}

Dynamic callStatic(const char* cls, const char* name, std::vector<Dynamic> args)
{
    return registry().callStatic(cls, name, args);
}

constexpr const char* kUtils = "com.kestrum.utils.Utils";

} // namespace

TEST(ModelByName, TheDesignedMembersAreThereWithTheirUse)
{
    const Row rows[] = {
        // Utils: static state, properties and operations.
        {kUtils, "width", Use::StaticReadWrite},
        {kUtils, "rate", Use::StaticReadWrite},
        {kUtils, "_time", Use::StaticReadWrite},
        {kUtils, "time", Use::StaticReadWrite},
        {kUtils, "volume", Use::StaticReadWrite},
        {kUtils, "pan", Use::StaticReadWrite},
        {kUtils, "_seed", Use::StaticReadWrite},
        {kUtils, "INTEGER_MAX", Use::StaticRead},
        {kUtils, "DEG", Use::StaticRead},
        {kUtils, "angle", Use::StaticCall},
        {kUtils, "angleXY", Use::StaticCall},
        {kUtils, "rotateAround", Use::StaticCall},
        {kUtils, "anchorTo", Use::StaticCall},
        {kUtils, "stepTowards", Use::StaticCall},
        {kUtils, "approach", Use::StaticCall},
        {kUtils, "sign", Use::StaticCall},
        {kUtils, "distance", Use::StaticCall},
        {kUtils, "distanceSquared", Use::StaticCall},
        {kUtils, "distanceRects", Use::StaticCall},
        {kUtils, "distanceRectPoint", Use::StaticCall},
        {kUtils, "clamp", Use::StaticCall},
        {kUtils, "clampInRect", Use::StaticCall},
        {kUtils, "lerp", Use::StaticCall},
        {kUtils, "scale", Use::StaticCall},
        {kUtils, "scaleClamp", Use::StaticCall},
        {kUtils, "colorLerp", Use::StaticCall},
        {kUtils, "getColorRGB", Use::StaticCall},
        {kUtils, "getRed", Use::StaticCall},
        {kUtils, "getGreen", Use::StaticCall},
        {kUtils, "getBlue", Use::StaticCall},
        {kUtils, "convertColor", Use::StaticCall},
        {kUtils, "indexOf", Use::StaticCall},
        {kUtils, "contains", Use::StaticCall},
        {kUtils, "removeValueFromArray", Use::StaticCall},
        {kUtils, "clear", Use::StaticCall},
        {kUtils, "next", Use::StaticCall},
        {kUtils, "prev", Use::StaticCall},
        {kUtils, "swap", Use::StaticCall},
        {kUtils, "frames", Use::StaticCall},
        {kUtils, "toBoolean", Use::StaticCall},
        {kUtils, "clone", Use::StaticCall},
        {kUtils, "mapCount", Use::StaticCall},
        {kUtils, "mapContainsValue", Use::StaticCall},
        {kUtils, "mapToList", Use::StaticCall},
        {kUtils, "copyMap", Use::StaticCall},
        {kUtils, "timeFlag", Use::StaticCall},
        {kUtils, "set_time", Use::StaticCall},
        {kUtils, "setCamera", Use::StaticCall},
        {kUtils, "resetCamera", Use::StaticCall},
        {kUtils, "convertLegacySharedObject", Use::StaticCall},
        {kUtils, "applyToAllChildren", Use::StaticCall},
        {kUtils, "demouse", Use::StaticCall},
        {kUtils, "getConfigText", Use::StaticCall},
        {kUtils, "loadText", Use::StaticCall},
        {kUtils, "loadBitmapData", Use::StaticCall},
        {kUtils, "saveImage", Use::StaticCall},
        {kUtils, "get_volume", Use::StaticCall},
        {kUtils, "set_volume", Use::StaticCall},
        {kUtils, "get_pan", Use::StaticCall},
        {kUtils, "set_pan", Use::StaticCall},
        {kUtils, "saveMap", Use::StaticCall},
        {kUtils, "loadMap", Use::StaticCall},
        {kUtils, "resetStatics", Use::StaticCall},
        // Math helpers, sound-channel extensions, colours, colour matrices, polygon decomposition.
        {"com.kestrum.utils.Mathematics", "round", Use::StaticCall},
        {"com.kestrum.utils.Mathematics", "clamp", Use::StaticCall},
        {"com.kestrum.utils.Mathematics", "fclamp", Use::StaticCall},
        {"SoundUtility", "setLoopAllChannels", Use::StaticCall},
        {"SoundUtility", "setLooponChannelWithID", Use::StaticCall},
        {"SoundUtility", "setPanonAllChannels", Use::StaticCall},
        {"SoundUtility", "setPanonChannelWithID", Use::StaticCall},
        {"SoundUtility", "setPitchonAllChannels", Use::StaticCall},
        {"SoundUtility", "setPitchonChannelWithID", Use::StaticCall},
        {"com.kestrum.utils.RGB", "BLACK", Use::StaticRead},
        {"com.kestrum.utils.RGB", "YELLOW", Use::StaticRead},
        {"com.kestrum.utils.RGB", "getR", Use::StaticCall},
        {"com.kestrum.utils.RGB", "getBf", Use::StaticCall},
        {"com.kestrum.utils.RGB", "setG", Use::StaticCall},
        {"com.kestrum.utils.RGB", "setRf", Use::StaticCall},
        {"com.kestrum.utils.RGB", "setRGBi", Use::StaticCall},
        {"com.kestrum.utils.RGB", "setRGBf", Use::StaticCall},
        {"com.kestrum.utils.ARGB", "MAGENTA", Use::StaticRead},
        {"com.kestrum.utils.ARGB", "getA", Use::StaticCall},
        {"com.kestrum.utils.ARGB", "getAf", Use::StaticCall},
        {"com.kestrum.utils.ARGB", "getRGB", Use::StaticCall},
        {"com.kestrum.utils.ARGB", "setA", Use::StaticCall},
        {"com.kestrum.utils.ARGB", "setAf", Use::StaticCall},
        {"com.kestrum.utils.ARGB", "setRGB", Use::StaticCall},
        {"com.kestrum.utils.ARGB", "setARGBi", Use::StaticCall},
        {"com.kestrum.utils.ARGB", "setARGBf", Use::StaticCall},
        {"com.kestrum.utils.ARGB", "toARGB", Use::StaticCall},
        {"com.kestrum.utils.ColorMatrix", "LUMA_R", Use::StaticReadWrite},
        {"com.kestrum.utils.ColorMatrix", "LUMA_B2", Use::StaticReadWrite},
        {"com.kestrum.utils.ColorMatrix", "INV3", Use::StaticReadWrite},
        {"com.kestrum.utils.ColorMatrix", "mulMatrixMatrix", Use::StaticCall},
        {"com.kestrum.utils.ColorMatrix", "blendMatrixMatrix", Use::StaticCall},
        {"com.kestrum.utils.ColorMatrix", "getFilter", Use::Call},
        {"com.kestrum.utils.PolyDecompBayazit", "area", Use::StaticCall},
        {"com.kestrum.utils.PolyDecompBayazit", "left", Use::StaticCall},
        {"com.kestrum.utils.PolyDecompBayazit", "leftOn", Use::StaticCall},
        {"com.kestrum.utils.PolyDecompBayazit", "right", Use::StaticCall},
        {"com.kestrum.utils.PolyDecompBayazit", "rightOn", Use::StaticCall},
        {"com.kestrum.utils.PolyDecompBayazit", "sqdist", Use::StaticCall},
        {"com.kestrum.utils.PolyDecompBayazit", "getIntersection", Use::StaticCall},
        // Resources.
        {"com.kestrum.models.actor.Sprite", "animations", Use::Read},
        {"com.kestrum.models.Font", "font", Use::ReadWrite},
        {"com.kestrum.models.Font", "fontScale", Use::ReadWrite},
        {"com.kestrum.models.Font", "letterSpacing", Use::ReadWrite},
        {"com.kestrum.models.Font", "isDefault", Use::ReadWrite},
        {"com.kestrum.models.Font", "defaultFont", Use::StaticReadWrite},
        {"com.kestrum.models.Font", "resetStatics", Use::StaticCall},
        {"com.kestrum.models.actor.Animation", "animID", Use::ReadWrite},
        {"com.kestrum.models.actor.Animation", "animName", Use::ReadWrite},
        {"com.kestrum.models.actor.Animation", "parent", Use::Read},
        {"com.kestrum.models.actor.Animation", "looping", Use::ReadWrite},
        {"com.kestrum.models.actor.Animation", "sync", Use::ReadWrite},
        {"com.kestrum.models.actor.Animation", "durations", Use::Read},
        {"com.kestrum.models.actor.Animation", "frames", Use::Read},
        {"com.kestrum.models.actor.Animation", "frameWidth", Use::Read},
        {"com.kestrum.models.actor.Animation", "originX", Use::ReadWrite},
        {"com.kestrum.models.actor.Animation", "sharedTimer", Use::ReadWrite},
        {"com.kestrum.models.actor.Animation", "sharedFrameIndex", Use::Read},
        {"com.kestrum.models.actor.Animation", "framesDown", Use::Read},
        {"com.kestrum.models.actor.Animation", "graphicsLoaded", Use::Read},
        {"com.kestrum.models.actor.Animation", "update", Use::Call},
        {"com.kestrum.models.actor.Animation", "loadGraphics", Use::Call},
        {"com.kestrum.models.actor.Animation", "unloadGraphics", Use::Call},
        {"com.kestrum.models.actor.Animation", "checkImageReadable", Use::Call},
        {"com.kestrum.models.actor.Animation", "UNLOADED", Use::StaticRead},
        {"com.kestrum.models.actor.Animation", "allAnimations", Use::StaticRead},
        {"com.kestrum.models.actor.Animation", "updateAll", Use::StaticCall},
        {"com.kestrum.models.actor.Animation", "resetStatics", Use::StaticCall},
        // Drawing.
        {"com.kestrum.graphics.G", "firstX", Use::ReadWrite},
        {"com.kestrum.graphics.G", "firstY", Use::ReadWrite},
        {"com.kestrum.graphics.G", "font", Use::Read},
        {"com.kestrum.graphics.G", "defaultFont", Use::Read},
        {"com.kestrum.graphics.G", "actor", Use::Read},
        {"com.kestrum.graphics.G", "blendMode", Use::Read},
        {"com.kestrum.graphics.G", "setFont", Use::Call},
        {"com.kestrum.graphics.G", "translateToActor", Use::Call},
        {"com.kestrum.graphics.G", "drawImage", Use::Call},
        {"com.kestrum.graphics.G", "getCacheKey", Use::Call},
        {"com.kestrum.graphics.G", "toARGB", Use::StaticCall},
        {"com.kestrum.graphics.GLUtil", "MAX_TEXTURE_CAP", Use::StaticRead},
        {"com.kestrum.graphics.GLUtil", "uploadTexture", Use::StaticCall},
        {"com.kestrum.graphics.GLUtil", "disposeSoftwareBuffer", Use::StaticCall},
        {"com.kestrum.graphics.GLUtil", "createNewTexture", Use::StaticCall},
        {"com.kestrum.graphics.GLUtil", "clearTexture", Use::StaticCall},
        {"com.kestrum.graphics.ScaleMode", "NO_SCALING", Use::StaticRead},
        {"com.kestrum.graphics.ScaleMode", "SCALE_TO_FIT_FULLSCREEN", Use::StaticRead},
        {"com.kestrum.graphics.ScaleMode", "fromString", Use::StaticCall},
        {"com.kestrum.graphics.ScaleMode", "toString", Use::StaticCall},
        {"com.kestrum.graphics.ScaleMode", "_new", Use::StaticCall},
        {"com.kestrum.graphics.fonts.BitmapFont", "loadPixelizer", Use::Call},
        {"com.kestrum.graphics.fonts.BitmapFont", "render", Use::Call},
        {"com.kestrum.graphics.fonts.BitmapFont", "renderToImg", Use::Call},
        {"com.kestrum.graphics.fonts.Label", "get_font", Use::Call},
        {"com.kestrum.graphics.fonts.Label", "set_font", Use::Call},
        {"com.kestrum.graphics.fonts.Label", "get_kestrumFont", Use::Call},
        {"com.kestrum.graphics.fonts.Label", "set_kestrumFont", Use::Call},
        {"com.kestrum.graphics.fonts.Label", "tint", Use::StaticCall},
        {"com.kestrum.graphics.fonts.Label", "_text", Use::ReadWrite},
        {"com.kestrum.graphics.fonts.Label", "_font", Use::Read},
        {"com.kestrum.graphics.fonts.Label", "_kestrumFont", Use::Read},
        {"com.kestrum.graphics.fonts.Label", "_outlineColor", Use::ReadWrite},
        {"com.kestrum.graphics.fonts.Label", "_fontScale", Use::ReadWrite},
        {"com.kestrum.graphics.fonts.Label", "_multiLine", Use::ReadWrite},
        {"com.kestrum.graphics.transitions.Transition", "draw", Use::Call},
        {"com.kestrum.graphics.transitions.Transition", "update", Use::Call},
        {"com.kestrum.graphics.transitions.SlideTransition", "tx", Use::ReadWrite},
        {"com.kestrum.graphics.transitions.SlideTransition", "SLIDE_UP", Use::StaticRead},
        {"com.kestrum.graphics.transitions.SlideTransition", "SLIDE_RIGHT", Use::StaticRead},
        {"com.kestrum.graphics.transitions.RectangleTransition", "color", Use::ReadWrite},
        {"com.kestrum.graphics.transitions.RectangleTransition", "endHeight", Use::Read},
        {"com.kestrum.graphics.transitions.CircleTransition", "beginRadius", Use::Read},
        {"com.kestrum.graphics.transitions.BlindsTransition", "numBlinds", Use::Read},
        {"com.kestrum.graphics.transitions.PixelizeTransition", "endPixelSize", Use::Read},
        {"com.kestrum.graphics.transitions.BubblesTransition", "numBubbles", Use::Read},
        // Scenes and layers.
        {"com.kestrum.models.Scene", "colorBackground", Use::Read},
        {"com.kestrum.models.Scene", "layers", Use::Read},
        {"com.kestrum.models.Scene", "actors", Use::Read},
        {"com.kestrum.models.Scene", "regions", Use::Read},
        {"com.kestrum.models.Scene", "terrainRegions", Use::Read},
        {"com.kestrum.models.Scene", "wireframes", Use::Read},
        {"com.kestrum.models.Scene", "animatedTiles", Use::Read},
        {"com.kestrum.models.Scene", "atlases", Use::ReadWrite},
        {"com.kestrum.models.scene.Layer", "attachedImages", Use::Read},
        {"com.kestrum.models.background.ImageBackground", "img", Use::Read},
        {"com.kestrum.models.background.ImageBackground", "frames", Use::Read},
        {"com.kestrum.models.background.ImageBackground", "durations", Use::Read},
        {"com.kestrum.models.background.ImageBackground", "drawRepeated", Use::Call},
        {"com.kestrum.models.background.ScrollingBackground", "sID", Use::ReadWrite},
        {"com.kestrum.models.background.ColorBackground", "isAtlasActive", Use::Call},
        {"com.kestrum.models.scene.ScrollingBitmap", "image1", Use::Read},
        {"com.kestrum.models.scene.ScrollingBitmap", "image9", Use::Read},
        {"com.kestrum.models.scene.ScrollingBitmap", "cacheWidth", Use::Read},
        {"com.kestrum.models.scene.Tileset", "tiles", Use::Read},
        {"com.kestrum.models.scene.Tileset", "pixels", Use::Read},
        {"com.kestrum.models.scene.Tileset", "sheetMap", Use::Read},
        {"com.kestrum.models.scene.Tileset", "convertPixels", Use::Call},
        {"com.kestrum.models.scene.Tileset", "isAtlasActive", Use::Call},
        {"com.kestrum.models.scene.Tile", "durations", Use::Read},
        {"com.kestrum.models.scene.Tile", "frames", Use::Read},
        {"com.kestrum.models.scene.Tile", "pixels", Use::Read},
        {"com.kestrum.models.scene.Tile", "autotileFormat", Use::Read},
        {"com.kestrum.models.scene.Tile", "autotiles", Use::Read},
        {"com.kestrum.models.scene.Tile", "autotileMergeSet", Use::Read},
        {"com.kestrum.models.scene.Tile", "loadAnimationPixels", Use::Call},
        {"com.kestrum.models.scene.layers.BackgroundLayer", "model", Use::Read},
        {"com.kestrum.models.scene.layers.BackgroundLayer", "bitmap", Use::Read},
        {"com.kestrum.models.scene.layers.BackgroundLayer", "bgChild", Use::Read},
        {"com.kestrum.models.scene.layers.BackgroundLayer", "loadFromImg", Use::Call},
        {"com.kestrum.models.scene.layers.BackgroundLayer", "setImage", Use::Call},
        // Actors, regions and masks.
        {"com.kestrum.models.Actor", "shape", Use::Read},
        {"com.kestrum.models.Actor", "get_shape", Use::Call},
        {"com.kestrum.models.Actor", "_mask", Use::Read},
        {"com.kestrum.models.Actor", "HITBOX", Use::Read},
        {"com.kestrum.models.Actor", "colMask", Use::Read},
        {"com.kestrum.models.Actor", "behaviors", Use::Read},
        {"com.kestrum.models.Actor", "groupsToCollideWith", Use::Read},
        {"com.kestrum.models.Actor", "animationMap", Use::Read},
        {"com.kestrum.models.Actor", "attachedImages", Use::Read},
        {"com.kestrum.models.Actor", "collidedList", Use::Read},
        {"com.kestrum.models.Actor", "allListeners", Use::Read},
        {"com.kestrum.models.Actor", "allListenerReferences", Use::Read},
        {"com.kestrum.models.Actor", "collisions", Use::Read},
        {"com.kestrum.models.Actor", "simpleCollisions", Use::Read},
        {"com.kestrum.models.Actor", "lastCollided", Use::StaticReadWrite},
        {"com.kestrum.models.Actor", "recycledAnimation", Use::StaticRead},
        {"com.kestrum.models.Actor", "resetStatics", Use::StaticCall},
        {"com.kestrum.models.Actor", "tweenUnloadForTarget", Use::StaticCall},
        {"com.kestrum.models.Region", "justAdded", Use::Read},
        {"com.kestrum.models.Region", "justRemoved", Use::Read},
        {"com.kestrum.models.Region", "HITBOX", Use::Read},
        {"com.kestrum.models.collision.Mask", "collideMask", Use::Call},
        {"com.kestrum.models.collision.Mask", "collideMasklist", Use::Call},
        {"com.kestrum.models.collision.Hitbox", "collideHitbox", Use::Call},
        {"com.kestrum.models.collision.Hitbox", "clone", Use::Call},
        {"com.kestrum.models.collision.Grid", "collideHitbox", Use::Call},
    };
    for (const Row& row : rows) {
        const rt::ClassInfo* info = registry().find(row.cls);
        ASSERT_TRUE(info) << row.cls;
        EXPECT_EQ(tovrin::test::memberReach(*info, row.name), expected(row.use)) << describe(row);
    }

    const char* creatable[] = {"com.kestrum.models.actor.ActorType",
                               "com.kestrum.models.actor.Animation",
                               "com.kestrum.models.Scene",
                               "com.kestrum.models.scene.Tileset",
                               "com.kestrum.models.scene.Tile",
                               "com.kestrum.models.background.ImageBackground",
                               "com.kestrum.models.background.ScrollingBackground",
                               "com.kestrum.models.scene.ScrollingBitmap",
                               "com.kestrum.models.collision.Pixelmask"};
    for (const char* cls : creatable) {
        EXPECT_TRUE(registry().find(cls)->canCreate()) << cls;
    }
    // Constants of the program that scripts do not see.
    const Row hidden[] = {{"com.kestrum.models.Actor", "GROUP_OFFSET", Use::StaticRead},
                          {"com.kestrum.models.Region", "UNSET_ID", Use::StaticRead}};
    for (const Row& row : hidden) {
        EXPECT_FALSE(registry().find(row.cls)->findStatic(row.name)) << describe(row);
    }
}

TEST(ModelByName, StaticOperationsGiveTheirResultsByName)
{
    struct Case {
        const char* cls;
        const char* name;
        std::vector<Dynamic> args;
        Dynamic expected;
    };
    const Case cases[] = {
        {"com.kestrum.utils.Mathematics", "round", {Dynamic(2.5)}, Dynamic(3)},
        {"com.kestrum.utils.Mathematics", "round", {Dynamic(-2.5)}, Dynamic(-3)},
        {"com.kestrum.utils.Mathematics", "clamp", {Dynamic(5), Dynamic(10), Dynamic(0)}, Dynamic(10)},
        {kUtils, "clamp", {Dynamic(15), Dynamic(10), Dynamic(0)}, Dynamic(10.0)},
        {kUtils, "distanceSquared", {Dynamic(1), Dynamic(2), Dynamic(4), Dynamic(6)}, Dynamic(25.0)},
        // Optional arguments left out take their defaults: the distance to the origin, lerp to the end.
        {kUtils, "distance", {Dynamic(3), Dynamic(4)}, Dynamic(5.0)},
        {kUtils, "lerp", {Dynamic(2), Dynamic(8)}, Dynamic(8.0)},
        {kUtils, "approach", {Dynamic(9), Dynamic(10), Dynamic(3)}, Dynamic(10.0)},
        {kUtils, "toBoolean", {Dynamic("true")}, Dynamic(true)},
        {kUtils, "indexOf", {Dynamic(), Dynamic(1)}, Dynamic(-1)},
        {kUtils, "contains", {Dynamic(), Dynamic(1)}, Dynamic(false)},
        {"com.kestrum.utils.RGB", "setRGBi", {Dynamic(256), Dynamic(0), Dynamic(0)}, Dynamic(0)},
        {"com.kestrum.utils.RGB", "setRGBf", {Dynamic(1.5), Dynamic(-0.2), Dynamic(0.5)}, Dynamic(0xFF0080)},
        // A colour above 0x7FFFFFFF arrives as a float.
        {"com.kestrum.utils.ARGB", "getA", {Dynamic(2147483648.0)}, Dynamic(128)},
        {"com.kestrum.utils.ARGB", "BLACK", {}, Dynamic(static_cast<int>(0xFF000000u))},
        {"com.kestrum.graphics.G", "toARGB", {Dynamic(16711680), Dynamic(128)}, Dynamic(-2130771968)},
        {"com.kestrum.graphics.ScaleMode", "fromString", {Dynamic("STRETCH_TO_FIT")}, Dynamic(2)},
        {"com.kestrum.graphics.ScaleMode", "toString", {Dynamic(9)}, Dynamic("NO_SCALING")},
        {"com.kestrum.graphics.transitions.SlideTransition", "SLIDE_LEFT", {}, Dynamic("left")},
    };
    for (const Case& c : cases) {
        const rt::StaticInfo* s = registry().find(c.cls)->findStatic(c.name);
        ASSERT_TRUE(s) << c.cls << "." << c.name;
        Dynamic got = s->isFunction() ? callStatic(c.cls, c.name, c.args) : registry().getStatic(c.cls, c.name);
        EXPECT_EQ(got.toString(), c.expected.toString()) << c.cls << "." << c.name;
    }

    Dynamic frames = callStatic(kUtils, "frames", {Dynamic(5), Dynamic(1)});
    ASSERT_TRUE(frames.isList());
    EXPECT_EQ(frames.toString(), "[5,4,3,2,1]");
    EXPECT_THROW(callStatic(kUtils, "frames", {Dynamic(0), Dynamic(2000000000)}), rt::TextError)
        << "a range no animation has is refused rather than built";

    Dynamic list = Dynamic::list({Dynamic(1), Dynamic(2), Dynamic(1), Dynamic(3)});
    callStatic(kUtils, "removeValueFromArray", {list, Dynamic(1)});
    EXPECT_EQ(list.toString(), "[2,3]") << "the caller's own list changes";
}

TEST(ModelByName, UtilsPropertiesRunTheirSetters)
{
    auto& r = registry();
    const double time = Utils::time;
    r.setStatic(kUtils, "time", Dynamic(12.5));
    EXPECT_EQ(Utils::_time, 12.5) << "written as a property, time runs set_time";
    EXPECT_EQ(Utils::time, time);
    r.setStatic(kUtils, "volume", Dynamic(-0.5));
    EXPECT_EQ(r.getStatic(kUtils, "volume").toFloat(), 0) << "set_volume keeps the volume from going below 0";
    r.setStatic(kUtils, "pan", Dynamic(2));
    EXPECT_EQ(Utils::_pan, 1);
    Utils::resetStatics();
    EXPECT_EQ(r.getStatic(kUtils, "volume").toFloat(), 1);
}

TEST(ModelByName, ModelObjectsAreMadeByNameWithTheirArguments)
{
    auto& r = registry();
    Dynamic values = Dynamic::map();
    std::shared_ptr<rt::Object> made =
        r.createShared("com.kestrum.models.actor.ActorType",
                       std::vector<Dynamic>{Dynamic(7), Dynamic(2), Dynamic("Ball"), Dynamic(3), Dynamic(11), values,
                                            Dynamic(), Dynamic(1), Dynamic(true), Dynamic(false), Dynamic(true)});
    auto* type = dynamic_cast<ActorType*>(made.get());
    ASSERT_TRUE(type);
    EXPECT_EQ(type->ID, 7);
    EXPECT_EQ(type->atlasID, 2);
    EXPECT_EQ(type->name, "Ball");
    EXPECT_EQ(r.getField(*type, "groupID").toInt(), 3);
    EXPECT_EQ(r.getField(*type, "spriteID").toInt(), 11);
    EXPECT_EQ(type->behaviorValues, values.asMap());
    EXPECT_EQ(type->physicsMode, 1);
    EXPECT_TRUE(type->autoScale);
    EXPECT_FALSE(type->pausable);
    EXPECT_TRUE(type->ignoreGravity);

    // An animation without its sprite shows the one placeholder frame; a count no sheet has is refused.
    std::unique_ptr<rt::Object> animation =
        r.create("com.kestrum.models.actor.Animation",
                 std::vector<Dynamic>{Dynamic(4), Dynamic("run"), Dynamic(), Dynamic(), Dynamic(), Dynamic(true),
                                      Dynamic(false), Dynamic(64), Dynamic(32), Dynamic(8.0), Dynamic(16.0),
                                      Dynamic::list({Dynamic(100), Dynamic(200)}), Dynamic(2), Dynamic(2), Dynamic(1)});
    ASSERT_TRUE(dynamic_cast<Animation*>(animation.get()));
    EXPECT_EQ(r.getField(*animation, "animName").toString(), "run");
    EXPECT_EQ(r.getField(*animation, "durations").toString(), "[100,200]");
    EXPECT_EQ(r.getField(*animation, "frameWidth").toInt(), 32);
    EXPECT_EQ(r.getField(*animation, "originY").toFloat(), 16);
    EXPECT_TRUE(r.getField(*animation, "looping").toBool());
    EXPECT_EQ(r.getField(*animation, "frames").asList()->size(), 1u);
    EXPECT_THROW(
        r.create("com.kestrum.models.actor.Animation",
                 std::vector<Dynamic>{Dynamic(1), Dynamic("x"), Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic(),
                                      Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic(1 << 30)}),
        rt::TextError);

    std::unique_ptr<rt::Object> tileset = r.create(
        "com.kestrum.models.scene.Tileset", std::vector<Dynamic>{Dynamic(5), Dynamic(0), Dynamic("tiles"), Dynamic(4),
                                                                 Dynamic(2), Dynamic(16), Dynamic(8), Dynamic(false)});
    ASSERT_TRUE(tileset);
    EXPECT_EQ(r.getField(*tileset, "sID").toString(), "5,tiles") << "a tileset answers the resource's names";
    EXPECT_EQ(r.getField(*tileset, "tileHeight").toInt(), 8);
    EXPECT_TRUE(r.getField(*tileset, "tiles").asList()->empty());

    std::unique_ptr<rt::Object> scene =
        r.create("com.kestrum.models.Scene", std::vector<Dynamic>{Dynamic(3), Dynamic("Level")});
    ASSERT_TRUE(dynamic_cast<Scene*>(scene.get()));
    EXPECT_EQ(r.getField(*scene, "name").toString(), "Level");
    EXPECT_TRUE(r.getField(*scene, "layers").isNull()) << "nothing is read before load";
    r.setField(*scene, "atlases", Dynamic::list({Dynamic(1), Dynamic(4)}));
    EXPECT_EQ(static_cast<Scene*>(scene.get())->atlases, (std::vector<int32_t>{1, 4}));
    std::unique_ptr<rt::Object> empty = r.createEmpty("com.kestrum.models.Scene");
    EXPECT_EQ(r.getField(*empty, "name").toString(), "");
}

TEST(ModelByName, ReferencesOfAnotherClassStoreNull)
{
    auto& r = registry();
    std::shared_ptr<rt::Object> stranger =
        r.createShared("com.kestrum.graphics.Scale", std::vector<Dynamic>{Dynamic(3)});
    r.setStatic("com.kestrum.models.Actor", "lastCollided", Dynamic(stranger.get()));
    EXPECT_TRUE(r.getStatic("com.kestrum.models.Actor", "lastCollided").isNull());

    const std::shared_ptr<BitmapFont> before = Font::defaultFont;
    std::shared_ptr<rt::Object> font = r.createShared("com.kestrum.graphics.fonts.BitmapFont");
    r.setStatic("com.kestrum.models.Font", "defaultFont", Dynamic(font.get()));
    EXPECT_EQ(Font::defaultFont.get(), font.get());
    r.setStatic("com.kestrum.models.Font", "defaultFont", Dynamic(stranger.get()));
    EXPECT_EQ(Font::defaultFont, nullptr);
    Font::defaultFont = before;
}
