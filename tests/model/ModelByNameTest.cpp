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
    // The lambda is the initialiser of a function-local static, so the registrations run on the
    // first call of registry() and not again. The tests share no fixture here and may run alone or
    // in another order, which is why each one has to reach the classes through this function and
    // not through ClassRegistry::instance() directly.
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
    // The registry is one instance for the whole process, and the static members reached through
    // it are the program's real ones. What a test writes there outlives the test, so the volume,
    // the pan and the default font are put back by the tests that change them.
    return rt::ClassRegistry::instance();
}

using tovrin::test::Reach;

// One expectation of the tables below: the member `name` of the class registered as `cls` must be
// reachable in the way `reach` says. Being a plain aggregate of literals, a row can be written in
// braces without any construction code.
struct Row {
    const char* cls;
    const char* name;
    Reach reach;
};

// Names the failing row in a test message, for example "SoundUtility.setLoopAllChannels"; without
// it a failure inside the loop would not tell which of the many rows it belongs to.
std::string describe(const Row& row)
{
    return std::string(row.cls) + "." + row.name;
}

// Calls a static function the way a script does, by class and member name. It goes through
// registry(), so the classes are registered even if this is the first thing a test does. Taking
// args by value lets the callers write a braced list; a list or map inside is still the caller's
// own, as the removeValueFromArray check below relies on.
Dynamic callStatic(const char* cls, const char* name, std::vector<Dynamic> args)
{
    return registry().callStatic(cls, name, args);
}

constexpr const char* kUtils = "com.kestrum.utils.Utils";

} // namespace

// Works in three passes: members that must exist with an exact kind of use, classes that scripts
// must be able to create, and constants that must stay out of reach. Only the registration is
// looked at; no member is read, written or called here.
TEST(ModelByName, TheDesignedMembersAreThereWithTheirUse)
{
    // A property appears under each name a script may use for it. "volume" is listed as a writable
    // static while get_volume and set_volume are listed as functions, and an Actor has the field
    // "shape" next to get_shape and set_shape. A read-only entry says that assigning through the
    // registry is not offered, as for Animation.frames, whereas Animation.looping may be assigned.
    // When a member is added, removed or changes its kind of use, its row has to change with it.
    const Row rows[] = {
        // Utils: static state, properties and operations.
        {kUtils, "width", Reach::Static},
        {kUtils, "rate", Reach::Static},
        {kUtils, "_time", Reach::Static},
        {kUtils, "time", Reach::Static},
        {kUtils, "volume", Reach::Static},
        {kUtils, "pan", Reach::Static},
        {kUtils, "_seed", Reach::Static},
        {kUtils, "INTEGER_MAX", Reach::ReadOnlyStatic},
        {kUtils, "DEG", Reach::ReadOnlyStatic},
        {kUtils, "angle", Reach::StaticFunction},
        {kUtils, "angleXY", Reach::StaticFunction},
        {kUtils, "rotateAround", Reach::StaticFunction},
        {kUtils, "anchorTo", Reach::StaticFunction},
        {kUtils, "stepTowards", Reach::StaticFunction},
        {kUtils, "approach", Reach::StaticFunction},
        {kUtils, "sign", Reach::StaticFunction},
        {kUtils, "distance", Reach::StaticFunction},
        {kUtils, "distanceSquared", Reach::StaticFunction},
        {kUtils, "distanceRects", Reach::StaticFunction},
        {kUtils, "distanceRectPoint", Reach::StaticFunction},
        {kUtils, "clamp", Reach::StaticFunction},
        {kUtils, "clampInRect", Reach::StaticFunction},
        {kUtils, "lerp", Reach::StaticFunction},
        {kUtils, "scale", Reach::StaticFunction},
        {kUtils, "scaleClamp", Reach::StaticFunction},
        {kUtils, "colorLerp", Reach::StaticFunction},
        {kUtils, "getColorRGB", Reach::StaticFunction},
        {kUtils, "getRed", Reach::StaticFunction},
        {kUtils, "getGreen", Reach::StaticFunction},
        {kUtils, "getBlue", Reach::StaticFunction},
        {kUtils, "convertColor", Reach::StaticFunction},
        {kUtils, "indexOf", Reach::StaticFunction},
        {kUtils, "contains", Reach::StaticFunction},
        {kUtils, "removeValueFromArray", Reach::StaticFunction},
        {kUtils, "clear", Reach::StaticFunction},
        {kUtils, "next", Reach::StaticFunction},
        {kUtils, "prev", Reach::StaticFunction},
        {kUtils, "swap", Reach::StaticFunction},
        {kUtils, "frames", Reach::StaticFunction},
        {kUtils, "toBoolean", Reach::StaticFunction},
        {kUtils, "clone", Reach::StaticFunction},
        {kUtils, "mapCount", Reach::StaticFunction},
        {kUtils, "mapContainsValue", Reach::StaticFunction},
        {kUtils, "mapToList", Reach::StaticFunction},
        {kUtils, "copyMap", Reach::StaticFunction},
        {kUtils, "timeFlag", Reach::StaticFunction},
        {kUtils, "set_time", Reach::StaticFunction},
        {kUtils, "setCamera", Reach::StaticFunction},
        {kUtils, "resetCamera", Reach::StaticFunction},
        {kUtils, "convertLegacySharedObject", Reach::StaticFunction},
        {kUtils, "applyToAllChildren", Reach::StaticFunction},
        {kUtils, "demouse", Reach::StaticFunction},
        {kUtils, "getConfigText", Reach::StaticFunction},
        {kUtils, "loadText", Reach::StaticFunction},
        {kUtils, "loadBitmapData", Reach::StaticFunction},
        {kUtils, "saveImage", Reach::StaticFunction},
        {kUtils, "get_volume", Reach::StaticFunction},
        {kUtils, "set_volume", Reach::StaticFunction},
        {kUtils, "get_pan", Reach::StaticFunction},
        {kUtils, "set_pan", Reach::StaticFunction},
        {kUtils, "saveMap", Reach::StaticFunction},
        {kUtils, "loadMap", Reach::StaticFunction},
        {kUtils, "resetStatics", Reach::StaticFunction},
        // Math helpers, sound-channel extensions, colours, colour matrices, polygon decomposition.
        {"com.kestrum.utils.Mathematics", "round", Reach::StaticFunction},
        {"com.kestrum.utils.Mathematics", "clamp", Reach::StaticFunction},
        {"com.kestrum.utils.Mathematics", "fclamp", Reach::StaticFunction},
        {"SoundUtility", "setLoopAllChannels", Reach::StaticFunction},
        {"SoundUtility", "setLooponChannelWithID", Reach::StaticFunction},
        {"SoundUtility", "setPanonAllChannels", Reach::StaticFunction},
        {"SoundUtility", "setPanonChannelWithID", Reach::StaticFunction},
        {"SoundUtility", "setPitchonAllChannels", Reach::StaticFunction},
        {"SoundUtility", "setPitchonChannelWithID", Reach::StaticFunction},
        {"com.kestrum.utils.RGB", "BLACK", Reach::ReadOnlyStatic},
        {"com.kestrum.utils.RGB", "YELLOW", Reach::ReadOnlyStatic},
        {"com.kestrum.utils.RGB", "getR", Reach::StaticFunction},
        {"com.kestrum.utils.RGB", "getBf", Reach::StaticFunction},
        {"com.kestrum.utils.RGB", "setG", Reach::StaticFunction},
        {"com.kestrum.utils.RGB", "setRf", Reach::StaticFunction},
        {"com.kestrum.utils.RGB", "setRGBi", Reach::StaticFunction},
        {"com.kestrum.utils.RGB", "setRGBf", Reach::StaticFunction},
        {"com.kestrum.utils.ARGB", "MAGENTA", Reach::ReadOnlyStatic},
        {"com.kestrum.utils.ARGB", "getA", Reach::StaticFunction},
        {"com.kestrum.utils.ARGB", "getAf", Reach::StaticFunction},
        {"com.kestrum.utils.ARGB", "getRGB", Reach::StaticFunction},
        {"com.kestrum.utils.ARGB", "setA", Reach::StaticFunction},
        {"com.kestrum.utils.ARGB", "setAf", Reach::StaticFunction},
        {"com.kestrum.utils.ARGB", "setRGB", Reach::StaticFunction},
        {"com.kestrum.utils.ARGB", "setARGBi", Reach::StaticFunction},
        {"com.kestrum.utils.ARGB", "setARGBf", Reach::StaticFunction},
        {"com.kestrum.utils.ARGB", "toARGB", Reach::StaticFunction},
        {"com.kestrum.utils.ColorMatrix", "LUMA_R", Reach::Static},
        {"com.kestrum.utils.ColorMatrix", "LUMA_B2", Reach::Static},
        {"com.kestrum.utils.ColorMatrix", "INV3", Reach::Static},
        {"com.kestrum.utils.ColorMatrix", "mulMatrixMatrix", Reach::StaticFunction},
        {"com.kestrum.utils.ColorMatrix", "blendMatrixMatrix", Reach::StaticFunction},
        {"com.kestrum.utils.ColorMatrix", "getFilter", Reach::Method},
        {"com.kestrum.utils.PolyDecompBayazit", "area", Reach::StaticFunction},
        {"com.kestrum.utils.PolyDecompBayazit", "left", Reach::StaticFunction},
        {"com.kestrum.utils.PolyDecompBayazit", "leftOn", Reach::StaticFunction},
        {"com.kestrum.utils.PolyDecompBayazit", "right", Reach::StaticFunction},
        {"com.kestrum.utils.PolyDecompBayazit", "rightOn", Reach::StaticFunction},
        {"com.kestrum.utils.PolyDecompBayazit", "sqdist", Reach::StaticFunction},
        {"com.kestrum.utils.PolyDecompBayazit", "getIntersection", Reach::StaticFunction},
        // Resources.
        {"com.kestrum.models.actor.Sprite", "animations", Reach::ReadOnlyField},
        {"com.kestrum.models.Font", "font", Reach::Field},
        {"com.kestrum.models.Font", "fontScale", Reach::Field},
        {"com.kestrum.models.Font", "letterSpacing", Reach::Field},
        {"com.kestrum.models.Font", "isDefault", Reach::Field},
        {"com.kestrum.models.Font", "defaultFont", Reach::Static},
        {"com.kestrum.models.Font", "resetStatics", Reach::StaticFunction},
        {"com.kestrum.models.actor.Animation", "animID", Reach::Field},
        {"com.kestrum.models.actor.Animation", "animName", Reach::Field},
        {"com.kestrum.models.actor.Animation", "parent", Reach::ReadOnlyField},
        {"com.kestrum.models.actor.Animation", "looping", Reach::Field},
        {"com.kestrum.models.actor.Animation", "sync", Reach::Field},
        {"com.kestrum.models.actor.Animation", "durations", Reach::ReadOnlyField},
        {"com.kestrum.models.actor.Animation", "frames", Reach::ReadOnlyField},
        {"com.kestrum.models.actor.Animation", "frameWidth", Reach::ReadOnlyField},
        {"com.kestrum.models.actor.Animation", "originX", Reach::Field},
        {"com.kestrum.models.actor.Animation", "sharedTimer", Reach::Field},
        {"com.kestrum.models.actor.Animation", "sharedFrameIndex", Reach::ReadOnlyField},
        {"com.kestrum.models.actor.Animation", "framesDown", Reach::ReadOnlyField},
        {"com.kestrum.models.actor.Animation", "graphicsLoaded", Reach::ReadOnlyField},
        {"com.kestrum.models.actor.Animation", "update", Reach::Method},
        {"com.kestrum.models.actor.Animation", "loadGraphics", Reach::Method},
        {"com.kestrum.models.actor.Animation", "unloadGraphics", Reach::Method},
        {"com.kestrum.models.actor.Animation", "checkImageReadable", Reach::Method},
        {"com.kestrum.models.actor.Animation", "UNLOADED", Reach::ReadOnlyStatic},
        {"com.kestrum.models.actor.Animation", "allAnimations", Reach::ReadOnlyStatic},
        {"com.kestrum.models.actor.Animation", "updateAll", Reach::StaticFunction},
        {"com.kestrum.models.actor.Animation", "resetStatics", Reach::StaticFunction},
        // Drawing.
        {"com.kestrum.graphics.G", "firstX", Reach::Field},
        {"com.kestrum.graphics.G", "firstY", Reach::Field},
        {"com.kestrum.graphics.G", "font", Reach::ReadOnlyField},
        {"com.kestrum.graphics.G", "defaultFont", Reach::ReadOnlyField},
        {"com.kestrum.graphics.G", "actor", Reach::ReadOnlyField},
        {"com.kestrum.graphics.G", "blendMode", Reach::ReadOnlyField},
        {"com.kestrum.graphics.G", "setFont", Reach::Method},
        {"com.kestrum.graphics.G", "translateToActor", Reach::Method},
        {"com.kestrum.graphics.G", "drawImage", Reach::Method},
        {"com.kestrum.graphics.G", "getCacheKey", Reach::Method},
        {"com.kestrum.graphics.G", "toARGB", Reach::StaticFunction},
        {"com.kestrum.graphics.GLUtil", "MAX_TEXTURE_CAP", Reach::ReadOnlyStatic},
        {"com.kestrum.graphics.GLUtil", "uploadTexture", Reach::StaticFunction},
        {"com.kestrum.graphics.GLUtil", "disposeSoftwareBuffer", Reach::StaticFunction},
        {"com.kestrum.graphics.GLUtil", "createNewTexture", Reach::StaticFunction},
        {"com.kestrum.graphics.GLUtil", "clearTexture", Reach::StaticFunction},
        {"com.kestrum.graphics.ScaleMode", "NO_SCALING", Reach::ReadOnlyStatic},
        {"com.kestrum.graphics.ScaleMode", "SCALE_TO_FIT_FULLSCREEN", Reach::ReadOnlyStatic},
        {"com.kestrum.graphics.ScaleMode", "fromString", Reach::StaticFunction},
        {"com.kestrum.graphics.ScaleMode", "toString", Reach::StaticFunction},
        {"com.kestrum.graphics.ScaleMode", "_new", Reach::StaticFunction},
        {"com.kestrum.graphics.fonts.BitmapFont", "loadPixelizer", Reach::Method},
        {"com.kestrum.graphics.fonts.BitmapFont", "render", Reach::Method},
        {"com.kestrum.graphics.fonts.BitmapFont", "renderToImg", Reach::Method},
        {"com.kestrum.graphics.fonts.Label", "get_font", Reach::Method},
        {"com.kestrum.graphics.fonts.Label", "set_font", Reach::Method},
        {"com.kestrum.graphics.fonts.Label", "get_kestrumFont", Reach::Method},
        {"com.kestrum.graphics.fonts.Label", "set_kestrumFont", Reach::Method},
        {"com.kestrum.graphics.fonts.Label", "tint", Reach::StaticFunction},
        {"com.kestrum.graphics.fonts.Label", "_text", Reach::Field},
        {"com.kestrum.graphics.fonts.Label", "_font", Reach::ReadOnlyField},
        {"com.kestrum.graphics.fonts.Label", "_kestrumFont", Reach::ReadOnlyField},
        {"com.kestrum.graphics.fonts.Label", "_outlineColor", Reach::Field},
        {"com.kestrum.graphics.fonts.Label", "_fontScale", Reach::Field},
        {"com.kestrum.graphics.fonts.Label", "_multiLine", Reach::Field},
        {"com.kestrum.graphics.transitions.Transition", "draw", Reach::Method},
        {"com.kestrum.graphics.transitions.Transition", "update", Reach::Method},
        {"com.kestrum.graphics.transitions.SlideTransition", "tx", Reach::Field},
        {"com.kestrum.graphics.transitions.SlideTransition", "SLIDE_UP", Reach::ReadOnlyStatic},
        {"com.kestrum.graphics.transitions.SlideTransition", "SLIDE_RIGHT", Reach::ReadOnlyStatic},
        {"com.kestrum.graphics.transitions.RectangleTransition", "color", Reach::Field},
        {"com.kestrum.graphics.transitions.RectangleTransition", "endHeight", Reach::ReadOnlyField},
        {"com.kestrum.graphics.transitions.CircleTransition", "beginRadius", Reach::ReadOnlyField},
        {"com.kestrum.graphics.transitions.BlindsTransition", "numBlinds", Reach::ReadOnlyField},
        {"com.kestrum.graphics.transitions.PixelizeTransition", "endPixelSize", Reach::ReadOnlyField},
        {"com.kestrum.graphics.transitions.BubblesTransition", "numBubbles", Reach::ReadOnlyField},
        // Scenes and layers.
        {"com.kestrum.models.Scene", "colorBackground", Reach::ReadOnlyField},
        {"com.kestrum.models.Scene", "layers", Reach::ReadOnlyField},
        {"com.kestrum.models.Scene", "actors", Reach::ReadOnlyField},
        {"com.kestrum.models.Scene", "regions", Reach::ReadOnlyField},
        {"com.kestrum.models.Scene", "terrainRegions", Reach::ReadOnlyField},
        {"com.kestrum.models.Scene", "wireframes", Reach::ReadOnlyField},
        {"com.kestrum.models.Scene", "animatedTiles", Reach::ReadOnlyField},
        {"com.kestrum.models.Scene", "atlases", Reach::Field},
        {"com.kestrum.models.scene.Layer", "attachedImages", Reach::ReadOnlyField},
        {"com.kestrum.models.background.ImageBackground", "img", Reach::ReadOnlyField},
        {"com.kestrum.models.background.ImageBackground", "frames", Reach::ReadOnlyField},
        {"com.kestrum.models.background.ImageBackground", "durations", Reach::ReadOnlyField},
        {"com.kestrum.models.background.ImageBackground", "drawRepeated", Reach::Method},
        {"com.kestrum.models.background.ScrollingBackground", "sID", Reach::Field},
        {"com.kestrum.models.background.ColorBackground", "isAtlasActive", Reach::Method},
        {"com.kestrum.models.scene.ScrollingBitmap", "image1", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.ScrollingBitmap", "image9", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.ScrollingBitmap", "cacheWidth", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.Tileset", "tiles", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.Tileset", "pixels", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.Tileset", "sheetMap", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.Tileset", "convertPixels", Reach::Method},
        {"com.kestrum.models.scene.Tileset", "isAtlasActive", Reach::Method},
        {"com.kestrum.models.scene.Tile", "durations", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.Tile", "frames", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.Tile", "pixels", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.Tile", "autotileFormat", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.Tile", "autotiles", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.Tile", "autotileMergeSet", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.Tile", "loadAnimationPixels", Reach::Method},
        {"com.kestrum.models.scene.layers.BackgroundLayer", "model", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.layers.BackgroundLayer", "bitmap", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.layers.BackgroundLayer", "bgChild", Reach::ReadOnlyField},
        {"com.kestrum.models.scene.layers.BackgroundLayer", "loadFromImg", Reach::Method},
        {"com.kestrum.models.scene.layers.BackgroundLayer", "setImage", Reach::Method},
        // Actors, regions and masks.
        {"com.kestrum.models.Actor", "shape", Reach::Field},
        {"com.kestrum.models.Actor", "get_shape", Reach::Method},
        {"com.kestrum.models.Actor", "set_shape", Reach::Method},
        {"com.kestrum.models.Actor", "addAnim", Reach::Method},
        {"com.kestrum.models.Actor", "addAnimation", Reach::Method},
        {"com.kestrum.models.Actor", "addCollision", Reach::Method},
        {"com.kestrum.models.Actor", "_mask", Reach::ReadOnlyField},
        {"com.kestrum.models.Actor", "HITBOX", Reach::ReadOnlyField},
        {"com.kestrum.models.Actor", "colMask", Reach::ReadOnlyField},
        {"com.kestrum.models.Actor", "behaviors", Reach::ReadOnlyField},
        {"com.kestrum.models.Actor", "groupsToCollideWith", Reach::ReadOnlyField},
        {"com.kestrum.models.Actor", "animationMap", Reach::ReadOnlyField},
        {"com.kestrum.models.Actor", "attachedImages", Reach::ReadOnlyField},
        {"com.kestrum.models.Actor", "collidedList", Reach::ReadOnlyField},
        {"com.kestrum.models.Actor", "allListeners", Reach::ReadOnlyField},
        {"com.kestrum.models.Actor", "allListenerReferences", Reach::ReadOnlyField},
        {"com.kestrum.models.Actor", "collisions", Reach::ReadOnlyField},
        {"com.kestrum.models.Actor", "simpleCollisions", Reach::ReadOnlyField},
        {"com.kestrum.models.Actor", "lastCollided", Reach::Static},
        {"com.kestrum.models.Actor", "recycledAnimation", Reach::ReadOnlyStatic},
        {"com.kestrum.models.Actor", "resetStatics", Reach::StaticFunction},
        {"com.kestrum.models.Actor", "tweenUnloadForTarget", Reach::StaticFunction},
        {"com.kestrum.models.Region", "justAdded", Reach::ReadOnlyField},
        {"com.kestrum.models.Region", "justRemoved", Reach::ReadOnlyField},
        {"com.kestrum.models.Region", "HITBOX", Reach::ReadOnlyField},
        {"com.kestrum.models.collision.Mask", "collideMask", Reach::Method},
        {"com.kestrum.models.collision.Mask", "collideMasklist", Reach::Method},
        {"com.kestrum.models.collision.Hitbox", "collideHitbox", Reach::Method},
        {"com.kestrum.models.collision.Hitbox", "clone", Reach::Method},
        {"com.kestrum.models.collision.Grid", "collideHitbox", Reach::Method},
    };
    for (const Row& row : rows) {
        // find gives null for a class that was not registered. The assertion ends the test at that
        // point, because the next line dereferences the pointer, and the message names the class
        // alone since none of its members can be checked.
        const rt::ClassInfo* info = registry().find(row.cls);
        ASSERT_TRUE(info) << row.cls;
        // The comparison is for equality, so a row fails not only when the member is missing but
        // also when it allows more than intended, such as a field that can be written although the
        // table says ReadOnlyField. EXPECT lets the loop go on, and one run reports all rows that
        // differ.
        EXPECT_EQ(tovrin::test::memberReach(*info, row.name), row.reach) << describe(row);
    }

    // These classes take constructor arguments by name. Being registered is not enough for that: a
    // class may offer its members and still not be creatable, so canCreate is asked separately.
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
    const Row hidden[] = {{"com.kestrum.models.Actor", "GROUP_OFFSET", Reach::ReadOnlyStatic},
                          {"com.kestrum.models.Region", "UNSET_ID", Reach::ReadOnlyStatic}};
    // Only absence is tested here. The Reach written in these two rows is not compared with
    // anything; the row type is reused for its names and for describe. Both classes were found by
    // the table above, so a null from findStatic really speaks about the member and not about an
    // unregistered class.
    for (const Row& row : hidden) {
        EXPECT_FALSE(registry().find(row.cls)->findStatic(row.name)) << describe(row);
    }
}

// Runs a table of calls through the registry, so that each case covers the lookup by name, the
// conversion of the arguments and the result together. Functions that take lists or return them
// follow after the table, as they need checks of their own.
TEST(ModelByName, StaticOperationsGiveTheirResultsByName)
{
    // Scripts may pass a point as a map with "x" and "y", so the geometry functions are given such
    // maps here and no C++ point type.
    auto point = [](double x, double y) {
        Dynamic p = Dynamic::map();
        p.asMap()->set("x", Dynamic(x));
        p.asMap()->set("y", Dynamic(y));
        return p;
    };
    // Going from (0, 0) to (2, 0), the third point (0, 2) lies to the left. The cross product is 2
    // * 2 - 0 * 0 = 4, which is what "area" is expected to give: twice the triangle's area of 2,
    // and positive for a left turn. So "left" must be true and "rightOn" false for the same three
    // points.
    const std::vector<Dynamic> turnLeft = {point(0, 0), point(2, 0), point(0, 2)};
    struct Case {
        const char* cls;
        const char* name;
        // Stays empty for the cases that name a constant, where nothing is called.
        std::vector<Dynamic> args;
        Dynamic expected;
    };
    // Rounding takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3. With the bounds
    // given as 10 and 0, Mathematics.clamp turns 5 into 10, although 5 lies between them, while
    // Utils.clamp brings 15 down to 10. distanceSquared adds 3 * 3 and 4 * 4 to 25. approach goes
    // from 9 towards 10 by at most 3 and stops at 10 instead of overshooting to 12. A null list is
    // accepted as well: indexOf answers -1 and contains answers false.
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
        {"com.kestrum.utils.PolyDecompBayazit", "area", turnLeft, Dynamic(4.0)},
        {"com.kestrum.utils.PolyDecompBayazit", "left", turnLeft, Dynamic(true)},
        {"com.kestrum.utils.PolyDecompBayazit", "rightOn", turnLeft, Dynamic(false)},
    };
    // The colour cases fix how parts out of range behave. setRGBi keeps the low eight bits, so 256
    // becomes 0, whereas setRGBf limits each part to 0..1 first: 1.5 gives FF, -0.2 gives 00 and
    // 0.5 gives 80. G.toARGB puts the alpha 128 above FF0000, which makes 80FF0000; read as a
    // signed 32-bit integer that is -2130771968. ARGB.BLACK is negative for the same reason.
    for (const Case& c : cases) {
        const rt::StaticInfo* s = registry().find(c.cls)->findStatic(c.name);
        // Guards the s->isFunction() call on the next line; a member that is not registered ends
        // the test with its name.
        ASSERT_TRUE(s) << c.cls << "." << c.name;
        // A constant is read and a function is called, and the registry's own entry decides which,
        // so the table needs no column for it. For ARGB.BLACK and SlideTransition.SLIDE_LEFT the
        // arguments are therefore not used.
        Dynamic got = s->isFunction() ? callStatic(c.cls, c.name, c.args) : registry().getStatic(c.cls, c.name);
        // Both sides are compared as text, which lets one column hold numbers, booleans and
        // strings. The price is that two values of different kinds with the same text count as
        // equal, so a case here does not prove the kind of a result.
        EXPECT_EQ(got.toString(), c.expected.toString()) << c.cls << "." << c.name;
    }

    // The range includes both ends and may run downwards, so 5 to 1 gives five numbers.
    Dynamic frames = callStatic(kUtils, "frames", {Dynamic(5), Dynamic(1)});
    ASSERT_TRUE(frames.isList());
    EXPECT_EQ(frames.toString(), "[5,4,3,2,1]");
    // Counting both ends, this range would have 2000000001 entries. The call must throw a
    // TextError, which a script error can report, before memory is spent on such a list.
    EXPECT_THROW(callStatic(kUtils, "frames", {Dynamic(0), Dynamic(2000000000)}), rt::TextError)
        << "a range no animation has is refused rather than built";

    // The value 1 stands at the front and again in the middle, so the check covers the removal of
    // each occurrence and the step after a removal, where the following element moves into the
    // freed place.
    Dynamic list = Dynamic::list({Dynamic(1), Dynamic(2), Dynamic(1), Dynamic(3)});
    callStatic(kUtils, "removeValueFromArray", {list, Dynamic(1)});
    EXPECT_EQ(list.toString(), "[2,3]") << "the caller's own list changes";
}

// Writing a property by name must go through its setter, not straight into a variable. Each step
// therefore writes a value that the setter treats in a visible way, stored elsewhere or limited,
// so that a plain assignment would fail the check.
TEST(ModelByName, UtilsPropertiesRunTheirSetters)
{
    auto& r = registry();
    // Kept to show that the write below leaves this variable alone: set_time stores 12.5 in
    // Utils::_time, and Utils::time must still hold the old value afterwards.
    const double time = Utils::time;
    r.setStatic(kUtils, "time", Dynamic(12.5));
    EXPECT_EQ(Utils::_time, 12.5) << "written as a property, time runs set_time";
    EXPECT_EQ(Utils::time, time);
    r.setStatic(kUtils, "volume", Dynamic(-0.5));
    EXPECT_EQ(r.getStatic(kUtils, "volume").toFloat(), 0) << "set_volume keeps the volume from going below 0";
    // The value 2 lies above the upper limit, and set_pan is expected to store 1. The result is
    // read from Utils::_pan directly, so the check does not depend on the getter.
    r.setStatic(kUtils, "pan", Dynamic(2));
    EXPECT_EQ(Utils::_pan, 1);
    // Puts time, volume and pan back for the tests that follow; that the volume reads 1 again
    // shows the reset also reaches what set_volume had changed.
    Utils::resetStatics();
    EXPECT_EQ(r.getStatic(kUtils, "volume").toFloat(), 1);
}

// Creates one object of several model classes from a plain argument list, the way a script does.
// The arguments are matched by position alone, so the values are chosen to differ where they could
// be mixed up, and the checks then show where each of them arrived.
TEST(ModelByName, ModelObjectsAreMadeByNameWithTheirArguments)
{
    auto& r = registry();
    // The map is kept in a variable because the check below compares pointers: the actor type must
    // refer to this very map and not to a copy, so that a change to the values is seen on both
    // sides.
    Dynamic values = Dynamic::map();
    std::shared_ptr<rt::Object> made =
        r.createShared("com.kestrum.models.actor.ActorType",
                       std::vector<Dynamic>{Dynamic(7), Dynamic(2), Dynamic("Ball"), Dynamic(3), Dynamic(11), values,
                                            Dynamic(), Dynamic(1), Dynamic(true), Dynamic(false), Dynamic(true)});
    // The registry returns the base type rt::Object. The cast both proves that the name led to the
    // right class and gives access to the members that are compared directly, while groupID and
    // spriteID are read back by name.
    auto* type = dynamic_cast<ActorType*>(made.get());
    ASSERT_TRUE(type);
    EXPECT_EQ(type->ID, 7);
    EXPECT_EQ(type->atlasID, 2);
    EXPECT_EQ(type->name, "Ball");
    EXPECT_EQ(r.getField(*type, "groupID").toInt(), 3);
    EXPECT_EQ(r.getField(*type, "spriteID").toInt(), 11);
    EXPECT_EQ(type->behaviorValues, values.asMap());
    // The three flags after this number are passed as true, false and true, so two neighbours that
    // were swapped would show in the expectations.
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
    // The parent in the third place is null, so this also covers an animation that is made without
    // belonging to a sprite.
    ASSERT_TRUE(dynamic_cast<Animation*>(animation.get()));
    EXPECT_EQ(r.getField(*animation, "animName").toString(), "run");
    // The durations come in as a list of Dynamic values and are read back as a list again; the
    // text form compares length, order and values in one step.
    EXPECT_EQ(r.getField(*animation, "durations").toString(), "[100,200]");
    EXPECT_EQ(r.getField(*animation, "frameWidth").toInt(), 32);
    EXPECT_EQ(r.getField(*animation, "originY").toFloat(), 16);
    EXPECT_TRUE(r.getField(*animation, "looping").toBool());
    // Two frames were asked for, but no graphics are loaded, so the list holds the single
    // placeholder and not one entry per frame.
    EXPECT_EQ(r.getField(*animation, "frames").asList()->size(), 1u);
    // The thirteenth argument is the frame count, here 1 << 30, or 1073741824. The ones before it
    // are mostly null and the last two are left out, so the count is what has to cause the
    // TextError.
    EXPECT_THROW(
        r.create("com.kestrum.models.actor.Animation",
                 std::vector<Dynamic>{Dynamic(1), Dynamic("x"), Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic(),
                                      Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic(), Dynamic(1 << 30)}),
        rt::TextError);

    // The grid is 4 by 2 and a tile is 16 by 8. Using different numbers for each pair makes a
    // swapped width and height visible in the tileHeight check.
    std::unique_ptr<rt::Object> tileset = r.create(
        "com.kestrum.models.scene.Tileset", std::vector<Dynamic>{Dynamic(5), Dynamic(0), Dynamic("tiles"), Dynamic(4),
                                                                 Dynamic(2), Dynamic(16), Dynamic(8), Dynamic(false)});
    ASSERT_TRUE(tileset);
    // Here sID joins the ID 5 and the name "tiles" with a comma.
    EXPECT_EQ(r.getField(*tileset, "sID").toString(), "5,tiles") << "a tileset answers the resource's names";
    EXPECT_EQ(r.getField(*tileset, "tileHeight").toInt(), 8);
    // The 4 by 2 grid does not create tiles on its own; the list exists from the start, so a
    // script gets an empty list and not null.
    EXPECT_TRUE(r.getField(*tileset, "tiles").asList()->empty());

    std::unique_ptr<rt::Object> scene =
        r.create("com.kestrum.models.Scene", std::vector<Dynamic>{Dynamic(3), Dynamic("Level")});
    // The assertion also carries the static_cast further down, which does not check the type
    // again.
    ASSERT_TRUE(dynamic_cast<Scene*>(scene.get()));
    EXPECT_EQ(r.getField(*scene, "name").toString(), "Level");
    EXPECT_TRUE(r.getField(*scene, "layers").isNull()) << "nothing is read before load";
    // The field is a vector of int32_t in C++, so writing it by name has to convert the script's
    // list element by element, keeping the order.
    r.setField(*scene, "atlases", Dynamic::list({Dynamic(1), Dynamic(4)}));
    EXPECT_EQ(static_cast<Scene*>(scene.get())->atlases, (std::vector<int32_t>{1, 4}));
    // createEmpty takes no arguments. The name must then read as an empty string and not as null,
    // so that scripts can use it as text at once.
    std::unique_ptr<rt::Object> empty = r.createEmpty("com.kestrum.models.Scene");
    EXPECT_EQ(r.getField(*empty, "name").toString(), "");
}

// A script can assign an object of one class to a reference of another. Such a write must store
// null, as a pointer to the wrong class would be used as if it were the right one later on.
TEST(ModelByName, ReferencesOfAnotherClassStoreNull)
{
    // The stranger is a valid, live object of a registered class; only its type is wrong for both
    // references, so the type is what the checks depend on.
    auto& r = registry();
    std::shared_ptr<rt::Object> stranger =
        r.createShared("com.kestrum.graphics.Scale", std::vector<Dynamic>{Dynamic(3)});
    r.setStatic("com.kestrum.models.Actor", "lastCollided", Dynamic(stranger.get()));
    EXPECT_TRUE(r.getStatic("com.kestrum.models.Actor", "lastCollided").isNull());

    // defaultFont is shared by the whole program. The shared pointer held here keeps the old font
    // alive while the static is overwritten, and the last line of the test puts it back.
    const std::shared_ptr<BitmapFont> before = Font::defaultFont;
    // The matching class goes first. This proves that the write works at all, so the null after
    // the second write comes from the wrong class and not from a setter that ignores its value.
    std::shared_ptr<rt::Object> font = r.createShared("com.kestrum.graphics.fonts.BitmapFont");
    // Only a raw pointer is handed over, yet defaultFont is a shared pointer that must end up at
    // the same object, which is why the comparison is made on get().
    r.setStatic("com.kestrum.models.Font", "defaultFont", Dynamic(font.get()));
    EXPECT_EQ(Font::defaultFont.get(), font.get());
    r.setStatic("com.kestrum.models.Font", "defaultFont", Dynamic(stranger.get()));
    // The wrong object must clear the reference, not leave the font set just before in place.
    EXPECT_EQ(Font::defaultFont, nullptr);
    Font::defaultFont = before;
}
