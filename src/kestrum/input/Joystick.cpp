/*
 * Runs on-screen joysticks: a press claims a joystick, moves shift its knob and set its distance
 * and direction, and the release resets both. joystickMap owns the joysticks by number, while
 * `listening` holds plain pointers to the started ones, which the destructor removes.
 * dispatchPointer passes touch or mouse events only to the joysticks that listen to that kind.
 * Script-side positions and sizes are multiplied by the asset scale when stored and divided by it
 * when read back. The first start creates the map and reads the view offsets, so it must come
 * before a joystick is stored.
 */
#include "kestrum/input/Joystick.h"

#include "kestrum/input/BitmapJoystickImage.h"
#include "kestrum/input/Input.h"
#include "platform/runtime/Trace.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrum {

namespace {

std::vector<Joystick*> listening; // the joysticks' stage subscriptions, in subscription order
JoystickImageFactory imageFactory = &BitmapJoystickImage::load;

double assetScale()
{
    return Input::screenTransform().assetScale;
}

// Only exact scales of 1, 1.5 and 2 have their own suffix; any other value, such as 3, selects the
// @4x image.
std::string scaleSuffix()
{
    const double scale = assetScale();
    if (scale == 1) {
        return ".png";
    }
    if (scale == 1.5) {
        return "@1.5x.png";
    }
    if (scale == 2) {
        return "@2x.png";
    }
    return "@4x.png";
}

// Input must already have a host when a joystick starts, as the pointer is used without a check.
bool touchSupported()
{
    return Input::host()->touchSupported();
}

} // namespace

Joystick::~Joystick()
{
    stop();
}

// ---- Static operations ---------------------------------------------------------------------------------------

void Joystick::setImageFactory(JoystickImageFactory factory)
{
    // An empty factory restores the bitmap loader.
    imageFactory = factory ? std::move(factory) : JoystickImageFactory(&BitmapJoystickImage::load);
}

Joystick* Joystick::get(int number)
{
    // The map does not exist before the first start or after resetStatics, so lookups then find no
    // joystick.
    if (!joystickMap) {
        return nullptr;
    }
    auto it = joystickMap->find(number);
    return it == joystickMap->end() ? nullptr : it->second.get();
}

void Joystick::addJoystick(int number, double x, double y, int type, double left, double top, double width,
                           double height, bool hide)
{
    if (get(number)) {
        removeJoystick(number);
    }
    auto made = std::make_unique<Joystick>();
    // Must precede the insertion below: the first start creates joystickMap, and setBounds needs
    // the view offsets it reads.
    made->start();
    Joystick& joystick = *made;
    joystick.id = number;
    joystick.joystickTouchID = -1;
    joystick.joystickDistance = 0;
    joystick.joystickDirection = 0;
    joystick.joystickDefaultDirection = 0;
    joystick.joystickType = type;
    joystick.center = {x * assetScale(), y * assetScale()};
    (*joystickMap)[number] = std::move(made);

    // The joystick is already in the map because setJoystickImage looks it up by number. The outer
    // image goes first, since the inner radius is computed from the outer one.
    setJoystickImage(number, true, "outer-joystick");
    setJoystickImage(number, false, "inner-joystick");
    joystick.outerAlphaWhenReleased = joystick.outerAlphaWhenPressed = 1.0;
    joystick.innerAlphaWhenReleased = joystick.innerAlphaWhenPressed = 1.0;
    if (type == showWherePressed) {
        joystick.setBounds(left, top, width, height);
    }
    if (hide) {
        joystick.hideWhenReleased = true;
        joystick.setImagesVisible(false);
    }
}

void Joystick::removeJoystick(int number)
{
    // Destroying the joystick also ends its listening: a replaced joystick no longer tracks touches unseen.
    if (get(number)) {
        joystickMap->erase(number);
    }
}

void Joystick::setJoystickImage(int number, bool outer, const std::string& name)
{
    Joystick* joystick = get(number);
    if (!joystick) {
        return;
    }
    const std::string file = "assets/data/" + name + scaleSuffix();
    std::unique_ptr<JoystickImage> image = imageFactory ? imageFactory(file) : nullptr;
    auto& slot = outer ? joystick->outerImage : joystick->innerImage;
    slot.reset(); // the old image leaves the root sprite
    if (!image) {
        rt::trace("Joystick - missing image: " + file);
    }
    // A missing image counts as width 0, so a missing outer image leaves a radius of 0 and the
    // joystick goes on without a picture.
    const double width = image ? image->width() : 0;
    if (image) {
        image->setPosition(joystick->center.x - width * 0.5, joystick->center.y - image->height() * 0.5);
    }
    slot = std::move(image);
    if (outer) {
        joystick->outerRadius = width * 0.5;
    } else {
        // This is not half the knob's width but what remains of the outer radius after subtracting
        // it. With images 100 and 40 wide, outerRadius is 50 and innerRadius 30, so placeKnob
        // allows the knob 50 - 30 = 20 of travel.
        joystick->innerRadius = joystick->outerRadius - width * 0.5;
    }
}

void Joystick::setJoystickAlpha(int number, bool outer, double alpha, bool whenReleased)
{
    Joystick* joystick = get(number);
    if (!joystick) {
        return;
    }
    JoystickImage* image = outer ? joystick->outerImage.get() : joystick->innerImage.get();
    double& released = outer ? joystick->outerAlphaWhenReleased : joystick->innerAlphaWhenReleased;
    double& pressed = outer ? joystick->outerAlphaWhenPressed : joystick->innerAlphaWhenPressed;
    if (whenReleased) {
        // The released alpha shows at once; the pressed alpha is only stored and appears at the
        // next press.
        released = alpha;
        if (image) {
            image->setAlpha(alpha);
        }
    } else {
        pressed = alpha;
    }
}

void Joystick::setJoystickRadius(int number, bool outer, double radius)
{
    if (Joystick* joystick = get(number)) {
        (outer ? joystick->outerRadius : joystick->innerRadius) = radius * assetScale();
    }
}

// The flag selects the inner radius here, whereas the one in setJoystickRadius selects the outer
// radius.
double Joystick::getJoystickRadius(int number, bool inner)
{
    Joystick* joystick = get(number);
    if (!joystick) {
        return 0;
    }
    return (inner ? joystick->innerRadius : joystick->outerRadius) / assetScale();
}

void Joystick::setJoystickCenter(int number, double x, double y)
{
    if (Joystick* joystick = get(number)) {
        joystick->center = {x * assetScale(), y * assetScale()};
        joystick->centreImage(joystick->outerImage.get(), joystick->center);
        joystick->centreImage(joystick->innerImage.get(), joystick->center);
    }
}

double Joystick::getJoystickCenter(int number, bool xWanted)
{
    Joystick* joystick = get(number);
    if (!joystick) {
        return 0;
    }
    return (xWanted ? joystick->center.x : joystick->center.y) / assetScale();
}

// Distance is a fraction of the knob's travel, 0 to 1, not pixels; direction is in degrees. An
// unknown number gives 0 for either.
double Joystick::getJoystickDisDir(int number, bool distanceWanted)
{
    Joystick* joystick = get(number);
    if (!joystick) {
        return 0;
    }
    return distanceWanted ? joystick->joystickDistance : joystick->joystickDirection;
}

void Joystick::setDefaultDirection(int number, double direction)
{
    if (Joystick* joystick = get(number)) {
        // The current direction changes too, so the default can be read before the first touch.
        joystick->joystickDirection = direction;
        joystick->joystickDefaultDirection = direction;
    }
}

bool Joystick::isJoystickPressed(int number)
{
    Joystick* joystick = get(number);
    return joystick && joystick->isPressed;
}

void Joystick::alwaysHideRJ(int number)
{
    if (Joystick* joystick = get(number)) {
        joystick->hideWhenReleased = true;
        joystick->setImagesVisible(false);
    }
}

void Joystick::setTouchRegionForRJ(int number, double left, double top, double width, double height)
{
    Joystick* joystick = get(number);
    if (joystick && joystick->joystickType == showWherePressed) {
        joystick->setBounds(left, top, width, height);
    }
}

double Joystick::getTouchRegionPropertyForRJ(int number, int property)
{
    Joystick* joystick = get(number);
    if (!joystick || joystick->joystickType != showWherePressed || !joystick->joystickBounds) {
        return 0;
    }
    // Reverses setBounds: with scale 2 and offset 10, a left of 30 is stored as 70 and read as (70
    // - 10) / 2 = 30. Any property other than 1, 2 or 3 gives the height.
    const Rectangle& r = *joystick->joystickBounds;
    const double s = assetScale();
    switch (property) {
    case 1:
        return (r.x - viewOffsetX) / s;
    case 2:
        return (r.y - viewOffsetY) / s;
    case 3:
        return r.width / s;
    default:
        return r.height / s;
    }
}

void Joystick::resetStatics()
{
    // Destroying the joysticks also takes them out of `listening`. Clearing `initialized` makes
    // the next start read the view offsets again.
    joystickMap.reset();
    viewOffsetX = 0;
    viewOffsetY = 0;
    initialized = false;
}

void Joystick::dispatchPointer(PointerPhase phase, double stageX, double stageY, int touchID, bool touch)
{
    // A copy: nothing a joystick does removes one, but the walk must not depend on that.
    const std::vector<Joystick*> targets = listening;
    for (Joystick* joystick : targets) {
        // The list is searched before the pointer is used, so a joystick that stopped during the
        // walk is skipped without being touched. One that started during the walk waits for the
        // next event.
        if (std::find(listening.begin(), listening.end(), joystick) == listening.end() ||
            joystick->listensToTouch_ != touch) {
            continue;
        }
        switch (phase) {
        case PointerPhase::Begin:
            joystick->onBegin(stageX, stageY, touchID);
            break;
        case PointerPhase::Move:
            joystick->onMove(stageX, stageY, touchID);
            break;
        case PointerPhase::End:
            joystick->onEnd(stageX, stageY, touchID);
            break;
        }
    }
}

// ---- Instance operations -------------------------------------------------------------------------------------

void Joystick::start()
{
    if (!initialized) {
        initialized = true;
        if (!joystickMap) {
            joystickMap.emplace();
        }
        viewOffsetX = Input::screenTransform().offsetX;
        viewOffsetY = Input::screenTransform().offsetY;
    }
    if (listening_) {
        return;
    }
    // Touch where a touch device exists, else the mouse: a desktop without a touch screen can still play.
    listensToTouch_ = touchSupported();
    // The kind chosen above stays fixed while the joystick listens; a touch device plugged in
    // later does not change it.
    listening.push_back(this);
    listening_ = true;
}

void Joystick::stop()
{
    if (!listening_) {
        return;
    }
    std::erase(listening, this);
    listening_ = false;
}

// Bounds include the view offset but `center` does not, so code that compares a pointer with
// `center` has to add the offset first.
void Joystick::setBounds(double left, double top, double width, double height)
{
    const double s = assetScale();
    joystickBounds = Rectangle{left * s + viewOffsetX, top * s + viewOffsetY, width * s, height * s};
}

void Joystick::centreImage(JoystickImage* image, Point at)
{
    if (image) {
        image->setPosition(at.x - image->width() * 0.5, at.y - image->height() * 0.5);
    }
}

void Joystick::setAlphas(double outer, double inner)
{
    if (outerImage) {
        outerImage->setAlpha(outer);
    }
    if (innerImage) {
        innerImage->setAlpha(inner);
    }
}

void Joystick::setImagesVisible(bool visible)
{
    if (outerImage) {
        outerImage->setVisible(visible);
    }
    if (innerImage) {
        innerImage->setVisible(visible);
    }
}

// Works from the vector that points from the pointer to the centre, hence the subtraction of cos
// and sin and the added 180 degrees. With a limit of 20 and the pointer 30 to the right, dx is -30
// and the angle 180, so the knob stops 20 right of the centre with distance 1 and direction about
// 360. Below the centre gives about 90, left 180, above about 270.
void Joystick::placeKnob(double px, double py)
{
    const double dx = center.x + viewOffsetX - px;
    const double dy = center.y + viewOffsetY - py;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double a = std::atan2(dy, dx);
    const double limit = outerRadius - innerRadius;
    Point knob;
    double displacement;
    if (d > limit) {
        knob = {center.x - std::cos(a) * limit, center.y - std::sin(a) * limit};
        displacement = limit;
    } else {
        // Within its travel the knob sits under the pointer: 10 away with a limit of 20 gives a
        // distance of 0.5.
        knob = {px - viewOffsetX, py - viewOffsetY};
        displacement = d;
    }
    centreImage(innerImage.get(), knob);
    // A knob with no travel (missing or equal-sized images) reports no distance rather than 0/0.
    joystickDistance = limit > 0 ? displacement / limit : 0;
    joystickDirection = a * 180 / 3.1415926535 + 180;
}

void Joystick::onBegin(double x, double y, int touch)
{
    // The first touch owns the joystick until it ends; further touches are ignored meanwhile.
    if (joystickTouchID != -1) {
        return;
    }
    const ScreenTransform& screen = Input::screenTransform();
    const double px = x / screen.scaleX;
    const double py = y / screen.scaleY;
    if (joystickType == fixedCenter) {
        const double dx = center.x + viewOffsetX - px;
        const double dy = center.y + viewOffsetY - py;
        // Only the press has to fall inside the outer radius. Once claimed, the touch may wander
        // anywhere, as onMove does not test this again.
        if (std::sqrt(dx * dx + dy * dy) > outerRadius) {
            return;
        }
        setAlphas(outerAlphaWhenPressed, innerAlphaWhenPressed);
        isPressed = true;
        placeKnob(px, py);
        joystickTouchID = touch;
    } else if (joystickType == showWherePressed) {
        if (!joystickBounds) {
            return;
        }
        const Rectangle& r = *joystickBounds;
        // The edges belong to the region.
        if (px < r.x || px > r.x + r.width || py < r.y || py > r.y + r.height) {
            return;
        }
        setAlphas(outerAlphaWhenPressed, innerAlphaWhenPressed);
        isPressed = true;
        // The joystick moves its centre to the press, so distance stays 0 until the first move,
        // unlike the fixed kind, which places its knob at once.
        center = {px - viewOffsetX, py - viewOffsetY};
        centreImage(outerImage.get(), center);
        centreImage(innerImage.get(), center);
        if (hideWhenReleased) {
            setImagesVisible(true);
        }
        joystickTouchID = touch;
    }
}

void Joystick::onMove(double x, double y, int touch)
{
    // -1 marks a free joystick, so it is tested separately in case a pointer ever arrives with
    // that id.
    if (joystickTouchID == -1 || touch != joystickTouchID) {
        return;
    }
    const ScreenTransform& screen = Input::screenTransform();
    placeKnob(x / screen.scaleX, y / screen.scaleY);
}

void Joystick::onEnd(double x, double y, int touch)
{
    if (joystickTouchID == -1 || touch != joystickTouchID) {
        return;
    }
    joystickTouchID = -1;
    isPressed = false;
    setAlphas(outerAlphaWhenReleased, innerAlphaWhenReleased);
    // The centre is the image's top-left corner plus the radius: x 30 with radius 50 gives 80.
    // Without an outer image the last centre is kept.
    if (outerImage) {
        center = {outerImage->x() + outerRadius, outerImage->y() + outerRadius};
    }
    centreImage(innerImage.get(), center);
    if (hideWhenReleased) {
        setImagesVisible(false);
    }
    joystickDistance = 0;
    joystickDirection = joystickDefaultDirection;
}

} // namespace kestrum
