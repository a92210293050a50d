// Images on screen: an image drawn into, filtered and shown; attaching to actors, the HUD and layers with their
// lists; taking images off and moving them between owners; order, tweens and the colour filters.
#include "media/MediaFixture.h"

#include "kestrum/behavior/Script.h"
#include "kestrum/graphics/BitmapWrapper.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/scene/Layer.h"
#include "kestrum/utils/Utils.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/tween/Tweens.h"
#include "support/LogCapture.h"

#include <algorithm>

using kestrum::BitmapWrapper;
using kestrum::Engine;
using kestrum::Script;
using kestrum::display::BitmapData;
using kestrum::display::ColorMatrixFilter;

namespace tovrin::test {

namespace {

// Puts an image into a bitmap and that into a wrapper, the form the attach calls take. The caller
// owns the result until it is moved into an attach call, which hands back a plain pointer for
// further use.
kestrum::display::Owned<BitmapWrapper> wrap(const Script::Image& image)
{
    return kestrum::display::makeOwned<BitmapWrapper>(kestrum::display::makeOwned<kestrum::display::Bitmap>(image));
}

kestrum::display::Owned<BitmapWrapper> square(uint32_t argb = 0xFFFFFFFF, int side = 4)
{
    return wrap(std::make_shared<BitmapData>(side, side, true, argb));
}

// Counts entries by address, so an image listed twice counts as 2. That is how the tests below
// tell owners that list an image once from those that list it at each attach.
template <class List> long count(const List& list, const void* item)
{
    return std::count_if(list.begin(), list.end(), [item](const auto* p) { return p == item; });
}

// Moves the shared tween clock by hand, so results do not depend on real time. The clock outlives
// a single test, hence the step from its current time and not from zero. The whole span is covered
// in one update.
void advanceTweens(double seconds)
{
    auto& tweens = kestrum::tween::Tweens::shared();
    tweens.setTime(tweens.time() + seconds);
    tweens.update();
}

// The cast is to a reference, so a filter of another kind throws instead of giving a null to read
// from. The twenty values are four rows of five, for red, green, blue and alpha; the fifth in a
// row is a constant added to the channel.
std::array<double, 20> values(const Script::Filter& filter)
{
    return dynamic_cast<ColorMatrixFilter&>(*filter).values();
}

// Each channel takes itself once and nothing else, which puts the ones at indexes 0, 6, 12 and 18.
// A filter with this matrix leaves a picture unchanged.
const std::array<double, 20> kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

} // namespace

// Follows one image from its pixels to the rendered stage, and keeps apart two kinds of filtering:
// filterImage rewrites the pixels, setFilterForImage changes how the wrapper is drawn.
TEST_F(MediaFixture, AnImageDrawnIntoFilteredAndShownOnTheHud)
{
    start();
    Script::Image image = Script::newImage(6, 4);
    Script::fillImage(image, 0x643200);
    Script::imageSetPixel(image, 5, 3, 0xFFFFFF);
    // The expected 75 is half the sum of (100, 50, 0). A plain average would give 50, and the
    // weights of the saturation filter tested further down about 57, so the value tells the
    // formulas apart.
    Script::filterImage(image, Script::createGrayscaleFilter());
    EXPECT_EQ(image->getPixel32(0, 0), 0xFF4B4B4Bu) << "(100, 50, 0) in grey is (75, 75, 75)";
    BitmapWrapper* shown = Script::attachImageToHUD(wrap(image), 10, 20);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->parent(), engine->hudLayer);
    const auto pixels = render();
    // The 6 x 4 image at (10, 20) covers columns 10 to 15 and rows 20 to 23. So (15, 23) shows its
    // last pixel, (5, 3), while columns 9 and 16 lie just outside and must be black.
    EXPECT_EQ(at(pixels, 10, 20), 0xFF4B4B4Bu);
    EXPECT_EQ(at(pixels, 15, 23), 0xFFFFFFFFu) << "the pixel drawn in before the filter stays white";
    EXPECT_EQ(at(pixels, 9, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(at(pixels, 16, 20) & 0xFFFFFF, 0u);

    // A display filter on the shown image changes the picture, not the pixels.
    Script::setFilterForImage(shown, Script::createNegativeFilter());
    // The negative of 75 is 255 - 75 = 180, or 0xB4. The next check reads the image itself, which
    // still holds 0x4B.
    EXPECT_EQ(at(render(), 10, 20), 0xFFB4B4B4u);
    EXPECT_EQ(image->getPixel32(0, 0), 0xFF4B4B4Bu);
    Script::clearFiltersForImage(shown);
    EXPECT_EQ(at(render(), 10, 20), 0xFF4B4B4Bu);
}

TEST_F(MediaFixture, ImagesOnActorsMeasureFromThePictureAndAreListedEachTime)
{
    start();
    // The box's origin is its centre, 16 pixels in from each edge. An image measured from the
    // origin would have its corner at (56, 46), so the (40, 30) expected below shows that the
    // picture's corner is the reference.
    kestrum::Actor* box = makeBox(40, 30);
    BitmapWrapper* image = Script::attachImageToActor(square(), box, 0, 0);
    ASSERT_TRUE(image);
    const auto corner = image->localToGlobal({0, 0});
    EXPECT_NEAR(corner.x, 40, 1e-9) << "the top-left corner of the picture, not its centre";
    EXPECT_NEAR(corner.y, 30, 1e-9);
    EXPECT_EQ(box->getChildIndex(image), box->numChildren() - 1) << "in front of the actor's picture";

    EXPECT_EQ(Script::attachImageToActor(image, box, 2, 3), image);
    EXPECT_EQ(count(box->attachedImages, image), 2) << "no duplicate check for actors";
    EXPECT_NEAR(image->localToGlobal({0, 0}).x, 42, 1e-9);
    BitmapWrapper* behind = Script::attachImageToActor(square(), box, 0, 0, Script::BACK);
    EXPECT_EQ(box->getChildIndex(behind), 0);
    // Positions that are not BACK put the image in front, including 7, which is no special value.
    // Each pass adds one more child, so the topmost index is worked out anew.
    for (int position : {0, 1, 7}) {
        BitmapWrapper* front = Script::attachImageToActor(square(), box, 0, 0, position);
        EXPECT_EQ(box->getChildIndex(front), box->numChildren() - 1) << position;
    }

    // Taken off, the image is out of the list (every entry) and no longer measures from the actor.
    kestrum::display::Owned<BitmapWrapper> taken = Script::removeImage(image);
    // removeImage hands ownership back to the test. The plain pointer stays valid through the
    // checks below because this local keeps the image alive.
    ASSERT_EQ(taken.get(), image);
    EXPECT_EQ(count(box->attachedImages, image), 0);
    EXPECT_EQ(image->parent(), nullptr);
    // The anchor points at a shared zero point and no longer at the actor. The actor is destroyed
    // further down while the image lives on, so a leftover link would dangle.
    EXPECT_EQ(image->cacheParentAnchor, &kestrum::Utils::zero);
    EXPECT_EQ(Script::getOrderForImage(image), -1);

    // Handed to a layer and the actor gone, the image lives on with the layer.
    auto* layer = dynamic_cast<kestrum::Layer*>(engine->getLayerById(1));
    ASSERT_TRUE(layer);
    Script::attachImageToLayer(std::move(taken), layer, 5, 5);
    // The handle is taken while the image still exists and turns null when the object is
    // destroyed, so it can be asked afterwards where the plain pointer could not. Destruction
    // waits for freeRemovedActors; removeActor by itself comes first.
    kestrum::rt::ObjectHandle onBox = behind->handle();
    engine->removeActor(box);
    engine->freeRemovedActors();
    EXPECT_EQ(onBox.get(), nullptr) << "images on an actor go with it";
    EXPECT_EQ(image->parent(), layer);
    EXPECT_NEAR(image->localToGlobal({0, 0}).x, 5, 1e-9);
}

TEST_F(MediaFixture, LayersListAnImageOnceAndTheHudEveryTime)
{
    start();
    auto* layer = dynamic_cast<kestrum::Layer*>(engine->getLayerById(1));
    ASSERT_TRUE(layer);
    BitmapWrapper* image = Script::attachImageToLayer(square(), layer, 1, 2);
    // The second attach to the same layer adds no entry but still applies the new position and
    // order, as the checks on index 0 and x 3 show.
    Script::attachImageToLayer(image, layer, 3, 4, Script::BACK);
    EXPECT_EQ(count(layer->attachedImages, image), 1);
    EXPECT_EQ(layer->getChildIndex(image), 0) << "the back of a layer is its bottom";
    EXPECT_DOUBLE_EQ(image->imgX, 3);

    kestrum::Layer* hud = engine->hudLayer;
    Script::attachImageToHUD(image, 0, 0);
    EXPECT_EQ(count(layer->attachedImages, image), 0) << "moved over from the layer";
    Script::attachImageToHUD(image, 0, 0);
    EXPECT_EQ(count(hud->attachedImages, image), 2);
    EXPECT_EQ(image->parent(), hud);

    // An image that is not on screen belongs to whoever made it: it cannot be taken by pointer.
    auto loose = square();
    LogCapture log;
    EXPECT_EQ(Script::attachImageToHUD(loose.get(), 0, 0), nullptr);
    EXPECT_TRUE(log.contains("the image is not on screen"));
    EXPECT_EQ(Script::attachImageToLayer(square(), nullptr, 0, 0), nullptr);
    EXPECT_EQ(Script::attachImageToActor(square(), nullptr, 0, 0), nullptr);
    EXPECT_EQ(Script::removeImage(nullptr), nullptr);
}

TEST_F(MediaFixture, OrderOperationsStayWithinTheParentsChildren)
{
    start();
    kestrum::Layer* hud = engine->hudLayer;
    // The HUD may already have children, so positions are counted from here: the first new image
    // gets index "before" and the second "before + 1", the top.
    const int before = hud->numChildren();
    BitmapWrapper* a = Script::attachImageToHUD(square(), 0, 0);
    BitmapWrapper* b = Script::attachImageToHUD(square(), 0, 0);
    const int top = before + 1;
    EXPECT_EQ(Script::getOrderForImage(b), top);
    Script::bringImageForward(b);
    EXPECT_EQ(Script::getOrderForImage(b), top) << "the topmost stays";
    Script::bringImageBack(b);
    EXPECT_EQ(Script::getOrderForImage(b), top - 1);
    Script::bringImageToBack(a);
    EXPECT_EQ(Script::getOrderForImage(a), 0);
    Script::bringImageBack(a);
    EXPECT_EQ(Script::getOrderForImage(a), 0) << "the bottom one stays";
    Script::bringImagetoFront(a);
    EXPECT_EQ(Script::getOrderForImage(a), top);
    // Valid orders run from 0 to the topmost index. The three values lie below, just above and far
    // above that range, and each leaves the image where it was.
    for (int order : {-1, top + 1, 1000}) {
        Script::setOrderForImage(a, order);
        EXPECT_EQ(Script::getOrderForImage(a), top) << order;
    }
    Script::setOrderForImage(a, 1);
    EXPECT_EQ(Script::getOrderForImage(a), 1);
    EXPECT_EQ(Script::getOrderForImage(nullptr), -1);
    Script::bringImagetoFront(nullptr);
}

TEST_F(MediaFixture, TweensMoveSpinFadeAndGrowImages)
{
    start();
    BitmapWrapper* image = Script::attachImageToHUD(square(), 0, 0);
    // From (0, 0) to (20, 10) in one second, so half a second gives (10, 5).
    Script::moveImageTo(image, 20, 10, 1.0);
    advanceTweens(0.5);
    EXPECT_NEAR(image->imgX, 10, 1e-9);
    EXPECT_NEAR(image->x(), 10, 1e-9) << "the display position follows at every step";
    // A second move by an amount starts from where the first one got and takes its place.
    Script::moveImageBy(image, 10, 0, 1.0);
    // The second move runs from (10, 5) to (20, 5). Had the first one gone on as well, y would
    // have reached 10 by now, so the 5 shows that it was replaced.
    advanceTweens(1.0);
    EXPECT_NEAR(image->imgX, 20, 1e-9);
    EXPECT_NEAR(image->imgY, 5, 1e-9);
    EXPECT_NEAR(image->x(), 20, 1e-9);

    Script::spinImageTo(image, 90, 2.0);
    Script::fadeImageTo(image, 0.5, 1.0);
    Script::growImageTo(image, 2.0, 3.0, 1.0);
    // One step serves all three tweens. The fade and the growth last a second and are finished,
    // while the two-second spin is halfway to 90, at 45.
    advanceTweens(1.0);
    EXPECT_NEAR(image->rotation(), 45, 1e-9);
    EXPECT_NEAR(image->alpha(), 0.5, 1e-9);
    EXPECT_NEAR(image->scaleX(), 2.0, 1e-9);
    EXPECT_NEAR(image->scaleY(), 3.0, 1e-9);
    // The turn starts from the current 45 and ends at 55. The unfinished spin to 90 must stop for
    // it, or it would reach its own end in the same second.
    Script::spinImageBy(image, 10, 1.0);
    advanceTweens(1.0);
    EXPECT_NEAR(image->rotation(), 55, 1e-9);

    // The origin is set by shifting the bitmap inside its wrapper by (-2, -2), so the wrapper's
    // own position becomes the point the image turns and grows around.
    Script::setOriginForImage(image, 2, 2);
    EXPECT_NEAR(image->img->x(), -2, 1e-9);
    Script::setXForImage(image, 7);
    EXPECT_DOUBLE_EQ(image->imgX, 7);
    Script::moveImageTo(nullptr, 1, 1);
    Script::fadeImageTo(nullptr, 0);
}

// This test does without start(), since filters work on matrices and pixels and need no running
// engine.
TEST_F(MediaFixture, FiltersHoldTheirMatricesAndImagesTakeTheLastOne)
{
    EXPECT_EQ(values(Script::createBrightnessFilter(0)), kIdentity);
    EXPECT_EQ(values(Script::createSaturationFilter(100)), kIdentity);
    EXPECT_EQ(values(Script::createTintFilter(0xFF0000, 0)), kIdentity);
    // The strength is a percentage of the full range of 255, added as the row's constant: 100
    // gives 255 at index 4 (red) and -50 gives -127.5 at index 14 (blue).
    EXPECT_DOUBLE_EQ(values(Script::createBrightnessFilter(100))[4], 255);
    EXPECT_DOUBLE_EQ(values(Script::createBrightnessFilter(-50))[14], -127.5);
    EXPECT_DOUBLE_EQ(values(Script::createSepiaFilter())[4], 30);
    EXPECT_DOUBLE_EQ(values(Script::createNegativeFilter())[0], -1);
    const auto grey = values(Script::createSaturationFilter(0));
    EXPECT_NEAR(grey[0], 0.212671, 1e-9);
    EXPECT_NEAR(grey[6], 0.71516, 1e-9);

    Script::Image image = std::make_shared<BitmapData>(1, 1, true, 0xFF102030);
    Script::filterImage(image, Script::createHueFilter(0));
    EXPECT_EQ(image->getPixel32(0, 0), 0xFF102030u) << "no turn of the hue keeps the colour";
    Script::filterImage(nullptr, Script::createHueFilter(0));
    Script::filterImage(image, nullptr);

    auto wrapper = wrap(image);
    Script::setFilterForImage(wrapper.get(), Script::createSepiaFilter());
    Script::Filter second = Script::createNegativeFilter();
    // Setting a filter replaces the one set before. The list therefore has one entry, and it is
    // the second filter by address, not a sepia and negative chain.
    Script::setFilterForImage(wrapper.get(), second);
    ASSERT_EQ(wrapper->img->filters().size(), 1u) << "the wrapper's own filters and then the new one";
    EXPECT_EQ(wrapper->img->filters()[0], second);
    Script::clearFiltersForImage(wrapper.get());
    EXPECT_TRUE(wrapper->img->filters().empty());
}

} // namespace tovrin::test
