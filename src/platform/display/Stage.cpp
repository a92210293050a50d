/*
 * Turns window input into events on display objects and draws the display tree through the current
 * GL context's render device. Pointer input finds its target by walking the tree from front to
 * back, then gets stage and local coordinates before it is sent; keys go to the focused object or
 * the stage. Objects remembered between calls are held as handles and looked up again on use. The
 * modifier state of the last key event is copied into later mouse events, so key input must arrive
 * before the mouse input it should affect.
 */
#include "platform/display/Stage.h"

#include "platform/display/BitmapData.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/PngCodec.h"
#include "platform/display/RenderSession.h"
#include "platform/display/TouchEvent.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/RenderTarget.h"

#include <algorithm>

namespace kestrum::display {

namespace {

// The object that takes a pointer hit on `hit`'s content: its nearest interactive ancestor (or itself), or
// null when that one ignores the mouse, so the hit passes through to what lies below.
DisplayObject* resolveTarget(DisplayObject* hit)
{
    DisplayObject* o = hit;
    // The walk ends at the first interactive object even if that one ignores the mouse; it does
    // not go on to a farther ancestor. The null then lets deepestHit try what lies behind.
    while (o && !o->isInteractive()) {
        o = o->parent();
    }
    return o && o->mouseEnabled() ? o : nullptr;
}

// The target of the top-most visible content under the stage point that does not let the pointer through.
DisplayObject* deepestHit(DisplayObject& object, double x, double y)
{
    if (!object.visible()) {
        return nullptr;
    }
    Point local = object.globalToLocal({x, y});
    if (const auto& scroll = object.scrollRect()) {
        // The point is tested against the visible window at 0,0 before the scroll offset is added.
        // With scroll x 100 and width 50, local x 20 passes and becomes content x 120, while 60
        // rejects the object and its whole subtree.
        if (!Rectangle(0, 0, scroll->width, scroll->height).contains(local.x, local.y)) {
            return nullptr;
        }
        local = {local.x + scroll->x, local.y + scroll->y};
    }
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
        // The last child is in front, so the first hit found going backwards wins. Children get
        // the stage point, as each call converts it to its own space.
        for (int i = container->numChildren() - 1; i >= 0; --i) {
            if (DisplayObject* hit = deepestHit(*container->getChildAt(i), x, y)) {
                return hit;
            }
        }
    }
    // Own content comes after the children because it is drawn below them.
    return object.hitTestContent(local.x, local.y) ? resolveTarget(&object) : nullptr;
}

} // namespace

Stage::Stage(int width, int height, uint32_t color) : width_(width), height_(height), color_(color & 0xFFFFFF) {}

Stage::~Stage() = default;

void Stage::setSize(int width, int height)
{
    if (width == width_ && height == height_) {
        return;
    }
    // Stored before the event goes out, so "resize" listeners read the new size.
    width_ = width;
    height_ = height;
    Event resize(Event::RESIZE);
    dispatchEvent(resize);
}

void Stage::enterFrame()
{
    Event event(Event::ENTER_FRAME);
    EventDispatcher::broadcast(event);
}

void Stage::exitFrame()
{
    Event event(Event::EXIT_FRAME);
    EventDispatcher::broadcast(event);
}

std::pair<unsigned, unsigned> Stage::fullScreenSize() const
{
    if (screenSizeSource_) {
        // An empty answer from the source falls through to the stored size, which is 0 x 0 until
        // someone sets it.
        if (auto size = screenSizeSource_()) {
            return *size;
        }
    }
    return {fullScreenWidth_, fullScreenHeight_};
}

void Stage::setActive(bool active)
{
    if (active == active_) {
        return;
    }
    active_ = active;
    Event event(active ? Event::ACTIVATE : Event::DEACTIVATE);
    EventDispatcher::broadcast(event);
}

void Stage::render()
{
    gl::GlContext* context = gl::GlContext::current();
    if (!context) {
        return;
    }
    gl::RenderDevice& device = context->renderDevice();
    // The frame's figures are the difference of two readings: 1200 draw calls before and 1240
    // after give 40.
    const gl::FrameStats before = device.stats();
    WalkGuard guard;
    // A child asked to be drawn in its own space makes the frame its picture, of the size asked.
    const DisplayObject* unscaled = unscaledRoot_.as<DisplayObject>();
    // Cleared as soon as it is read, so a request lasts one drawn frame even if the check below
    // turns it down. A call that returned early for want of a context leaves it waiting.
    unscaledRoot_ = rt::ObjectHandle();
    if (unscaled && unscaled->parent() != this) {
        unscaled = nullptr;
    }
    const int width = unscaled ? unscaledWidth_ : width_;
    const int height = unscaled ? unscaledHeight_ : height_;
    // On the window the stage sits at the top-left corner; GL counts rows from the bottom.
    int originY = 0;
    if (gl::RenderTarget::boundFramebuffer() == 0) {
        // A 720-row stage in a 1080-row window starts at row 360 from the bottom, which puts its
        // top at the window's top. A stage taller than the window starts at 0.
        originY = std::max(0, context->drawableHeight() - height);
        context->noteWindowDrawn();
    }
    // The target may hold the frame at one pixel per cell (a screen pass that reads no more than that).
    device.begin(width, height, false, originY, device.takeStageGrid());
    device.clear(((color_ >> 16) & 0xFF) / 255.0f, ((color_ >> 8) & 0xFF) / 255.0f, (color_ & 0xFF) / 255.0f, 1.0f);
    RenderSession session(device);
    session.leaveOutTransformOf(unscaled);
    session.render(*this, RenderState());
    device.end();
    const gl::FrameStats after = device.stats();
    stats_.drawCalls = after.drawCalls - before.drawCalls;
    stats_.quads = after.quads - before.quads;
}

void Stage::drawNextFrameUnscaled(const DisplayObject& root, int width, int height)
{
    unscaledRoot_ = root.handle();
    // Zero and negative sizes become 1, so the frame has at least one pixel each way.
    unscaledWidth_ = std::max(1, width);
    unscaledHeight_ = std::max(1, height);
}

std::vector<uint32_t> Stage::readPixels() const
{
    gl::GlContext* context = gl::GlContext::current();
    if (!context) {
        return {};
    }
    auto pixels = context->readPixels(0, 0, width_, height_);
    for (uint32_t& p : pixels) {
        p = unpremultiply(p);
    }
    return pixels;
}

bool Stage::saveScreenshot(const std::string& path, std::string* error) const
{
    gl::GlContext* context = gl::GlContext::current();
    // The window shows its colour as it is, whatever its alpha: the picture is saved opaque.
    auto pixels = context ? context->readPixels(0, 0, width_, height_) : std::vector<uint32_t>();
    for (uint32_t& p : pixels) {
        // Only the alpha byte changes: 0x80402010 becomes 0xFF402010, with the colour left as
        // read.
        p |= 0xFF000000u;
    }
    // Covers both a missing context and a read that gave no pixels, before the encoder is handed
    // the data.
    if (pixels.empty()) {
        if (error) {
            *error = "nothing was rendered";
        }
        return false;
    }
    return PngCodec::writeFile(path, PngCodec::encode(pixels.data(), width_, height_), error);
}

DisplayObject* Stage::hitTarget(double x, double y)
{
    DisplayObject* candidate = deepestHit(*this, x, y);
    // A container that keeps its children out of hit testing takes their events itself.
    for (DisplayObject* a = candidate ? candidate->parent() : nullptr; a; a = a->parent()) {
        auto* c = dynamic_cast<DisplayObjectContainer*>(a);
        // The loop runs on to the root, so the outermost such container wins: if both a panel and
        // the window around it shut out their children, the window gets the event.
        if (c && !c->mouseChildren() && c->mouseEnabled()) {
            candidate = c;
        }
    }
    return candidate ? candidate : this;
}

void Stage::dispatchMouse(const char* type, double x, double y, int delta)
{
    // Set before the dispatch, so listeners asking the stage for the pointer see this event's
    // position.
    mouseX_ = x;
    mouseY_ = y;
    WalkGuard guard;
    DisplayObject* target = hitTarget(x, y);
    MouseEvent event(type);
    event.stageX = x;
    event.stageY = y;
    const Point local = target->globalToLocal({x, y});
    event.localX = local.x;
    event.localY = local.y;
    event.delta = delta;
    event.buttonDown = buttonDown_;
    event.shiftKey = shift_;
    event.ctrlKey = ctrl_;
    event.altKey = alt_;
    target->dispatchEvent(event);
}

void Stage::mouseMove(double x, double y)
{
    dispatchMouse(MouseEvent::MOUSE_MOVE, x, y);
    // The pointer entering or leaving an object: "mouseOut" on the old one, then "mouseOver" on the new.
    DisplayObject* now = hitTarget(x, y);
    DisplayObject* before = hovered_.as<DisplayObject>();
    if (now == before) {
        return;
    }
    // Recorded before the two events, so a listener that causes another move compares against the
    // new object.
    hovered_ = now->handle();
    WalkGuard guard;
    // An object that is gone or no longer on this stage gets no "mouseOut"; the new one still gets
    // its "mouseOver".
    if (before && before->stage() == this) {
        MouseEvent out(MouseEvent::MOUSE_OUT);
        out.stageX = x;
        out.stageY = y;
        before->dispatchEvent(out);
    }
    MouseEvent over(MouseEvent::MOUSE_OVER);
    over.stageX = x;
    over.stageY = y;
    now->dispatchEvent(over);
}

void Stage::mouseDown(double x, double y, MouseButton button)
{
    if (button == MouseButton::Left) {
        buttonDown_ = true;
        // Taken before the event, so the click test uses what lay under the pointer at the press,
        // whatever the listeners then do.
        pressed_ = hitTarget(x, y)->handle();
        dispatchMouse(MouseEvent::MOUSE_DOWN, x, y);
    } else {
        dispatchMouse(button == MouseButton::Right ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_DOWN, x,
                      y);
    }
}

void Stage::mouseUp(double x, double y, MouseButton button)
{
    if (button != MouseButton::Left) {
        dispatchMouse(button == MouseButton::Right ? MouseEvent::RIGHT_MOUSE_UP : MouseEvent::MIDDLE_MOUSE_UP, x, y);
        return;
    }
    buttonDown_ = false;
    dispatchMouse(MouseEvent::MOUSE_UP, x, y);
    // A click needs press and release on the same target, tested after the "mouseUp" listeners
    // ran. Pressing on one object and releasing on another sends the second a "mouseUp" and
    // neither a click.
    if (pressed_ && pressed_.get() == hitTarget(x, y)) {
        dispatchMouse(MouseEvent::CLICK, x, y);
    }
    // Forgotten with or without a click, so a second release with no new press cannot click.
    pressed_ = {};
}

void Stage::mouseWheel(double x, double y, int delta)
{
    dispatchMouse(MouseEvent::MOUSE_WHEEL, x, y, delta);
}

void Stage::dispatchTouch(const char* type, int id, double x, double y)
{
    WalkGuard guard;
    // Each touch event finds its own target: a finger sliding from one object to another sends its
    // later moves and its end to the second.
    DisplayObject* target = hitTarget(x, y);
    TouchEvent event(type);
    event.touchPointID = id;
    event.isPrimaryTouchPoint = id == 0;
    event.stageX = x;
    event.stageY = y;
    const Point local = target->globalToLocal({x, y});
    event.localX = local.x;
    event.localY = local.y;
    target->dispatchEvent(event);
}

void Stage::touchBegin(int id, double x, double y)
{
    dispatchTouch(TouchEvent::TOUCH_BEGIN, id, x, y);
}

void Stage::touchMove(int id, double x, double y)
{
    dispatchTouch(TouchEvent::TOUCH_MOVE, id, x, y);
}

void Stage::touchEnd(int id, double x, double y)
{
    dispatchTouch(TouchEvent::TOUCH_END, id, x, y);
}

DisplayObject* Stage::focus() const
{
    return focus_.as<DisplayObject>();
}

void Stage::setFocus(DisplayObject* object)
{
    focus_ = object ? object->handle() : rt::ObjectHandle();
}

void Stage::dispatchKey(const char* type, uint32_t keyCode, uint32_t charCode, bool shift, bool ctrl, bool alt)
{
    shift_ = shift;
    ctrl_ = ctrl;
    alt_ = alt;
    KeyboardEvent event(type, keyCode, charCode);
    event.shiftKey = shift;
    event.ctrlKey = ctrl;
    event.altKey = alt;
    DisplayObject* target = focus();
    // A focused object off this stage keeps the focus but not the keys: the stage takes them until
    // the object is back.
    if (!target || target->stage() != this) {
        target = this;
    }
    target->dispatchEvent(event);
}

void Stage::keyDown(uint32_t keyCode, uint32_t charCode, bool shift, bool ctrl, bool alt)
{
    dispatchKey(KeyboardEvent::KEY_DOWN, keyCode, charCode, shift, ctrl, alt);
}

void Stage::keyUp(uint32_t keyCode, uint32_t charCode, bool shift, bool ctrl, bool alt)
{
    dispatchKey(KeyboardEvent::KEY_UP, keyCode, charCode, shift, ctrl, alt);
}

} // namespace kestrum::display
