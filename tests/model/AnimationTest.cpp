/*
 * Builds a small game around a PNG sheet of coloured cells and checks how its animations are read,
 * cut into frames, timed and released. The fixture puts the game files, the sheets and the image
 * scale in place first, because reading a sprite whose atlas is active loads its sheet in the same
 * step. The tests then fetch sprites by ID through Data and look straight at their frames, shapes
 * and timers. Config, Engine and the shared list of animations are static state, so a test that
 * changes a setting can affect those that follow.
 */
#include "kestrum/engine/Engine.h"
#include "kestrum/models/Config.h"
#include "kestrum/models/Data.h"
#include "kestrum/models/actor/ActorType.h"
#include "kestrum/models/actor/Sprite.h"
#include "model/ModelFixture.h"
#include "physics/shapes/RbCircleShape.h"
#include "physics/shapes/RbPolygonShape.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "support/LogCapture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

using namespace kestrum;
using tovrin::test::GameFileTexts;
using tovrin::test::LogCapture;
using tovrin::test::ModelTest;

namespace {

// A 2x sheet of 4 x 2 cells of 64 pixels, each cell filled with its own colour.
constexpr int kCell = 64;
// Column and row each get a colour channel of their own, so a cut from the wrong cell is told by
// its colour: cell (3, 1) has 120 and 90, which gives 0xFF785A11. Each product must stay below 256
// or it would spill into the next channel; columns to 6 and rows to 2 are possible.
uint32_t cellColour(int cx, int cy)
{
    return 0xFF000000u | static_cast<uint32_t>(cx * 40) << 16 | static_cast<uint32_t>(cy * 90) << 8 | 0x11u;
}

std::string sheetPng()
{
    std::vector<uint32_t> pixels(4 * kCell * 2 * kCell);
    for (int y = 0; y < 2 * kCell; ++y) {
        for (int x = 0; x < 4 * kCell; ++x) {
            // Pixels lie row by row over the whole sheet, 256 to a row. Pixel (130, 70) is at 70 *
            // 256 + 130 = 18050 and belongs to cell (2, 1).
            pixels[static_cast<size_t>(y * 4 * kCell + x)] = cellColour(x / kCell, y / kCell);
        }
    }
    std::vector<uint8_t> png = display::PngCodec::encode(pixels.data(), 4 * kCell, 2 * kCell);
    // The string is built from a range and so keeps its full length; zero bytes inside the PNG do
    // not end it.
    return std::string(png.begin(), png.end());
}

// Atlas 0 is active in all scenes and atlas 1 is not, so sprites 26 and 27 try to load their
// images when read, while 28 waits. A cell of "run" is 128 / 4 = 32 wide and 64 / 2 = 32 high,
// which at scale 2 is the 64 pixels of a sheet cell; its six frames leave the last two cells
// unused.
GameFileTexts spriteGame()
{
    GameFileTexts t;
    t.game = R"({"$type": "ZrbGame", "atlases": [{"id": 0, "members": [25, 26, 27], "allScenes": true},
                                                 {"id": 1, "members": [28], "allScenes": false}]})";
    t.resources = R"([
        {"$type": "ZrbActorType", "id": 25, "atlasID": 0, "name": "Hero", "sprite": 26, "eventSnippetID": -1},
        {"$type": "ZrbSprite", "id": 26, "atlasID": 0, "name": "Hero", "defaultAnimation": 0, "animations": [
            {"id": 0, "name": "run", "width": 128, "height": 64, "across": 4, "down": 2, "numFrames": 6,
             "durations": [25, 40, 109, 9, -15], "loop": true, "sync": true, "originX": 16, "originY": 8,
             "shapes": [
                {"id": 0, "density": 2, "friction": 0.3, "restitution": 0.1, "groupID": 5,
                 "shape": {"$type": "ZrbCircle", "position": {"x": 0, "y": 0}, "radius": 8}},
                {"id": 1, "sensor": true, "groupID": 6, "shape": {"$type": "ZrbPolygon", "points": [
                    {"x": 4, "y": 2}, {"x": 20, "y": 2}, {"x": 20, "y": 30}, {"x": 4, "y": 30}]}},
                {"id": 2, "shape": {"$type": "ZrbPolygon", "points": [
                    {"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 10, "y": 10}]}}]},
            {"id": 1, "name": "still", "width": 32, "height": 32, "across": 1, "down": 1, "numFrames": 1,
             "loop": true}]},
        {"$type": "ZrbSprite", "id": 27, "atlasID": 0, "name": "Ghost", "defaultAnimation": 0, "animations": [
            {"id": 0, "name": "idle", "width": 96, "height": 32, "across": 5, "down": 1, "numFrames": 2}]},
        {"$type": "ZrbSprite", "id": 28, "atlasID": 1, "name": "Later", "defaultAnimation": 0, "animations": [
            {"id": 0, "name": "idle", "width": 128, "height": 64, "across": 4, "down": 2, "numFrames": 6}]}
    ])";
    return t;
}

class AnimationTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Config::disposeImages = false;
        GameFileTexts game = spriteGame();
        useGame(&game);
        // Both must be set before the first sprite is read: the base chooses the image folder, and
        // the scale turns a cell of 32 into a cut of 64 pixels.
        Engine::IMG_BASE = "2x";
        Engine::SCALE = 2;
        const std::string png = sheetPng();
        // The file name joins the sprite's ID and the animation's. Sprite 27 gets no sheet here,
        // which the test of the missing image depends on.
        root->addFile("assets/graphics/2x/sprite-26-0.png", png);
        root->addFile("assets/graphics/2x/sprite-28-0.png", png);
    }

    // Gives null for an ID that is missing or belongs to another kind of resource. The first call
    // for an ID also reads it, with any loading that brings, so a log capture meant to see those
    // traces has to exist before it.
    std::shared_ptr<Sprite> sprite(int id) { return std::dynamic_pointer_cast<Sprite>(Data::get().resources.get(id)); }
};

} // namespace

// Destroyed among the statics when a process ends (see AnAnimationHeldUntilTheProcessEndsLeavesTheListSafely).
namespace {
// Stays empty in the test process; just the forked child fills it.
std::unique_ptr<kestrum::Animation> heldUntilExit;
}

TEST_F(AnimationTest, FramesAreCutFromTheSheetAtTheConfiguredScale)
{
    auto hero = sprite(26);
    ASSERT_TRUE(hero);
    Animation& run = *hero->animations.at(0);
    EXPECT_TRUE(run.graphicsLoaded); // its atlas is active
    // Sizes stay in unscaled units, 128 / 4 = 32, though the cut frames below are 64 pixels wide.
    EXPECT_EQ(run.frameWidth, 32);
    EXPECT_EQ(hero->width(), 32);
    EXPECT_EQ(hero->height(), 32);
    ASSERT_EQ(run.frames.size(), 6u);
    // Frames run along a row before going down: frame 3 is cell (3, 0) and frame 4 is cell (0, 1).
    // Checking two opposite corners catches a cut shifted by even one pixel, as it would take in a
    // neighbour's colour.
    for (int i = 0; i < 6; ++i) {
        const auto& frame = *run.frames[static_cast<size_t>(i)];
        ASSERT_EQ(frame.width(), 64) << i;
        ASSERT_EQ(frame.height(), 64) << i;
        EXPECT_EQ(frame.getPixel32(0, 0), cellColour(i % 4, i / 4)) << i;
        EXPECT_EQ(frame.getPixel32(63, 63), cellColour(i % 4, i / 4)) << i;
    }
    // Each duration is rounded down to tens, negative ones away from zero: 109 gives 100, 9 gives
    // 0 and -15 gives -20. The list keeps its five entries although there are six frames.
    EXPECT_EQ(run.durations, (std::vector<int32_t>{20, 40, 100, 0, -20}));
    EXPECT_DOUBLE_EQ(run.originX, 16);
    EXPECT_EQ(run.parent, hero.get());
    EXPECT_EQ(sprite(27)->animations.at(0)->frameWidth, 19); // 96 / 5
}

TEST_F(AnimationTest, ShapesForBothKindsOfCollision)
{
    Animation& run = *sprite(26)->animations.at(0);
    ASSERT_EQ(run.physicsShapes.size(), 3u);
    const FixtureTemplate& circle = run.physicsShapes.at(0);
    auto* shape = dynamic_cast<const physics::RbCircleShape*>(circle.def.shape);
    ASSERT_TRUE(shape);
    // The definition holds a plain pointer to the shape its template owns, so the two must stay
    // together; a definition pointing elsewhere could outlive its shape.
    EXPECT_EQ(circle.def.shape, circle.shape.get());
    // A radius of 8 pixels becomes 0.8, ten pixels to a physics unit. The centre below comes out
    // equal on both axes although the origin is (16, 8), so the origin plays no part in it.
    EXPECT_DOUBLE_EQ(shape->m_radius, 0.8);
    EXPECT_DOUBLE_EQ(shape->m_p.x, -0.8);
    EXPECT_DOUBLE_EQ(shape->m_p.y, -0.8);
    EXPECT_DOUBLE_EQ(circle.def.density, 2);
    EXPECT_FLOAT_EQ(circle.def.friction, 0.3);
    EXPECT_EQ(circle.def.groupID, 5);
    EXPECT_TRUE(run.physicsShapes.at(1).def.isSensor);
    EXPECT_TRUE(dynamic_cast<const physics::RbPolygonShape*>(run.physicsShapes.at(2).def.shape));

    // Only the four-point polygon gives a box mask, at its first point.
    ASSERT_EQ(run.simpleShapes.size(), 1u);
    // The map is keyed by the shape's ID, here 1, and not by its place. The size is the spread of
    // the points, 20 - 4 = 16 by 30 - 2 = 28, and the sensor flag makes the box not solid.
    const Hitbox& box = run.simpleShapes.at(1);
    EXPECT_EQ(box.get_width(), 16);
    EXPECT_EQ(box.get_height(), 28);
    EXPECT_EQ(box.get_x(), 4);
    EXPECT_EQ(box.get_y(), 2);
    EXPECT_FALSE(box.solid);
    EXPECT_EQ(box.groupID, 6);
}

TEST_F(AnimationTest, AMissingImageIsTracedAndTheGameGoesOn)
{
    // The trace is written while the sprite is being read, so the capture must come before the
    // lookup.
    LogCapture log;
    auto ghost = sprite(27);
    EXPECT_TRUE(log.contains("Animation - Missing image: assets/graphics/2x/sprite-27-0.png"));
    Animation& idle = *ghost->animations.at(0);
    EXPECT_FALSE(idle.graphicsLoaded);
    // A failed load still leaves one entry for each frame, all of them the shared placeholder, so
    // code that indexes by frame number stays within range.
    ASSERT_EQ(idle.frames.size(), 2u);
    EXPECT_EQ(idle.frames[0], Animation::UNLOADED());
    EXPECT_EQ(idle.frames[1], Animation::UNLOADED());
    // Once the sheet is there, the next load finds it.
    root->addFile("assets/graphics/2x/sprite-27-0.png", sheetPng());
    // The animation is still marked as not loaded, so this call tries again. Two frames of 38 by
    // 64 pixels fit the 256 by 128 sheet.
    idle.loadGraphics();
    EXPECT_TRUE(idle.graphicsLoaded);
}

TEST_F(AnimationTest, DamagedFrameCountsAndGridsAreRefusedAndTheRestLoads)
{
    GameFileTexts t = spriteGame();
    // Animation 0 is sound but for a duration and a box beyond the integer range; 1 to 3 have counts their grid
    // cannot hold; 4 and 5 have grids larger than the sheet (5 would cut 65535 frames of 64 MB each).
    t.resources = R"([{"$type": "ZrbSprite", "id": 26, "atlasID": 0, "name": "Hero", "animations": [
        {"id": 0, "name": "run", "width": 128, "height": 64, "across": 4, "down": 2, "numFrames": 6,
         "durations": [-2147483648, 15], "shapes": [{"id": 0, "shape": {"$type": "ZrbPolygon", "points": [
            {"x": -1e30, "y": 0}, {"x": 1e30, "y": 0}, {"x": 1e30, "y": 8}, {"x": -1e30, "y": 8}]}}]},
        {"id": 1, "name": "over", "width": 128, "height": 64, "across": 4, "down": 2, "numFrames": 9},
        {"id": 2, "name": "negative", "width": 128, "height": 64, "across": 4, "down": 2, "numFrames": -3},
        {"id": 3, "name": "huge", "width": 128, "height": 64, "across": 1, "down": 1, "numFrames": 16790784},
        {"id": 4, "name": "wide", "width": 128000, "height": 64, "across": 4, "down": 2, "numFrames": 8},
        {"id": 5, "name": "many", "width": 134215680, "height": 2048, "across": 65535, "down": 1,
         "numFrames": 65535}]}])";
    useGame(&t);
    // The settings are made again after the change of game, before anything is read from it.
    Config::disposeImages = false;
    Engine::IMG_BASE = "2x";
    Engine::SCALE = 2;
    // All six animations get a file, so those left without graphics below were refused for their
    // numbers and not for a missing image.
    for (int id = 0; id <= 5; ++id) {
        root->addFile("assets/graphics/2x/sprite-26-" + std::to_string(id) + ".png", sheetPng());
    }
    LogCapture log;
    auto hero = sprite(26);
    ASSERT_TRUE(hero);
    // The odd durations do not cost the animation its graphics. Rounding -2147483648 down to tens
    // gives -2147483650, two below the range, which wraps to 2147483646; 15 gives 10.
    EXPECT_TRUE(hero->animations.at(0)->graphicsLoaded);
    EXPECT_EQ(hero->animations.at(0)->frames.size(), 6u);
    // Floored to tens with the wrap of 32-bit integers.
    EXPECT_EQ(hero->animations.at(0)->durations, (std::vector<int32_t>{2147483646, 10}));
    // The box is limited to the integer range and does not wrap: its left edge at -1e30 becomes
    // the smallest integer and its width of 2e30 the largest, while the height of 8 is untouched.
    const Hitbox& box = hero->animations.at(0)->simpleShapes.at(0);
    EXPECT_EQ(box.get_x(), INT32_MIN);
    EXPECT_EQ(box.get_width(), INT32_MAX);
    EXPECT_EQ(box.get_height(), 8);
    // The counts 9 of 8 cells, -3, and 16790784 of 1 cell are turned down while reading, so no
    // animation exists under these IDs and no frame list of that size is made.
    for (int id = 1; id <= 3; ++id) {
        EXPECT_FALSE(hero->animations.contains(id)) << id;
    }
    EXPECT_TRUE(log.contains("SpriteReader - Animation 1 of sprite Hero has 9 frames in a grid of 4 x 2; skipped."));
    EXPECT_TRUE(log.contains("SpriteReader - Animation 3 of sprite Hero has 16790784 frames in a grid of 1 x 1; "
                             "skipped."));
    // These two pass the reader, since 8 frames fit a grid of 4 x 2 and 65535 a grid of 65535 x 1.
    // They are stopped later, when the frame size is held against the sheet: 128000 * 2 / 4 =
    // 64000 pixels is wider than its 256.
    for (int id = 4; id <= 5; ++id) {
        const Animation& bad = *hero->animations.at(id);
        EXPECT_FALSE(bad.graphicsLoaded) << id;
        // The size has to be settled first, because front() on an empty vector is undefined.
        ASSERT_EQ(bad.frames.size(), static_cast<size_t>(bad.frameCount)) << id;
        EXPECT_EQ(bad.frames.front(), Animation::UNLOADED()) << id;
    }
    EXPECT_TRUE(log.contains("Animation - 8 frames of 64000 x 64 do not fit the 256 x 128 sheet "
                             "assets/graphics/2x/sprite-26-4.png; left unloaded."));
}

TEST_F(AnimationTest, PolygonsNoBodyCanTakeAreSkippedAndTheOtherShapesKept)
{
    GameFileTexts t = spriteGame();
    t.resources = R"([{"$type": "ZrbSprite", "id": 26, "atlasID": 0, "name": "Hero", "animations": [
        {"id": 0, "name": "run", "width": 32, "height": 32, "across": 1, "down": 1, "numFrames": 1, "shapes": [
            {"id": 0, "shape": {"$type": "ZrbPolygon", "points": [{"x": 4, "y": 4}]}},
            {"id": 1, "shape": {"$type": "ZrbPolygon", "points": []}},
            {"id": 2, "shape": {"$type": "ZrbPolygon", "points": [
                {"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 10, "y": 0}, {"x": 10, "y": 10}]}},
            {"id": 3, "shape": {"$type": "ZrbPolygon", "points": [{"x": 0, "y": 0}, {"x": 10, "y": 0},
                                                                  {"x": 10, "y": 10}]}}]}]}])";
    useGame(&t);
    LogCapture log;
    auto hero = sprite(26);
    ASSERT_TRUE(hero);
    const Animation& run = *hero->animations.at(0);
    // A skipped shape costs neither its animation nor its neighbours: of one point, no points, a
    // repeated (10, 0) and a triangle, just the triangle stays, still under its own ID 3.
    ASSERT_EQ(run.physicsShapes.size(), 1u);
    EXPECT_TRUE(run.physicsShapes.contains(3));
    for (const char* id : {"0", "1", "2"}) {
        EXPECT_TRUE(log.contains(std::string("SpriteReader - Shape ") + id +
                                 " is a polygon with fewer than 2 points or a repeated point; skipped."))
            << id;
    }
}

TEST_F(AnimationTest, LoadingFollowsTheAtlas)
{
    auto later = sprite(28);
    Animation& idle = *later->animations.at(0);
    EXPECT_FALSE(idle.graphicsLoaded);
    EXPECT_EQ(idle.frames[0], Animation::UNLOADED());
    Data::get().loadAtlas(1);
    EXPECT_TRUE(idle.graphicsLoaded);
    // This copy of the pointer keeps the frame alive after the animation has let it go, so that
    // its disposal can be looked at.
    auto frame = idle.frames[0];
    Data::get().unloadAtlas(1);
    EXPECT_FALSE(idle.graphicsLoaded);
    EXPECT_TRUE(frame->disposed());
    EXPECT_EQ(idle.frames[5], Animation::UNLOADED());

    // The actor type forwards to its sprite; a reload cuts new frames.
    auto hero = std::dynamic_pointer_cast<ActorType>(Data::get().resources.get(25));
    Animation& run = *sprite(26)->animations.at(0);
    // Holding the old frame also keeps its address from being used again, so the unequal pointers
    // below do prove that a new frame was cut.
    auto before = run.frames[0];
    hero->reloadGraphics(-1);
    EXPECT_TRUE(run.graphicsLoaded);
    EXPECT_NE(run.frames[0], before);
    EXPECT_TRUE(before->disposed());
    sprite(26)->reloadGraphics(0);
    EXPECT_TRUE(run.graphicsLoaded);
    EXPECT_TRUE(run.checkImageReadable());
}

TEST_F(AnimationTest, AnActorTypeForwardsOnlyToASprite)
{
    // A damaged sprite ID naming an actor type, here the type itself, gives it nothing to forward to.
    auto loop = std::make_shared<ActorType>(99, 0, "Loop", 3, 99, std::make_shared<rt::DynamicStringMap>(),
                                            physics::RbBodyDef{}, 0, false, false, false);
    // The type now finds itself when it looks up its sprite. A forward that did not check the kind
    // would call itself without end, so the three calls below pass by returning.
    Data::get().resources.set(99, loop);
    loop->loadGraphics();
    loop->reloadGraphics(-1);
    loop->unloadGraphics();

    // Pointed at the hero's type instead, it leaves that type's sprite alone.
    loop->spriteID = 25;
    Animation& run = *sprite(26)->animations.at(0);
    // Asserted first, since graphics that were not loaded to begin with would make the check after
    // the unload meaningless.
    ASSERT_TRUE(run.graphicsLoaded);
    loop->unloadGraphics();
    EXPECT_TRUE(run.graphicsLoaded);
}

TEST_F(AnimationTest, TheSharedFrameTimer)
{
    auto hero = sprite(26);
    // The looping six-frame run joined the shared list; the one-frame still did not.
    EXPECT_EQ(
        std::count(Animation::allAnimations.begin(), Animation::allAnimations.end(), hero->animations.at(0).get()), 1);
    EXPECT_EQ(
        std::count(Animation::allAnimations.begin(), Animation::allAnimations.end(), hero->animations.at(1).get()), 0);

    // The expected steps follow from frames of 100 and steps of 10. At step 10 the timer stands at
    // 100, which is not yet enough; step 11 makes it 110, turns the frame and leaves 10. Ten more
    // steps reach 110 again, hence 21 and 31. Without looping the last index, 2, is held and
    // nothing changes at step 31.
    struct Case {
        bool looping;
        std::vector<int> changeSteps; // steps after which the index changed
        std::vector<int> indexes;     // the index after each change
    };
    const Case cases[] = {{true, {11, 21, 31}, {1, 2, 0}}, {false, {11, 21}, {1, 2}}};
    for (const Case& c : cases) {
        Animation a(0, "t", hero.get(), {}, {}, c.looping, true, 96, 32, 0, 0, {100, 100, 100}, 3, 3, 1);
        std::vector<int> steps, indexes;
        for (int step = 1; step <= 35; ++step) {
            const int previous = a.sharedFrameIndex;
            a.update(10);
            if (a.sharedFrameIndex != previous) {
                steps.push_back(step);
                indexes.push_back(a.sharedFrameIndex);
                EXPECT_DOUBLE_EQ(a.sharedTimer, 10);
            }
        }
        EXPECT_EQ(steps, c.changeSteps) << c.looping;
        EXPECT_EQ(indexes, c.indexes) << c.looping;
    }
    // A huge step passes one frame only; a missing duration lasts one step.
    Animation big(0, "b", hero.get(), {}, {}, true, false, 96, 32, 0, 0, {100}, 3, 3, 1);
    // There is one duration for three frames. The step of 1000 could cover many frames but moves
    // the index just from 0 to 1, and frame 1, which has no duration, gives way at the next step.
    big.update(1000);
    EXPECT_EQ(big.sharedFrameIndex, 1);
    big.update(10);
    EXPECT_EQ(big.sharedFrameIndex, 2);

    // Without a sprite as parent the animation has a single frame despite the count of 3 it was
    // given, and it stays out of the shared list even though it loops.
    Animation placeholder(0, "p", nullptr, {}, {}, true, true, 96, 32, 0, 0, {}, 3, 3, 1);
    EXPECT_EQ(placeholder.frames.size(), 1u);
    EXPECT_EQ(std::count(Animation::allAnimations.begin(), Animation::allAnimations.end(), &placeholder), 0);
    // An animation leaves the shared list when it goes.
    const size_t count = Animation::allAnimations.size();
    {
        // With a parent, looping and three frames it joins the list on construction. The list
        // holds plain pointers, so the destructor has to take this one out or a later pass would
        // reach a dead object.
        Animation temporary(0, "x", hero.get(), {}, {}, true, true, 96, 32, 0, 0, {}, 3, 3, 1);
        EXPECT_EQ(Animation::allAnimations.size(), count + 1);
    }
    EXPECT_EQ(Animation::allAnimations.size(), count);
}

#include "kestrum/models/Config.h"
#include "support/gl/HeadlessGl.h"

// An animation still held when the process ends goes with the statics, in an order no one chooses (the game
// model is such a holder). It takes itself out of the shared list then, which must still be there; under the
// sanitizers a list already destroyed shows as a use after free and a failed child.
TEST_F(AnimationTest, AnAnimationHeldUntilTheProcessEndsLeavesTheListSafely)
{
    // The sprite is read before the fork, so the child inherits it and has just the animation left
    // to build.
    auto hero = sprite(26);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        heldUntilExit = std::make_unique<Animation>(0, "kept", hero.get(), std::map<int32_t, Hitbox>{},
                                                    std::map<int32_t, FixtureTemplate>{}, true, true, 96, 32, 0, 0,
                                                    std::vector<int32_t>{100, 100, 100}, 3, 3, 1);
        // std::exit runs the destructors of statics, which is the point of the test; _exit would
        // skip them. It also keeps the child from returning into the test runner and running the
        // remaining tests a second time.
        std::exit(0); // the statics go, the held animation with them
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit code means something only if the child ended by itself, so a child killed by a
    // signal fails at the first half.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(AnimationTest, DroppedImagesAreReportedUnlessTheSpriteKeepsThem)
{
    tovrin::test::headlessGl();
    // This must be set before sprite 26 is first read, since its atlas is active and the read
    // itself loads the frames and drops their pixels.
    Config::disposeImages = true;
    auto hero = sprite(26);
    Animation& run = *hero->animations.at(0);
    EXPECT_FALSE(run.frames[0]->readable());
    LogCapture log;
    // The message names the actor type, whose ID is one below its sprite's, once it has been read; the message
    // itself reads nothing.
    EXPECT_FALSE(run.checkImageReadable());
    // Actor type 25 has not been read yet, so the message has "null" for its name. The exists()
    // check after it shows that producing the message did not read the type either.
    EXPECT_TRUE(log.contains("Can't get actor image with disposeImages enabled: null"));
    EXPECT_FALSE(Data::get().resources.exists(25));
    Data::get().resources.get(25);
    EXPECT_FALSE(run.checkImageReadable());
    EXPECT_TRUE(log.contains("Can't get actor image with disposeImages enabled: Hero"));
    // Dropped frames are replaced, not disposed, when unloading.
    run.unloadGraphics();
    EXPECT_EQ(run.frames[0], Animation::UNLOADED());

    // The sprite's own flag outweighs the global setting, which is still on. It is set before
    // loading, so that the frames made next keep their pixels.
    hero->readableImages = true;
    run.loadGraphics();
    EXPECT_TRUE(run.checkImageReadable());
    // The setting is static and would otherwise stay on for tests that run later in the same
    // process.
    Config::disposeImages = false;
}
