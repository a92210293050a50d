// The on-screen joystick: a ring and a knob on the engine's root sprite, driven by touches (or by the mouse
// where no touch device exists), reporting a distance 0..1 and a direction in degrees. Joysticks live in a
// static registry by number.
// Lifetime: owned by the registry; removing a joystick (or resetStatics) destroys it, which takes its images
// off the screen and ends its listening.
#pragma once

#include "kestrum/input/JoystickImage.h"
#include "platform/runtime/Object.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kestrum {

class Joystick : public rt::Object {
public:
    static constexpr int fixedCenter = 0;
    static constexpr int showWherePressed = 1;

    Joystick() = default;
    ~Joystick() override;
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    // ---- Static operations by joystick number (unknown numbers: nothing happens, queries answer 0/false) --

    /// Creates and registers joystick `number` centred at (x, y) game units, replacing one of that number.
    /// A show-where-pressed joystick takes touches inside the region (left, top, width, height; game units).
    static void addJoystick(int number, double x, double y, int type = 0, double left = 0, double top = 0,
                            double width = 0, double height = 0, bool hide = false);
    /// Unregisters the joystick and takes its images off the screen.
    static void removeJoystick(int number);
    /// Loads "assets/data/" + name + the suffix of the asset scale as the ring (outer) or knob, and derives
    /// the radius from its width. Set the ring first: the knob's travel depends on it.
    static void setJoystickImage(int number, bool outer, const std::string& name);
    /// Sets the ring's (outer) or knob's alpha for the released state (applied at once) or the pressed one.
    static void setJoystickAlpha(int number, bool outer = true, double alpha = 1.0, bool whenReleased = true);
    /// Sets the ring's (outer true) or knob's radius, game units.
    static void setJoystickRadius(int number, bool outer, double radius);
    /// The knob's radius (flag true) or the ring's (false), game units.
    static double getJoystickRadius(int number, bool inner = true);
    /// Moves the centre to (x, y) game units and centres both images on it.
    static void setJoystickCenter(int number, double x, double y);
    /// The centre's x (true) or y, game units.
    static double getJoystickCenter(int number, bool xWanted = true);
    /// The distance 0..1 (true) or the direction in degrees (false).
    static double getJoystickDisDir(int number, bool distanceWanted = true);
    /// The direction reported while the joystick is free, degrees.
    static void setDefaultDirection(int number, double direction);
    static bool isJoystickPressed(int number);
    /// Hides both images whenever the joystick is released.
    static void alwaysHideRJ(int number);
    /// Sets the touch region of a show-where-pressed joystick, game units.
    static void setTouchRegionForRJ(int number, double left = 0, double top = 0, double width = 0, double height = 0);
    /// The region's left (1), top (2), width (3) or height (other), game units; 0 for a fixed joystick.
    static double getTouchRegionPropertyForRJ(int number, int property);
    /// Destroys every joystick and restores the statics.
    static void resetStatics();

    /// Sets what makes the joysticks' images; empty restores the default, display-kit bitmaps on the running
    /// engine's root sprite (BitmapJoystickImage::load).
    static void setImageFactory(JoystickImageFactory factory);
    /// The registered joystick of that number, or null.
    static Joystick* get(int number);
    /// What a pointer event does: a press begins, a drag moves, a release ends.
    enum class PointerPhase { Begin, Move, End };
    /// Hands a stage event to every listening joystick; positions in window pixels; `touch` tells touch events
    /// from mouse events (the mouse is touch 0).
    static void dispatchPointer(PointerPhase phase, double stageX, double stageY, int touchID, bool touch);

    // ---- Instance operations ---------------------------------------------------------------------------------

    /// Starts listening (touches where a touch device exists, else the mouse); the first start takes the
    /// screen offsets.
    void start();
    /// Stops listening.
    void stop();
    /// A touch began, moved or ended at (x, y) window pixels.
    void onBegin(double x, double y, int touch);
    void onMove(double x, double y, int touch);
    void onEnd(double x, double y, int touch);

    struct Point {
        double x = 0;
        double y = 0;
    };
    struct Rectangle {
        double x = 0, y = 0, width = 0, height = 0;
    };

    Point center;
    double outerRadius = 0;
    double innerRadius = 0;
    std::optional<Rectangle> joystickBounds;
    int joystickTouchID = -1;
    int id = 0;
    double joystickDistance = 0;
    double joystickDirection = 0;
    double joystickDefaultDirection = 0;
    int joystickType = 0;
    bool hideWhenReleased = false;
    std::unique_ptr<JoystickImage> outerImage;
    std::unique_ptr<JoystickImage> innerImage;
    double outerAlphaWhenReleased = 1.0;
    double outerAlphaWhenPressed = 1.0;
    double innerAlphaWhenReleased = 1.0;
    double innerAlphaWhenPressed = 1.0;
    bool isPressed = false;

    static inline int viewOffsetX = 0;
    static inline int viewOffsetY = 0;
    static inline bool initialized = false;

private:
    void placeKnob(double px, double py);
    void centreImage(JoystickImage* image, Point at);
    void setAlphas(double outer, double inner);
    void setImagesVisible(bool visible);
    void setBounds(double left, double top, double width, double height);

    static inline std::optional<std::map<int, std::unique_ptr<Joystick>>> joystickMap;
    bool listening_ = false;
    bool listensToTouch_ = false;
};

} // namespace kestrum
