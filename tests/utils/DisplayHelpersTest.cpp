/*
 * Checks the display helpers of Utils, the camera and scratch statics, and the colour matrix
 * filters against small sprite trees and bitmaps built inside each test. The trees grow through
 * addSprite, which hands ownership to the parent and keeps a raw pointer, so tests that remove
 * children watch lifetimes through an object handle instead. The image test points the shared
 * store directory at a temporary folder and puts the previous one back at its end, because that
 * directory is state other tests would see.
 */
#include "kestrum/utils/ColorMatrix.h"
#include "kestrum/utils/Utils.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/TextError.h"
#include "platform/store/SharedObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace kestrum;
using display::DisplayObject;
using display::DisplayObjectContainer;
using display::makeOwned;
using display::Sprite;

namespace {

// Names a new sprite and moves it into the parent, which then owns it. The returned pointer must
// not be used once the parent has released the child.
Sprite* addSprite(DisplayObjectContainer& parent, const std::string& name)
{
    auto child = makeOwned<Sprite>();
    child->setName(name);
    return parent.addChild(std::move(child));
}

} // namespace

TEST(DisplayHelpersTest, ApplyToAllChildrenVisitsDescendantsBeforeTheirParent)
{
    Sprite a;
    Sprite* b = addSprite(a, "B");
    addSprite(*b, "C");
    addSprite(a, "D");
    std::vector<std::string> order;
    // The walk goes down before it visits: C is under B, so it comes first, then B, then D. The
    // starting sprite a is not handed to the function.
    Utils::applyToAllChildren(a, [&](DisplayObject& o) { order.push_back(o.name()); });
    EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "D"}));

    Sprite empty;
    int calls = 0;
    Utils::applyToAllChildren(empty, [&](DisplayObject&) { ++calls; });
    EXPECT_EQ(calls, 0);

    // A function that removes children ends the walk instead of reading past the end.
    Utils::applyToAllChildren(a, [&](DisplayObject& o) {
        // The counter still holds 0 from the empty walk, so C makes it 1 and B makes it 2.
        // Removing the children at B means D is not visited.
        ++calls;
        if (o.name() == "B") {
            a.removeChildren();
        }
    });
    EXPECT_EQ(calls, 2);

    // A function that takes away the container of the object it was given: that container, which it is
    // handed next, lives until the walk ends.
    Sprite root;
    Sprite* inner = addSprite(root, "inner");
    addSprite(*inner, "leaf");
    // The raw pointer cannot tell whether the sprite still exists. The handle can, as it tests
    // false once the object is gone.
    rt::ObjectHandle innerHandle = inner->handle();
    order.clear();
    Utils::applyToAllChildren(root, [&](DisplayObject& o) {
        order.push_back(o.name());
        if (o.name() == "leaf") {
            root.removeChildren();
        }
    });
    EXPECT_EQ(order, (std::vector<std::string>{"leaf", "inner"}));
    EXPECT_EQ(root.numChildren(), 0);
    EXPECT_FALSE(innerHandle) << "freed once the walk is over";
}

TEST(DisplayHelpersTest, RemoveAllChildrenEmptiesNestedContainers)
{
    Sprite root;
    Sprite* inner = addSprite(root, "inner");
    addSprite(*inner, "leaf");
    addSprite(root, "other");
    rt::ObjectHandle innerHandle = inner->handle();
    Utils::removeAllChildren(root);
    EXPECT_EQ(root.numChildren(), 0);
    EXPECT_FALSE(innerHandle) << "removed children are released";
    Utils::removeAllChildren(root); // already empty
    EXPECT_EQ(root.numChildren(), 0);
}

TEST(DisplayHelpersTest, DemouseTurnsOffContainersThatHaveChildren)
{
    Sprite outer;
    Sprite* inner = addSprite(outer, "inner");
    Utils::demouse(outer);
    EXPECT_FALSE(outer.mouseChildren());
    EXPECT_FALSE(outer.mouseEnabled());
    EXPECT_TRUE(inner->mouseChildren()) << "an empty container is left alone";
    EXPECT_TRUE(inner->mouseEnabled());
}

TEST(DisplayHelpersTest, AnchorPointIsMinusTheContentCorner)
{
    Sprite s;
    s.graphics().beginFill(0xFF0000);
    s.graphics().drawRect(-5, -8, 10, 16);
    s.graphics().endFill();
    s.setX(100);
    display::Point anchor = Utils::getAnchorPoint(s);
    // The rectangle starts at (-5, -8), so the anchor is (5, 8). The sprite's own x of 100 does
    // not enter the result, which is in the sprite's local coordinates.
    EXPECT_DOUBLE_EQ(anchor.x, 5);
    EXPECT_DOUBLE_EQ(anchor.y, 8);
}

TEST(DisplayHelpersTest, ImagesRoundTripThroughPngFiles)
{
    namespace fs = std::filesystem;
    // Pictures are saved below the game's data folder.
    const fs::path keptData = store::SharedObject::directory();
    store::SharedObject::setDirectory(fs::path(testing::TempDir()) / "utils_data");
    fs::path path = store::SharedObject::directory() / "utils_image.png";
    display::BitmapData surface(3, 2, true, 0x00000000);
    surface.setPixel32(1, 1, 0xFF336699);
    Utils::saveImage(surface, "utils_image.png");
    auto loaded = Utils::loadBitmapData(path.string());
    ASSERT_EQ(loaded->width(), 3);
    EXPECT_EQ(loaded->getPixel32(1, 1), 0xFF336699u);

    // Calling get() on the future waits for the load, so the checks below see a finished bitmap.
    auto bitmap = Utils::getConfigBitmap(path.string()).get();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_FALSE(bitmap->smoothing());
    EXPECT_EQ(bitmap->pixelSnapping(), display::PixelSnapping::Auto);
    fs::remove(path);

    EXPECT_THROW(Utils::loadBitmapData("no/such/image.png"), rt::TextError);
    auto failed = Utils::getConfigBitmap("no/such/image.png");
    EXPECT_THROW(failed.get(), rt::TextError) << "a failed load fails the future";
    EXPECT_THROW(Utils::saveImage(surface, "no/such/folder/out.png"), rt::TextError);
    store::SharedObject::setDirectory(keptData);
}

TEST(DisplayHelpersTest, CameraAndScratchStateReset)
{
    Utils::setCamera(3, 4);
    EXPECT_EQ(Utils::camera, display::Point(3, 4));
    Utils::resetCamera();
    EXPECT_EQ(Utils::camera, display::Point(0, 0));
    // With one argument the second coordinate is 0, not the 4 set earlier.
    Utils::setCamera(5);
    EXPECT_EQ(Utils::camera, display::Point(5, 0));
    Utils::point = {7, 7};
    Utils::rect = {1, 2, 3, 4};
    Utils::resetStatics();
    EXPECT_EQ(Utils::camera, display::Point(0, 0));
    EXPECT_EQ(Utils::point, display::Point(0, 0));
    EXPECT_EQ(Utils::rect, display::Rectangle());
}

TEST(DisplayHelpersTest, FiltersShareTheMatrixArray)
{
    ColorMatrix m;
    auto first = m.getFilter();
    auto identity = first->values();
    EXPECT_EQ(std::vector<double>(identity.begin(), identity.end()),
              (std::vector<double>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
    m.adjustBrightness(0.5);
    auto second = m.getFilter();
    // Entry 4 is the offset at the end of the first row of five, and 0.5 * 255 gives 127.5. The
    // first filter changes without being fetched again, so a caller that needs a fixed matrix
    // cannot rely on an older filter.
    EXPECT_EQ(first->values()[4], 127.5) << "the first filter sees the refilled array";
    EXPECT_EQ(second->values()[4], 127.5);
    EXPECT_EQ(m.matrix->size(), 20u);
}
