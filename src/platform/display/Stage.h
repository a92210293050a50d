// The root of the display list: the window's drawing area, its frame, focus and resize events, and the
// dispatch of mouse, touch and keyboard input to the objects under the pointer or in focus.
// Lifetime: owned by the application shell; it owns the display list below it. Rendering needs the GL context
// that is current (the stage uses that context's render device).
#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/gl/RenderDevice.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrum::display {

enum class StageDisplayState { FullScreenInteractive = 1, Normal = 2, FullScreen = 3 };
enum class StageAlign { Top = 0, TopLeft = 6 };
enum class StageScaleMode { ExactFit = 0, NoBorder = 1, NoScale = 2, ShowAll = 3 };
enum class MouseButton { Left, Middle, Right };

class Stage : public DisplayObjectContainer {
public:
    /// A stage of width x height pixels with the background colour 0xRRGGBB.
    Stage(int width, int height, uint32_t color = 0xFFFFFF);
    ~Stage() override;

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    /// Changes the stage size (pixels) and sends "resize" when it changed.
    void setSize(int width, int height);
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { color_ = rgb & 0xFFFFFF; }

    StageDisplayState displayState() const { return displayState_; }
    void setDisplayState(StageDisplayState state) { displayState_ = state; }
    StageAlign align() const { return align_; }
    void setAlign(StageAlign align) { align_ = align; }
    StageScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(StageScaleMode mode) { scaleMode_ = mode; }
    /// The size of the screen that full screen fills (pixels): what the screen source says at the moment of
    /// asking, as the window may have moved to another screen or the screen changed its resolution since the
    /// start; the size set when there is no source or it knows none.
    unsigned fullScreenWidth() const { return fullScreenSize().first; }
    unsigned fullScreenHeight() const { return fullScreenSize().second; }
    void setFullScreenSize(unsigned width, unsigned height)
    {
        fullScreenWidth_ = width;
        fullScreenHeight_ = height;
    }
    using ScreenSizeSource = std::function<std::optional<std::pair<unsigned, unsigned>>()>;
    void setFullScreenSizeSource(ScreenSizeSource source) { screenSizeSource_ = std::move(source); }
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps) { frameRate_ = fps; }

    /// Sends "enterFrame" to every listener of it in the process (call once per frame, before render).
    void enterFrame();
    /// Sends "exitFrame" likewise.
    void exitFrame();
    /// Tells the stage the window gained or lost focus: sends "activate" or "deactivate" on a change.
    void setActive(bool active);
    bool active() const { return active_; }

    /// Draws the display list into the framebuffer bound at the moment (the window unless someone bound a
    /// capture target), clearing it to the stage colour first. Needs a current GL context.
    void render();
    /// Has the next `render` draw `root`, a child of the stage, as a picture of `width` x `height` in its own
    /// space: its own scale and place on the stage left out, as in a window of the game's size. Whoever bound
    /// that frame's target (of the device's stage grid, when one is set) asks it; the render takes it, so a
    /// frame nobody asked it for is drawn as the stage shows it.
    void drawNextFrameUnscaled(const DisplayObject& root, int width, int height);
    /// Draw calls and quads of the last render.
    const gl::FrameStats& frameStats() const { return stats_; }

    /// Reads the window's pixels (straight 0xAARRGGBB, top row first) after a render and before the swap.
    std::vector<uint32_t> readPixels() const;
    /// Writes the window's pixels, as shown (opaque), as a PNG file (whole or not at all); call it before the swap.
    [[nodiscard]] bool saveScreenshot(const std::string& path, std::string* error = nullptr) const;

    // Input from the window, in stage pixels.
    void mouseMove(double x, double y);
    void mouseDown(double x, double y, MouseButton button = MouseButton::Left);
    void mouseUp(double x, double y, MouseButton button = MouseButton::Left);
    /// `delta` in lines, positive away from the user.
    void mouseWheel(double x, double y, int delta);
    void touchBegin(int id, double x, double y);
    void touchMove(int id, double x, double y);
    void touchEnd(int id, double x, double y);
    /// A key in the kit's codes, with the typed character (0 for none).
    void keyDown(uint32_t keyCode, uint32_t charCode, bool shift = false, bool ctrl = false, bool alt = false);
    void keyUp(uint32_t keyCode, uint32_t charCode, bool shift = false, bool ctrl = false, bool alt = false);

    double stageMouseX() const { return mouseX_; }
    double stageMouseY() const { return mouseY_; }
    /// The object keyboard events go to (null: the stage itself).
    DisplayObject* focus() const;
    void setFocus(DisplayObject* object);

    /// The object a pointer event at a stage point goes to: the top-most interactive object hit, or the stage.
    DisplayObject* hitTarget(double x, double y);

private:
    std::pair<unsigned, unsigned> fullScreenSize() const;
    void dispatchMouse(const char* type, double x, double y, int delta = 0);
    void dispatchTouch(const char* type, int id, double x, double y);
    void dispatchKey(const char* type, uint32_t keyCode, uint32_t charCode, bool shift, bool ctrl, bool alt);

    int width_;
    int height_;
    uint32_t color_;
    StageDisplayState displayState_ = StageDisplayState::Normal;
    StageAlign align_ = StageAlign::TopLeft;
    StageScaleMode scaleMode_ = StageScaleMode::NoScale;
    unsigned fullScreenWidth_ = 0;
    unsigned fullScreenHeight_ = 0;
    ScreenSizeSource screenSizeSource_;
    double frameRate_ = 60.0;
    bool active_ = true;
    double mouseX_ = 0.0;
    double mouseY_ = 0.0;
    bool buttonDown_ = false;
    bool shift_ = false, ctrl_ = false, alt_ = false;
    rt::ObjectHandle pressed_;
    rt::ObjectHandle hovered_;
    rt::ObjectHandle focus_;
    gl::FrameStats stats_;
    // The next frame's picture of one child drawn in its own space (see drawNextFrameUnscaled).
    rt::ObjectHandle unscaledRoot_;
    int unscaledWidth_ = 0;
    int unscaledHeight_ = 0;
};

} // namespace kestrum::display
