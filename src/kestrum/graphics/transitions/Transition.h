// The base of scene transitions and itself the transition without an effect. Concrete transitions build one
// shape in the engine's transition layer at `start`, animate it with tweens that call `stop` when they end,
// repaint it in `draw` and take it away in `cleanup`.
// Lifetime: held by the engine as its leaving or entering transition (std::shared_ptr) and by the script that
// made it; its shape is owned by the transition layer and referred to by handle.
#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/runtime/Object.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrum {

namespace display {
class DisplayObject;
class Graphics;
} // namespace display

class Transition : public rt::Object, public std::enable_shared_from_this<Transition> {
public:
    static inline const std::string IN = "in";
    static inline const std::string OUT = "out";
    static inline const std::string THROUGH = "through";

    /// `duration` in seconds of the tween clock; 0 makes a transition that is active and complete at once.
    explicit Transition(double duration = 0);
    ~Transition() override;

    /// Builds the display objects and starts the tweens (nothing in the base).
    virtual void start() {}
    /// Takes the display objects away (nothing in the base).
    virtual void cleanup() {}
    /// Repaints once per frame while active; the argument is not used.
    virtual void draw(display::Graphics* g) {}
    /// The per-step hook; does nothing.
    void update(double elapsed) {}
    /// Marks the transition complete (the tweens' completion handler).
    void stop() { complete = true; }
    void reset() { complete = false; }
    void deactivate() { active = false; }
    bool isActive() const { return active; }
    bool isComplete() const { return complete; }
    double getDuration() const { return duration; }

    double duration;
    std::string direction; ///< "in" or "out" for the wipes; empty for the others.
    bool active = false;
    bool complete = false;

protected:
    /// The screen in drawn pixels: screen size times the scale.
    static double screenW();
    static double screenH();
    /// A transparent white bitmap of the screen's size (whole pixels).
    static display::BitmapDataPtr screenBitmap();
    /// Draws `colour`, then `scene`, over `target` (without clearing it).
    static void capture(display::BitmapData& target, display::DisplayObject* colour, display::DisplayObject* scene);
    /// Draws the engine's colour layer and master sprite over `target`.
    static void captureScene(display::BitmapData& target);
    /// Fills the screen with the opaque RGB of `color`.
    static void colorScreen(display::Graphics& graphics, int color);
    /// A new shape added to the engine's transition layer.
    display::Shape* addShape();
    /// The shape made by `addShape`, or null once it is gone.
    display::Shape* shape() const;
    /// Removes the shape from the transition layer (when it is still there).
    void removeShape();
    /// A linear tween of `target`'s properties over `duration` that calls `stop` at its end.
    void standardTween(rt::Object& target, std::vector<tween::Accessor> properties);

private:
    rt::ObjectHandle shape_;
    display::Owned<display::Shape> detached_;
};

} // namespace kestrum
