/*
 * Collects static helpers for geometry, colours, lists and maps, timing, display trees, files and
 * saved data. The movement helpers read and write an object's "x" and "y" by name through the
 * class registry, so they are not tied to one display type. Several calls share static state:
 * `point` is scratch space for movement, `_time` is the mark that `timeFlag` measures from, and
 * `_soundTransform` follows the volume and pan setters. Saving goes from a named store through its
 * data map to `flushSharedObject`, which reports the outcome to the callback. `resetStatics` puts
 * the shared state back to its starting values.
 */
#include "kestrum/utils/Utils.h"

#include "kestrum/utils/IntConversion.h"
#include "platform/app/AssetLibrary.h"
#include "platform/app/Assets.h"
#include "platform/app/Clock.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/PngCodec.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/FileIO.h"
#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"
#include "platform/store/SharedObject.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

namespace kestrum {

namespace {

double getX(rt::Object& o)
{
    return rt::ClassRegistry::instance().getField(o, "x").toFloat();
}

double getY(rt::Object& o)
{
    return rt::ClassRegistry::instance().getField(o, "y").toFloat();
}

void setXY(rt::Object& o, double x, double y)
{
    auto& registry = rt::ClassRegistry::instance();
    registry.setField(o, "x", rt::Dynamic(x));
    registry.setField(o, "y", rt::Dynamic(y));
}

// The modulo with a non-negative result for a positive divisor.
int64_t wrapIndex(int64_t index, int64_t length)
{
    // In C++ the remainder takes the sign of the dividend: -1 % 5 is -1, which the next line turns
    // into 4.
    int64_t r = index % length;
    return r < 0 ? r + length : r;
}

// An index outside the list gives an empty value instead of an invalid access.
rt::Dynamic elementAt(const rt::DynamicList& list, int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(list.size())) {
        return {};
    }
    return list[static_cast<size_t>(index)];
}

} // namespace

double Utils::angle(double x1, double y1, double x2, double y2)
{
    // `atan2` gives negative angles for half of the circle, so a full turn is added to them: from
    // (0, 0) to (0, -1) is -90, returned as 270.
    double a = std::atan2(y2 - y1, x2 - x1) * DEG;
    return a < 0 ? a + 360 : a;
}

// Places the object on a circle round (x, y); its own position is not read. A negative length puts
// it on the opposite side.
void Utils::angleXY(rt::Object& object, double angle, double length, double x, double y)
{
    setXY(object, x + std::cos(angle * RAD) * length, y + std::sin(angle * RAD) * length);
}

// Keeps the distance to the centre and changes only the direction. With the centre at (0, 0), an
// object at (0, 10) and an angle of 90, the absolute form leaves it at (0, 10), while the relative
// form adds its current 90 and moves it to (-10, 0).
void Utils::rotateAround(rt::Object& object, rt::Object& centre, double angle, bool relative)
{
    double cx = getX(centre), cy = getY(centre);
    double ox = getX(object), oy = getY(object);
    if (relative) {
        angle += Utils::angle(cx, cy, ox, oy);
    }
    // The distance is taken from the coordinates read before anything is written; an object on the
    // centre has distance 0 and stays there.
    double d = std::sqrt((ox - cx) * (ox - cx) + (oy - cy) * (oy - cy));
    setXY(object, cx + std::cos(angle * RAD) * d, cy + std::sin(angle * RAD) * d);
}

// Works like a leash: the object moves only when it is farther from the anchor than `distance`. At
// 10 to the right with a distance of 4 it is pulled in to 4, but at 3 it stays where it is.
void Utils::anchorTo(rt::Object& object, rt::Object& anchor, double distance)
{
    double ax = getX(anchor), ay = getY(anchor);
    // `point` is a shared static that `stepTowards` overwrites too, so its contents mean nothing
    // once the call is over.
    point.x = getX(object) - ax;
    point.y = getY(object) - ay;
    if (distance < point.length()) {
        point.normalize(distance);
    }
    setXY(object, ax + point.x, ay + point.y);
}

// Moves at most `distance` along the straight line to the target. From 0 to 10 in steps of 3, the
// object passes 3, 6 and 9.
void Utils::stepTowards(rt::Object& object, double x, double y, double distance)
{
    double ox = getX(object), oy = getY(object);
    point.x = x - ox;
    point.y = y - oy;
    // The last, shorter step lands exactly on the target, so the object neither overshoots nor
    // swings back and forth around it.
    if (point.length() <= distance) {
        setXY(object, x, y);
        return;
    }
    // A zero offset stays zero when normalised, so a negative distance cannot divide by zero here.
    point.normalize(distance);
    setXY(object, ox + point.x, oy + point.y);
}

// Moves `value` by `amount` without passing `target`: from 5 towards 0 by 3 gives 2, then 0. The
// amount must not be negative, or the value moves away from the target.
double Utils::approach(double value, double target, double amount)
{
    if (target > value) {
        double v = value + amount;
        return v > target ? target : v;
    }
    double v = value - amount;
    return v < target ? target : v;
}

int32_t Utils::sign(double value)
{
    if (value < 0) {
        return -1;
    }
    // NaN fails both comparisons and gives 0.
    return value > 0 ? 1 : 0;
}

double Utils::distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt(distanceSquared(x1, y1, x2, y2));
}

// Comparing squared distances gives the same order as comparing distances and saves the square
// root.
double Utils::distanceSquared(double x1, double y1, double x2, double y2)
{
    return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
}

// Gives the gap between two rectangles, 0 when they overlap. When they overlap on one axis only,
// the gap on the other is the answer; otherwise it is the diagonal between the nearest corners, so
// gaps of 3 and 4 give 5.
double Utils::distanceRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2, double h2)
{
    // The tests are strict, so rectangles that only touch do not count as overlapping on that
    // axis, but the gap computed for it below is 0 and the result still fits.
    bool spanX = x1 < x2 + w2 && x2 < x1 + w1;
    bool spanY = y1 < y2 + h2 && y2 < y1 + h1;
    // The gap runs from the far edge of the left rectangle to the near edge of the right one: x1 =
    // 0, w1 = 10 and x2 = 15 give 5. It is used only when the spans do not overlap.
    double dx = x1 > x2 ? x1 - (x2 + w2) : x2 - (x1 + w1);
    double dy = y1 > y2 ? y1 - (y2 + h2) : y2 - (y1 + h1);
    if (spanX) {
        return spanY ? 0 : dy;
    }
    if (spanY) {
        return dx;
    }
    return std::sqrt(dx * dx + dy * dy);
}

// The same scheme as `distanceRects` with a point in place of one rectangle. The edges count as
// inside, so a point on the border has distance 0.
double Utils::distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh)
{
    bool inX = rx <= px && px <= rx + rw;
    bool inY = ry <= py && py <= ry + rh;
    double dx = px > rx ? px - (rx + rw) : rx - px;
    double dy = py > ry ? py - (ry + rh) : ry - py;
    if (inX) {
        return inY ? 0 : dy;
    }
    if (inY) {
        return dx;
    }
    return std::sqrt(dx * dx + dy * dy);
}

double Utils::clamp(double value, double a, double b)
{
    // The bounds may come in either order. `scaleClamp` needs this for a falling output range, and
    // `clampInRect` for a margin wider than half the rectangle. NaN passes through unchanged.
    double lo = b > a ? a : b;
    double hi = b > a ? b : a;
    if (value < lo) {
        return lo;
    }
    if (value > hi) {
        return hi;
    }
    return value;
}

// Limits the object's x and y, not its outer edges. With x = 0, width 10 and margin 8 the bounds
// are 8 and 2, which `clamp` puts in order, so x ends up from 2 to 8.
void Utils::clampInRect(rt::Object& object, double x, double y, double width, double height, double margin)
{
    auto& registry = rt::ClassRegistry::instance();
    registry.setField(object, "x", rt::Dynamic(clamp(getX(object), x + margin, x + width - margin)));
    registry.setField(object, "y", rt::Dynamic(clamp(getY(object), y + margin, y + height - margin)));
}

double Utils::lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

// Maps one range linearly onto another and goes on beyond its ends: from 0..10 to 100..200, 5
// gives 150 and 15 gives 250. `min` and `max` must differ, since their difference is the divisor.
double Utils::scale(double value, double min, double max, double min2, double max2)
{
    return min2 + (value - min) / (max - min) * (max2 - min2);
}

double Utils::scaleClamp(double value, double min, double max, double min2, double max2)
{
    // With input range 0..10 and output range 1..0, a value of 12 scales to -0.2 and is limited to
    // 0.
    return clamp(scale(value, min, max, min2, max2), min2, max2);
}

// Blends each of the four bytes on its own, including the top one, so that no channel carries into
// the next.
int32_t Utils::colorLerp(int32_t from, int32_t to, double t)
{
    // At or beyond either end the given colour is returned bit for bit, without any rounding.
    if (t <= 0) {
        return from;
    }
    if (t >= 1) {
        return to;
    }
    uint32_t packed = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        int32_t a = (from >> shift) & 255;
        int32_t b = (to >> shift) & 255;
        // The change is truncated, not the sum: halfway from 255 to 0 is 255 + (-127) = 128.
        // A NaN fraction reaches here (it fails both tests above); its change truncates to 0.
        int32_t c = a + truncateToInt32((b - a) * t);
        // The shift is done unsigned because a byte of 128 or more moved up by 24 would reach the
        // sign bit.
        packed |= (static_cast<uint32_t>(c) & 255u) << shift;
    }
    return static_cast<int32_t>(packed);
}

// Each part is expected to be in 0..255, as nothing is masked here: (255, 128, 0) gives 0xFF8000.
int32_t Utils::getColorRGB(int32_t red, int32_t green, int32_t blue)
{
    return shiftLeft32(red, 16) | shiftLeft32(green, 8) | blue;
}

int32_t Utils::getRed(int32_t color)
{
    return (color >> 16) & 255;
}

int32_t Utils::getGreen(int32_t color)
{
    return (color >> 8) & 255;
}

int32_t Utils::getBlue(int32_t color)
{
    return color & 255;
}

// Turns a negative colour whose top byte is 0xFF into its plain 24-bit value: -1 becomes 0xFFFFFF.
// Colours that are not negative come back unchanged.
int32_t Utils::convertColor(int32_t color)
{
    return color < 0 ? color + 0x1000000 : color;
}

int32_t Utils::indexOf(const rt::DynamicList& list, const rt::Dynamic& value)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == value) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// A null list counts as empty.
bool Utils::contains(const rt::DynamicList* list, const rt::Dynamic& value)
{
    if (!list) {
        return false;
    }
    for (size_t i = list->size(); i-- > 0;) {
        if ((*list)[i] == value) {
            return true;
        }
    }
    return false;
}

void Utils::removeValueFromArray(rt::DynamicList& list, const rt::Dynamic& value)
{
    // Walks backwards because erasing moves the later elements down; going forwards, the second of
    // two equal neighbours would be skipped.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == value) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void Utils::clear(rt::DynamicList& list)
{
    list.clear();
}

// Looks up the first element equal to `current`, so repeated values always continue from their
// first place. A value not in the list gives index -1 + 1 = 0, the first element.
rt::Dynamic Utils::next(const rt::DynamicList& list, const rt::Dynamic& current, bool loop)
{
    auto length = static_cast<int64_t>(list.size());
    if (length == 0) {
        return {};
    }
    int64_t index = indexOf(list, current) + 1;
    // In a list of three, the last element leads to index 3, which wraps to 0 when looping and is
    // otherwise held at 2.
    return elementAt(list, loop ? wrapIndex(index, length) : std::min(index, length - 1));
}

rt::Dynamic Utils::prev(const rt::DynamicList& list, const rt::Dynamic& current, bool loop)
{
    auto length = static_cast<int64_t>(list.size());
    if (length == 0) {
        return {};
    }
    int64_t index = indexOf(list, current);
    // Adding the length keeps the step back from the first element positive: 3 + 0 - 1 = 2, the
    // last one. Without looping the first element is its own predecessor.
    return elementAt(list, loop ? wrapIndex(length + index - 1, length) : std::max<int64_t>(index - 1, 0));
}

// Toggles between two values; a `current` that equals neither gives `a`.
rt::Dynamic Utils::swap(const rt::Dynamic& current, const rt::Dynamic& a, const rt::Dynamic& b)
{
    return current == a ? b : a;
}

// Lists the numbers from `from` to `to` in either direction, leaving out `skip` numbers between
// entries: 0 to 5 with skip 1 gives 0, 2, 4. The end appears only when a step lands on it, and
// equal ends give one entry.
std::vector<int32_t> Utils::frames(int32_t from, int32_t to, int32_t skip)
{
    // A skip below 0 would make the step 0 or negative and never reach the end; such a step counts as 1.
    // The count runs in 64 bits so that a range ending near the 32-bit limits cannot overflow.
    int64_t step = std::max<int64_t>(int64_t(skip) + 1, 1);
    std::vector<int32_t> out;
    if (from < to) {
        for (int64_t v = from; v <= to; v += step) {
            out.push_back(static_cast<int32_t>(v));
        }
    } else {
        for (int64_t v = from; v >= to; v -= step) {
            out.push_back(static_cast<int32_t>(v));
        }
    }
    return out;
}

bool Utils::toBoolean(const rt::Dynamic& value)
{
    // The comparison is exact, so texts such as "True" or "1" count as false.
    return value.toString() == "true";
}

rt::Dynamic Utils::clone(const rt::Dynamic& value)
{
    return value.clone();
}

int32_t Utils::mapCount(const rt::DynamicStringMap& map)
{
    int32_t count = 0;
    for ([[maybe_unused]] const auto& entry : map) {
        ++count;
    }
    return count;
}

bool Utils::mapContainsValue(const rt::DynamicStringMap& map, const rt::Dynamic& value)
{
    for (const auto& [key, v] : map) {
        if (v == value) {
            return true;
        }
    }
    return false;
}

rt::ListPtr Utils::mapToList(const rt::DynamicStringMap& map, std::string_view kind)
{
    auto out = std::make_shared<rt::DynamicList>();
    out->reserve(map.size());
    // Any kind other than "keys" selects the values.
    bool keys = kind == "keys";
    for (const auto& [key, v] : map) {
        out->push_back(keys ? rt::Dynamic(key) : v);
    }
    return out;
}

rt::MapPtr Utils::copyMap(const rt::DynamicStringMap& map)
{
    return std::make_shared<rt::DynamicStringMap>(map);
}

// Returns the seconds since the previous call and starts the next interval: calls at 2500 ms and
// 4000 ms make the second one return 1.5. After `resetStatics` the mark is 0, so the first call
// returns the whole timer reading.
double Utils::timeFlag()
{
    double now = static_cast<double>(app::Clock::getTimer()) / 1000;
    double elapsedSeconds = now - _time;
    _time = now;
    return elapsedSeconds;
}

double Utils::set_time(double value)
{
    _time = value;
    return value;
}

void Utils::setCamera(double x, double y)
{
    camera.x = x;
    camera.y = y;
}

void Utils::resetCamera()
{
    camera.x = camera.y = 0;
}

void Utils::convertLegacySharedObject(const std::string&, bool) {}

void Utils::applyToAllChildren(display::DisplayObjectContainer& container,
                               const std::function<void(display::DisplayObject&)>& function)
{
    // The count is read once: a function that removes children ends the walk early rather than skipping.
    // Objects it removes are freed after the walk, so the child (or container) whose descendants it was
    // called for is still there to be passed on.
    display::WalkGuard guard;
    int count = container.numChildren();
    for (int i = 0; i < count; ++i) {
        display::DisplayObject* child = container.getChildAt(i);
        if (!child) {
            continue;
        }
        if (auto* inner = dynamic_cast<display::DisplayObjectContainer*>(child)) {
            // Descendants are visited before the child that holds them, and the starting container
            // itself is not passed to the function.
            applyToAllChildren(*inner, function);
        }
        function(*child);
    }
}

void Utils::removeAllChildren(display::DisplayObjectContainer& container)
{
    // Each removal moves the remaining children down, so index 0 is taken until none are left. A
    // nested container is emptied before it is removed, while its pointer is still known to be
    // good.
    while (container.numChildren() > 0) {
        display::DisplayObject* child = container.getChildAt(0);
        if (auto* inner = dynamic_cast<display::DisplayObjectContainer*>(child)) {
            removeAllChildren(*inner);
        }
        container.removeChildAt(0);
    }
}

// Descends through nested containers only; other children get no flags of their own and are shut
// out by their parent's `mouseChildren` setting.
void Utils::demouse(display::DisplayObjectContainer& container)
{
    int count = container.numChildren();
    for (int i = 0; i < count; ++i) {
        if (auto* inner = dynamic_cast<display::DisplayObjectContainer*>(container.getChildAt(i))) {
            demouse(*inner);
        }
        container.setMouseChildren(false);
        container.setMouseEnabled(false);
    }
}

display::Point Utils::getAnchorPoint(const display::DisplayObject& object)
{
    // The bounds are measured in the object's own coordinates, so the negated corner is where its
    // origin lies inside its picture: bounds starting at (-8, -16) give (8, 16).
    display::Rectangle b = object.getBounds(&object);
    return display::Point(-b.x, -b.y);
}

// The image is loaded during the call, on the caller's thread, so the future is ready on return. A
// load failure is stored in it and thrown by `get()`.
std::future<display::Owned<display::Bitmap>> Utils::getConfigBitmap(const std::string& path)
{
    std::promise<display::Owned<display::Bitmap>> promise;
    try {
        promise.set_value(display::makeOwned<display::Bitmap>(loadBitmapData(path)));
    } catch (...) {
        promise.set_exception(std::current_exception());
    }
    return promise.get_future();
}

// Never returns null: a failed load throws `TextError`, with the reason when there is one.
std::shared_ptr<display::BitmapData> Utils::loadBitmapData(const std::string& path)
{
    std::string error;
    std::shared_ptr<display::BitmapData> data = display::BitmapData::fromFile(path, &error);
    if (!data) {
        throw rt::TextError("Could not load image " + path + (error.empty() ? "" : ": " + error));
    }
    return data;
}

namespace {

// Whether a file name given by a behaviour stays inside the folder it is read from or written to: no absolute
// path, no ".." part, no NUL that would cut the name short.
bool staysInside(const std::string& name)
{
    return !name.empty() && app::AssetLibrary::staysBelowRoot(name);
}

bool endsInPng(const std::string& name)
{
    if (name.size() < 4) {
        return false;
    }
    std::string end = name.substr(name.size() - 4);
    // The lambda takes an unsigned char because `tolower` is undefined for negative values, which
    // bytes above 127 may have as plain char.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".png";
}

} // namespace

void Utils::saveImage(const display::BitmapData& surface, const std::string& path)
{
    // Pictures go to the game's own data folder, beside the save, and only as PNG files: no other file there
    // (the save, its lock and its kept copies) can be replaced by one.
    if (!staysInside(path) || !endsInPng(path)) {
        throw rt::TextError("Could not save image " + path +
                            ": only a PNG file named below the game's data folder can be written");
    }
    const std::filesystem::path folder = store::SharedObject::directory();
    std::error_code ec;
    // Creates the data folder only, not folders named inside `path`. An error here is not reported
    // by itself; a folder that cannot be used makes the write below fail.
    std::filesystem::create_directories(folder, ec);
    const std::string file = (folder / path).string();
    std::string error;
    if (!display::PngCodec::writeFile(file, surface.encodePng(), &error)) {
        throw rt::TextError("Could not save image " + path + (error.empty() ? "" : ": " + error));
    }
}

// Copies the bytes one for one without converting any encoding; a file that cannot be read gives
// an empty text.
std::string Utils::getConfigText(const std::string& path)
{
    std::vector<uint8_t> bytes = getConfigBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Utils::getConfigBytes(const std::string& path)
{
    if (!staysInside(path)) {
        rt::trace("Utils - \"" + path + "\" names no file below the game's folder; read as empty");
        return {};
    }
    std::vector<uint8_t> bytes;
    // The two parts are joined as they are, so a root path that is not empty must bring its own
    // separator. The caller cannot tell a failed read from an empty file.
    if (!rt::readFile(app::Assets::defaultRootPath + path, bytes)) {
        return {};
    }
    return bytes;
}

// Negative volumes become 0, but there is no upper limit. The returned value is the one stored,
// not always the one given.
double Utils::set_volume(double value)
{
    if (value < 0) {
        value = 0;
    }
    if (value != _volume) {
        _volume = value;
        _soundTransform.volume = value;
    }
    return _volume;
}

double Utils::set_pan(double value)
{
    value = clamp(value, -1, 1);
    if (value != _pan) {
        _pan = value;
        _soundTransform.pan = value;
    }
    return _pan;
}

void Utils::saveToSharedObject(store::SharedObject& store, const std::string& name, const rt::Dynamic& value)
{
    // Storing a clone keeps the saved value apart from the caller's. `flushSharedObject` is the
    // separate step that asks for the data to be written.
    store.data().asMap()->set(name, clone(value));
}

void Utils::saveAllToSharedObject(store::SharedObject& store, const rt::DynamicStringMap& attributes)
{
    // Everything is cloned before the first write, so an exception while cloning leaves the store
    // unchanged, and `attributes` is no longer being read when the store's map changes.
    std::vector<std::pair<std::string, rt::Dynamic>> copies;
    for (const std::string& key : attributes.keys()) {
        copies.emplace_back(key, clone(*attributes.find(key)));
    }
    for (auto& [key, value] : copies) {
        store.data().asMap()->set(key, std::move(value));
    }
}

rt::Dynamic Utils::loadFromSharedObject(store::SharedObject& store, const std::string& name)
{
    const rt::Dynamic* field = store.data().asMap()->find(name);
    // The caller gets a clone to edit without touching the store, or an empty value when the name
    // is absent.
    return field ? clone(*field) : rt::Dynamic();
}

void Utils::flushSharedObject(store::SharedObject& store, const FlushCallback& callback)
{
    store::SharedObject::FlushStatus status;
    try {
        status = store.flush();
    } catch (const std::exception& e) {
        // Said in every configuration: a save that is not written loses the player's progress.
        rt::traceAlways(std::string("Error: Failed to flush save file: ") + e.what());
        if (callback) {
            callback(false);
        }
        // Leaving here matters, as `status` has not been assigned when `flush` throws.
        return;
    }
    // A pending write reports nothing yet: the callback runs at most once, after the outcome is known.
    if (status == store::SharedObject::FlushStatus::Flushed && callback) {
        callback(true);
    }
}

// Merges into the named store: equal keys are overwritten, and keys found only in the store stay.
// Values are passed on without the `clone` that `saveToSharedObject` makes.
void Utils::saveMap(const rt::DynamicStringMap& map, const std::string& name, const FlushCallback& callback)
{
    store::SharedObject& store = store::SharedObject::getLocal(name);
    const rt::MapPtr& data = store.data().asMap();
    for (const auto& [key, value] : map) {
        data->set(key, value);
    }
    flushSharedObject(store, callback);
}

// Merges the stored entries over those in `map`, keeping keys the store lacks. The callback, if
// set, receives true even when the store held nothing.
void Utils::loadMap(rt::DynamicStringMap& map, const std::string& name, const FlushCallback& callback)
{
    store::SharedObject& store = store::SharedObject::getLocal(name);
    for (const auto& [key, value] : *store.data().asMap()) {
        map.set(key, value);
    }
    if (callback) {
        callback(true);
    }
}

// A static added to this class needs its own line here, or its value outlives the reset.
void Utils::resetStatics()
{
    width = 0;
    height = 0;
    elapsed = 0;
    rate = 1;
    bounds.reset();
    camera = {};
    _time = 0;
    _updateTime = 0;
    _renderTime = 0;
    _gameTime = 0;
    _flashTime = 0;
    _bitmap = {};
    _seed = 0;
    _getSeed = 0;
    // Volume and pan are assigned directly, not through their setters, so `_soundTransform` has to
    // be reset separately.
    _volume = 1;
    _pan = 0;
    _soundTransform = {};
    stage = nullptr;
    point = {};
    point2 = {};
    zero = {};
    rect = {};
    matrix = {};
}

} // namespace kestrum
