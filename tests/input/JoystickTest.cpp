/*
 * Drives on-screen joysticks with simulated finger and mouse events and checks the direction,
 * distance, alpha, visibility and images that result. The fixture cases use fake images that have
 * a size and a position but draw nothing, so expected values can be worked out by hand. The
 * display case at the end writes real PNG files and looks at the bitmaps on a root sprite.
 * Joysticks, the image factory and the current engine are reached through static state, so
 * joysticks have to be dropped while the things their images refer to still exist.
 */
#include "input/InputTestHost.h"

#include "kestrum/input/Input.h"
#include "kestrum/input/Joystick.h"

#include <gtest/gtest.h>

#include <cmath>

using kestrum::Input;
using kestrum::Joystick;

namespace {

// Stand-in pictures: ring 100 wide, knob 40 wide, so the knob's radius is 30 and it travels 20.
struct FakeImage : kestrum::JoystickImage {
    // Counts itself in on construction and out on destruction, so the referenced counter tells how
    // many images exist. The counter has to outlive the image.
    FakeImage(double w, double h, int& live) : w(w), h(h), live(live) { ++live; }
    ~FakeImage() override { --live; }
    double width() const override { return w; }
    double height() const override { return h; }
    double x() const override { return px; }
    double y() const override { return py; }
    void setPosition(double x, double y) override { px = x, py = y; }
    void setAlpha(double a) override { alpha = a; }
    void setVisible(bool v) override { visible = v; }
    double w, h, px = 0, py = 0, alpha = 1;
    bool visible = true;
    int& live;
};

class JoystickTest : public tovrin::test::InputFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the joystick code runs inside
        // its lifetime.
        InputFixture::SetUp();
        Joystick::resetStatics();
        Joystick::setImageFactory([this](const std::string& file) -> std::unique_ptr<kestrum::JoystickImage> {
            files.push_back(file);
            // The size is picked from the file name: a name containing "outer" gives a 100 by 100
            // ring, and other names give a 40 by 40 knob.
            const bool ring = file.find("outer") != std::string::npos;
            return std::make_unique<FakeImage>(ring ? 100 : 40, ring ? 100 : 40, live);
        });
    }
    void TearDown() override
    {
        // Joysticks left over from the test go first, because their fake images still count down
        // this fixture's counter. The factory is replaced next, since its lambda holds a pointer
        // to the fixture.
        Joystick::resetStatics();
        Joystick::setImageFactory({});
        InputFixture::TearDown();
    }
    // The cast is unchecked: joystick n must exist and its image must come from the fake factory.
    // Fetch it again after replacing a joystick, because the old reference dies with the old
    // image.
    static FakeImage& ring(int n) { return static_cast<FakeImage&>(*Joystick::get(n)->outerImage); }
    static FakeImage& knob(int n) { return static_cast<FakeImage&>(*Joystick::get(n)->innerImage); }
    // Sends the same finger id, 1, for down, motion and up, so the three read as one continuous
    // touch.
    static void touch(uint32_t type, double x, double y) { finger(type, 1, x, y); }

    std::vector<std::string> files;
    int live = 0;
};

TEST_F(JoystickTest, FixedJoystickTakesTouchesInsideItsRing)
{
    Joystick::addJoystick(0, 200, 300);
    // The last argument selects the state: 0.5 applies at rest and 0.9 while pressed, as the
    // checks before, during and after the touch show.
    Joystick::setJoystickAlpha(0, true, 0.5, true);
    Joystick::setJoystickAlpha(0, true, 0.9, false);
    EXPECT_EQ(files, (std::vector<std::string>{"assets/data/outer-joystick.png", "assets/data/inner-joystick.png"}));
    // Images are placed by their top left corner: centre 200 minus half the ring's width, 50,
    // gives 150.
    EXPECT_EQ(ring(0).px, 150);
    EXPECT_EQ(Joystick::getJoystickRadius(0), 30);        // the knob's radius by default
    EXPECT_EQ(Joystick::getJoystickRadius(0, false), 50); // the ring's

    // 260 is 60 away from the centre, beyond the ring's radius of 50.
    touch(SDL_FINGERDOWN, 260, 300); // outside the ring
    EXPECT_FALSE(Joystick::isJoystickPressed(0));
    EXPECT_EQ(ring(0).alpha, 0.5);

    touch(SDL_FINGERDOWN, 215, 300);
    EXPECT_TRUE(Joystick::isJoystickPressed(0));
    EXPECT_EQ(ring(0).alpha, 0.9);
    // The distance is a fraction of the knob's travel: 15 from the centre out of 20 gives 0.75.
    // The knob's left edge is then 215 minus its half width of 20.
    EXPECT_NEAR(Joystick::getJoystickDisDir(0), 0.75, 1e-4);
    EXPECT_NEAR(knob(0).px, 215 - 20, 1e-3);

    // The finger is 700 away, yet the joystick stays pressed and the knob stops at 200 + 20 = 220,
    // so its left edge is at 200.
    touch(SDL_FINGERMOTION, 900, 300); // far outside: clamped at the limit
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(0), 1);
    EXPECT_NEAR(knob(0).px, 220 - 20, 1e-9);

    // Letting go far outside the ring still ends the press and returns the knob to the centre,
    // with its left edge at 200 - 20 = 180.
    touch(SDL_FINGERUP, 900, 300);
    EXPECT_FALSE(Joystick::isJoystickPressed(0));
    EXPECT_EQ(Joystick::getJoystickDisDir(0), 0);
    EXPECT_EQ(ring(0).alpha, 0.5);
    EXPECT_EQ(knob(0).px, 180);
}

TEST_F(JoystickTest, DirectionsInDegrees)
{
    Joystick::addJoystick(0, 200, 300);
    struct Case {
        double x, y, degrees;
    };
    // Angles grow clockwise on screen because y points down: a touch 20 below the centre gives 90.
    // A touch straight to the right reads 360, not 0.
    const Case cases[] = {{220, 300, 360}, {200, 320, 90}, {180, 300, 180}, {200, 280, 270}};
    for (const Case& c : cases) {
        touch(SDL_FINGERDOWN, c.x, c.y);
        EXPECT_NEAR(Joystick::getJoystickDisDir(0, false), c.degrees, 1e-6) << c.x << "," << c.y;
        touch(SDL_FINGERUP, c.x, c.y);
    }
    // No finger is down here, so the direction read back is the configured resting one rather than
    // that of the last touch.
    Joystick::setDefaultDirection(0, 45);
    EXPECT_EQ(Joystick::getJoystickDisDir(0, false), 45);
}

TEST_F(JoystickTest, ImagesFollowTheAssetScale)
{
    // The suffix is not always the scale itself: a scale of 3 picks the @4x files.
    const std::pair<double, const char*> cases[] = {{1.5, "@1.5x.png"}, {2, "@2x.png"}, {3, "@4x.png"}, {4, "@4x.png"}};
    for (const auto& [scale, suffix] : cases) {
        // Forgets the names from the previous scale, so that front() is the ring file requested in
        // this round.
        files.clear();
        Input::setScreenTransform({.assetScale = scale});
        Joystick::addJoystick(0, 10, 10);
        EXPECT_EQ(files.front(), std::string("assets/data/outer-joystick") + suffix);
        // The getter answers in unscaled units while the stored centre is in scaled pixels: at
        // scale 1.5 it gives 10 for a stored 15.
        EXPECT_EQ(Joystick::getJoystickCenter(0), 10);
        EXPECT_EQ(Joystick::get(0)->center.x, 10 * scale);
    }
}

TEST_F(JoystickTest, ShowWherePressedJumpsToThePressInsideItsRegion)
{
    // The four numbers after the mode are the touch region's x, y, width and height. The property
    // getter counts them from 1, so 2 is the y of 400 and 3 is the width of 640.
    Joystick::addJoystick(1, 100, 100, Joystick::showWherePressed, 0, 400, 640, 320, true);
    EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(1, 2), 400);
    EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(1, 3), 640);
    EXPECT_FALSE(ring(1).visible);

    // x 700 lies past the region's right edge at 640, although y 500 is inside its 400 to 720
    // span.
    touch(SDL_FINGERDOWN, 700, 500); // outside the region
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
    touch(SDL_FINGERDOWN, 300, 500);
    EXPECT_TRUE(Joystick::isJoystickPressed(1));
    EXPECT_TRUE(ring(1).visible);
    EXPECT_NEAR(Joystick::getJoystickCenter(1), 300, 1e-3);
    EXPECT_NEAR(Joystick::getJoystickCenter(1, false), 500, 1e-3);
    touch(SDL_FINGERUP, 300, 500);
    EXPECT_FALSE(ring(1).visible);
    EXPECT_NEAR(Joystick::getJoystickCenter(1), 300, 1e-3); // re-derived from where the ring went

    // A fixed joystick made to hide stays hidden while held.
    Joystick::addJoystick(2, 1000, 200, Joystick::fixedCenter, 0, 0, 0, 0, true);
    touch(SDL_FINGERDOWN, 1000, 200);
    EXPECT_TRUE(Joystick::isJoystickPressed(2));
    EXPECT_FALSE(ring(2).visible);
    EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(2, 1), 0);
}

TEST_F(JoystickTest, ReplacingOrRemovingEndsTheOldJoystick)
{
    Joystick::addJoystick(0, 200, 300);
    Joystick::addJoystick(0, 600, 300);
    EXPECT_EQ(Joystick::getJoystickCenter(0), 600);
    // Four images were created and two destroyed. A count of 4 would mean that the replaced
    // joystick was still holding its pair.
    EXPECT_EQ(live, 2); // the replaced joystick's images left the screen
    touch(SDL_FINGERDOWN, 600, 300);
    EXPECT_TRUE(Joystick::isJoystickPressed(0));
    Joystick::removeJoystick(0);
    EXPECT_EQ(live, 0);
    touch(SDL_FINGERUP, 600, 300); // nobody listens any more
    EXPECT_FALSE(Joystick::isJoystickPressed(0));
    EXPECT_EQ(Joystick::getJoystickDisDir(0), 0);
}

TEST_F(JoystickTest, MouseDrivesItWithoutATouchDevice)
{
    // Cleared before the joystick is added, so it never exists alongside a touch device.
    host.touch = false;
    Joystick::addJoystick(0, 200, 300);
    touch(SDL_FINGERDOWN, 200, 300); // touches are not listened to now
    EXPECT_FALSE(Joystick::isJoystickPressed(0));
    mouseButton(SDL_BUTTON_LEFT, true, 210, 300);
    EXPECT_TRUE(Joystick::isJoystickPressed(0));
    // A mouse press is recorded under touch id 0.
    EXPECT_EQ(Joystick::get(0)->joystickTouchID, 0);
    // The pointer is 30 below the centre, past the travel of 20, so the distance stops at 1 while
    // the direction is still 90.
    mouseMove(200, 330);
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(0), 1);
    EXPECT_NEAR(Joystick::getJoystickDisDir(0, false), 90, 1e-6);
    mouseButton(SDL_BUTTON_LEFT, false, 200, 330);
    EXPECT_FALSE(Joystick::isJoystickPressed(0));
}

TEST_F(JoystickTest, MissingImagesAndUnknownNumbersAreHarmless)
{
    // With the fake factory gone, this joystick ends up without images, so there is no picture to
    // take a size from and the radius is set by hand.
    Joystick::setImageFactory({});
    Joystick::addJoystick(0, 200, 300);
    EXPECT_EQ(Joystick::get(0)->outerImage, nullptr);
    Joystick::setJoystickRadius(0, true, 40);
    touch(SDL_FINGERDOWN, 210, 300);
    EXPECT_TRUE(Joystick::isJoystickPressed(0));
    // Rules out an infinity or NaN, which a division by a zero travel would produce.
    EXPECT_TRUE(std::isfinite(Joystick::getJoystickDisDir(0)));

    // Number 9 was never added: setters and removal must do nothing, and getters answer 0 or
    // false.
    Joystick::removeJoystick(9);
    Joystick::setJoystickCenter(9, 1, 1);
    EXPECT_EQ(Joystick::getJoystickDisDir(9), 0);
    EXPECT_FALSE(Joystick::isJoystickPressed(9));
    EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(9, 1), 0);
}

} // namespace

#include "kestrum/engine/Engine.h"
#include "kestrum/input/BitmapJoystickImage.h"
#include "platform/app/Assets.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Sprite.h"
#include "support/TestPaths.h"

#include <filesystem>
#include <fstream>

namespace {

// Writes an opaque white square. The stream is a temporary, so the file is flushed and closed by
// the end of the statement, before anything loads it.
void writePng(const std::filesystem::path& path, int size)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(size * size), 0xFFFFFFFFu);
    auto bytes = kestrum::display::PngCodec::encode(pixels.data(), size, size);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The default images: the asset files as bitmaps on the engine's root sprite, gone again with the joystick.
TEST(JoystickDisplayTest, DrawsItsImagesOnTheRootSprite)
{
    const auto folder = tovrin::test::buildDir() / "joystick-assets";
    std::filesystem::create_directories(folder / "assets/data");
    // The @2x names match the asset scale of 2 set below.
    writePng(folder / "assets/data/outer-joystick@2x.png", 64);
    writePng(folder / "assets/data/inner-joystick@2x.png", 24);
    const std::string previousRoot = kestrum::app::Assets::defaultRootPath;
    kestrum::app::Assets::defaultRootPath = folder.string() + "/";

    kestrum::Engine engine;
    kestrum::display::Sprite root;
    engine.root = &root;
    // The previous engine pointer and asset root are kept so that later tests get them back. The
    // local engine must not stay reachable once this test returns.
    kestrum::Engine* previous = kestrum::Engine::engine;
    kestrum::Engine::engine = &engine;
    Input::resetStatics();
    Input::setScreenTransform({.assetScale = 2});
    Joystick::resetStatics();

    Joystick::addJoystick(0, 50, 40);
    ASSERT_EQ(root.numChildren(), 2);
    auto* ring = static_cast<kestrum::BitmapJoystickImage*>(Joystick::get(0)->outerImage.get());
    // The centre 50, 40 becomes 100, 80 in scaled pixels, and half of the 64 pixel ring is taken
    // off to get the corner 68, 48.
    EXPECT_EQ(ring->bitmap()->x(), 100 - 32);
    EXPECT_EQ(ring->bitmap()->y(), 80 - 32);
    EXPECT_EQ(Joystick::getJoystickRadius(0, false), 16); // 32 scaled pixels at scale 2
    // Fits half the ring minus half the knob, brought back to unscaled units: (32 - 12) / 2 = 10.
    EXPECT_EQ(Joystick::getJoystickRadius(0, true), 10);
    Joystick::setJoystickAlpha(0, false, 0.25);
    EXPECT_EQ(static_cast<kestrum::BitmapJoystickImage*>(Joystick::get(0)->innerImage.get())->bitmap()->alpha(), 0.25);

    // A name with no file drops the old knob from the root sprite and leaves a null image, while
    // the ring stays.
    Joystick::setJoystickImage(0, false, "no-such-image");
    EXPECT_EQ(Joystick::get(0)->innerImage, nullptr);
    EXPECT_EQ(root.numChildren(), 1);
    Joystick::removeJoystick(0);
    EXPECT_EQ(root.numChildren(), 0);

    // Static joystick state is cleared while the local engine is still the current one, and the
    // pointer is put back afterwards.
    Joystick::resetStatics();
    Input::setScreenTransform({});
    kestrum::Engine::engine = previous;
    kestrum::app::Assets::defaultRootPath = previousRoot;
    std::filesystem::remove_all(folder);
}

} // namespace
