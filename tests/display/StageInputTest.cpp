/*
 * Drives a Stage by calling its input methods directly and checks which object each event reaches,
 * in what order listeners run, and what key codes come out. The pointer and key tests share one
 * pattern: listeners append strings to a vector, and the whole sequence is compared at the end, so
 * a missing, extra or reordered event fails the test. The last test turns to output, rendering
 * into an offscreen target, then to the window with a GL callback among the display children, then
 * to a PNG that is read back.
 */
#include "support/gl/HeadlessGl.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Keyboard.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/OpenGLView.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/gl/RenderTarget.h"

#include <SDL2/SDL_keycode.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace kestrum::display;

namespace {
// Draws its rectangle from the local origin and places it through x and y, so local coordinates
// differ from stage ones by exactly the position. The caller hands the result to addChild and
// keeps the raw pointer that returns.
Owned<Sprite> button(double x, double y, double w, double h, const std::string& name)
{
    auto s = makeOwned<Sprite>();
    s->setName(name);
    s->setX(x);
    s->setY(y);
    s->graphics().beginFill(0x000000);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}
} // namespace

TEST(StageInputTest, PointerTargetsTopmostInteractiveObject)
{
    Stage stage(100, 100);
    auto* back = stage.addChild(button(0, 0, 50, 50, "back"));
    auto* front = stage.addChild(button(25, 25, 50, 50, "front"));
    auto* shape = front->addChild(makeOwned<Shape>()); // shapes are not targets: their sprite is
    shape->graphics().beginFill(0xFF0000);
    // In stage coordinates this square spans 65 to 85, since the parent sits at 25. The probe at
    // 70,70 therefore lands on the shape as well as on the sprite's own fill, and must still
    // report the sprite.
    shape->graphics().drawRect(40, 40, 20, 20);
    shape->graphics().endFill();
    EXPECT_EQ(stage.hitTarget(10, 10), back);
    EXPECT_EQ(stage.hitTarget(30, 30), front);
    EXPECT_EQ(stage.hitTarget(70, 70), front);
    EXPECT_EQ(stage.hitTarget(99, 1), &stage);
    front->setMouseEnabled(false);
    EXPECT_EQ(stage.hitTarget(30, 30), back);
    // Hidden before the mouse is enabled again, so the next probe can miss this sprite only
    // because of its visibility.
    front->setVisible(false);
    front->setMouseEnabled(true);
    EXPECT_EQ(stage.hitTarget(30, 30), back);
    front->setVisible(true);

    auto* holder = stage.addChild(makeOwned<Sprite>());
    auto* inner = holder->addChild(button(80, 80, 10, 10, "inner"));
    EXPECT_EQ(stage.hitTarget(85, 85), inner);
    // The holder draws nothing itself; it becomes the target only because the probe hits its
    // child, whose hits now count as the parent's.
    holder->setMouseChildren(false);
    EXPECT_EQ(stage.hitTarget(85, 85), holder);
}

TEST(StageInputTest, MouseEventsBubbleWithCoordinatesAndClick)
{
    Stage stage(100, 100);
    auto* b = stage.addChild(button(10, 10, 30, 30, "b"));
    std::vector<std::string> seen;
    // A press at stage x 15 on a button placed at 10 gives localX 5 and stageX 15.
    b->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        seen.push_back("down " + std::to_string(int(m.localX)) + "," + std::to_string(int(m.stageX)));
    });
    // The extra arguments do not move this listener ahead of the button's: the target's own
    // listeners run before the event bubbles up to the stage.
    stage.addEventListener(
        MouseEvent::MOUSE_DOWN, [&](Event& e) { seen.push_back("stage down"); }, false, 2);
    b->addEventListener(MouseEvent::CLICK, [&](Event&) { seen.push_back("click"); });
    stage.addEventListener(MouseEvent::MOUSE_WHEEL, [&](Event& e) {
        seen.push_back("wheel " + std::to_string(static_cast<MouseEvent&>(e).delta));
    });
    stage.mouseDown(15, 15);
    stage.mouseUp(16, 16);
    stage.mouseDown(15, 15);
    stage.mouseUp(90, 90); // released elsewhere: no click
    // The wheel also moves the recorded pointer to 5,5, which is why stageMouseX is 5 afterwards
    // and the button at 10 sees -5.
    stage.mouseWheel(5, 5, -3);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"down 5,15", "stage down", "click", "down 5,15", "stage down", "wheel -3"}));
    EXPECT_EQ(stage.stageMouseX(), 5);
    EXPECT_NEAR(b->mouseX(), -5, 1e-9);

    std::vector<std::string> hover;
    b->addEventListener(MouseEvent::MOUSE_OVER, [&](Event&) { hover.push_back("over"); });
    b->addEventListener(MouseEvent::MOUSE_OUT, [&](Event&) { hover.push_back("out"); });
    // The pointer was last at 5,5, outside the button, so this move enters it. The second move
    // stays inside and must add no further event.
    stage.mouseMove(20, 20);
    stage.mouseMove(21, 21);
    stage.mouseMove(90, 90);
    EXPECT_EQ(hover, (std::vector<std::string>{"over", "out"}));

    int touches = 0;
    b->addEventListener(TouchEvent::TOUCH_BEGIN, [&](Event& e) {
        EXPECT_EQ(static_cast<TouchEvent&>(e).touchPointID, 3);
        ++touches;
    });
    stage.touchBegin(3, 20, 20);
    EXPECT_EQ(touches, 1);
}

TEST(StageInputTest, KeysGoToFocusThenStage)
{
    Stage stage(10, 10);
    auto* field = stage.addChild(makeOwned<Sprite>());
    std::vector<std::string> seen;
    stage.addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        auto& k = static_cast<KeyboardEvent&>(e);
        seen.push_back("stage " + std::to_string(k.keyCode) + " " + std::to_string(k.charCode) +
                       (k.shiftKey ? " shift" : ""));
    });
    field->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) { seen.push_back("field"); });
    stage.keyDown(Keyboard::fromSdl(SDLK_r), Keyboard::charCodeFromSdl(SDLK_r, true), true);
    // Until here nothing has focus and the key went straight to the stage; from now on the focused
    // sprite hears it first and the stage gets it by bubbling.
    stage.setFocus(field);
    stage.keyDown(Keyboard::fromSdl(SDLK_ESCAPE), 27);
    EXPECT_EQ(seen, (std::vector<std::string>{"stage 82 82 shift", "field", "stage 27 27"}));

    // The code table: letters, digits, function keys, Delete, and keys without a code above 7000.
    EXPECT_EQ(Keyboard::fromSdl(SDLK_a), 65u);
    EXPECT_EQ(Keyboard::fromSdl(SDLK_9), 57u);
    EXPECT_EQ(Keyboard::fromSdl(SDLK_F15), 126u);
    EXPECT_EQ(Keyboard::fromSdl(SDLK_DELETE), 46u);
    EXPECT_EQ(Keyboard::fromSdl(SDLK_KP_5), 101u);
    EXPECT_EQ(Keyboard::fromSdl(SDLK_AC_BACK), 0x4000010Eu);
    // SDLK_EXCLAIM is 33 in SDL, so a plain pass-through of the value would fail here.
    EXPECT_GT(Keyboard::fromSdl(SDLK_EXCLAIM), 7000u);
    EXPECT_EQ(Keyboard::charCodeFromSdl(SDLK_1, true), uint32_t('!'));
    EXPECT_EQ(Keyboard::charCodeFromSdl(SDLK_LEFT, false), 0u);
}

TEST(StageInputTest, CaptureViewAndScreenshot)
{
    auto& context = tovrin::test::headlessGl();
    // Render the stage into a capture target, then let a GL view draw the captured frame back to the window,
    // as a post-processing pass does.
    Stage scene(32, 32, 0x00FF00);
    kestrum::gl::RenderTarget capture;
    ASSERT_TRUE(capture.create(32, 32));
    capture.bind();
    scene.render();
    EXPECT_EQ(capture.readPixels()[0], 0xFF00FF00u);
    // Back to the default framebuffer, because a stage draws into whichever one is bound; the
    // second stage would otherwise land in the capture.
    kestrum::gl::RenderTarget::bindFramebuffer(0);

    Stage stage(32, 32, 0xFF0000);
    int calls = 0;
    auto* view = stage.addChild(makeOwned<OpenGLView>());
    view->setRender([&](const Rectangle& r) {
        ++calls;
        EXPECT_EQ(r.width, 32);
        glEnable(GL_SCISSOR_TEST);
        // GL counts scissor rows from the bottom while the stage counts from the top, so the box
        // starts 32 rows below the top edge of the drawable. Its width of 16 leaves the right half
        // untouched: pixel 0 turns blue and pixel 20 stays red.
        glScissor(0, context.drawableHeight() - 32, 16, 32);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Scissoring is GL state that outlives the callback; left on, it could clip the button
        // drawn next at 28,28.
        glDisable(GL_SCISSOR_TEST);
    });
    auto* after = stage.addChild(button(28, 28, 4, 4, "after")); // drawn after the view, on top
    ASSERT_NE(after, nullptr);
    stage.render();
    const auto pixels = stage.readPixels();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    EXPECT_EQ(pixels[20], 0xFFFF0000u);
    // Index 31 * 32 + 31 is the bottom right pixel, covered by the black button.
    EXPECT_EQ(pixels[31 * 32 + 31], 0xFF000000u);

    const std::string path = (std::filesystem::temp_directory_path() / "display_test_shot.png").string();
    std::string error;
    ASSERT_TRUE(stage.saveScreenshot(path, &error)) << error;
    auto shot = BitmapData::fromFile(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getPixel32(0, 0), 0xFF0000FFu);
    std::filesystem::remove(path);
    // A picture that cannot be written says why.
    const struct {
        const char* path;
        const char* reason;
    } refused[] = {
        {"/nonexistent-dir/shot.png", "cannot write /nonexistent-dir/shot.png: No such file or directory"},
        {"/dev/null/shot.png", "cannot write /dev/null/shot.png: Not a directory"},
    };
    // The same error string is reused, so each failure must replace the text left by the one
    // before.
    for (const auto& c : refused) {
        EXPECT_FALSE(stage.saveScreenshot(c.path, &error));
        EXPECT_EQ(error, c.reason);
    }
}
