// Utils: the engine's static helpers: angles, distances, clamping, colours, list and map searches, time and
// camera, display-list walks, file and image reading, the shared sound settings and the saved-data operations
// (com.kestrum.utils.Utils).
// Lifetime: statics only, never instantiated; scratch objects are shared by every caller on the main thread
// and mean nothing between calls. resetStatics restores the state at a full game reload.
#pragma once

#include "platform/audio/SoundTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/WalkGuard.h"
#include "platform/runtime/Dynamic.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum::display {
class Bitmap;
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
class Stage;
} // namespace kestrum::display

namespace kestrum::store {
class SharedObject;
}

namespace kestrum {

class Utils {
public:
    Utils() = delete;

    /// The element identifier that makes the engine give a run-time actor a fresh identifier (not INT32_MAX).
    static constexpr int32_t INTEGER_MAX = 100000000;
    static constexpr double NUMBER_MAX_VALUE = 1.79769313486231e+308;
    static constexpr int32_t blackColor = static_cast<int32_t>(0xFF000000u);
    /// Degrees per radian and radians per degree, from pi as 3.1415926535897; every conversion here uses them.
    static constexpr double DEG = 57.29577951308402;
    static constexpr double RAD = 0.01745329251994278;

    // Static state (see resetStatics for what a full game reload restores).
    static inline int32_t width = 0;
    static inline int32_t height = 0;
    static inline double elapsed = 0;
    static inline double rate = 1;
    static inline double time = 0;  ///< Kept across resets; set_time writes `_time`, not this.
    static inline double _time = 0; ///< Seconds of the last timeFlag.
    static inline double _updateTime = 0;
    static inline double _renderTime = 0;
    static inline double _gameTime = 0;
    static inline double _flashTime = 0;
    static inline rt::DynamicStringMap _bitmap;
    static inline int32_t _seed = 0;
    static inline int32_t _getSeed = 0;
    static inline double _volume = 1;
    static inline double _pan = 0;
    /// The shared sound transform, mirroring `_volume` and `_pan`.
    static inline audio::SoundTransform _soundTransform;
    static inline std::optional<display::Rectangle> bounds;
    static inline display::Point camera;
    static inline display::Stage* stage = nullptr;
    // Scratch objects: fill, use at once, never hold on to them.
    static inline display::Point point;
    static inline display::Point point2;
    static inline display::Point zero;
    static inline display::Rectangle rect;
    static inline display::Matrix matrix;

    // Angles (degrees) and motion. Objects are moved through their reflected numeric fields `x` and `y`
    // (a null field reads as 0).

    /// The bearing from (x1, y1) to (x2, y2) in [0, 360): 0 along +x, 90 along +y (screen down).
    static double angle(double x1, double y1, double x2, double y2);
    /// Places `object` at (x, y) plus `length` along `angle`.
    static void angleXY(rt::Object& object, double angle, double length = 1, double x = 0, double y = 0);
    /// Turns `object` about `centre` by `angle` (relative), or puts it at bearing `angle` on its circle.
    static void rotateAround(rt::Object& object, rt::Object& centre, double angle = 0, bool relative = true);
    /// Pulls `object` back to within `distance` of `anchor`.
    static void anchorTo(rt::Object& object, rt::Object& anchor, double distance = 0);
    /// Moves `object` `distance` towards (x, y) without overshooting.
    static void stepTowards(rt::Object& object, double x, double y, double distance = 1);
    /// value moved towards target by amount, not passing it.
    static double approach(double value, double target, double amount);
    /// -1, 0 or 1 (0 for NaN).
    static int32_t sign(double value);

    // Distances.
    static double distance(double x1, double y1, double x2 = 0, double y2 = 0);
    static double distanceSquared(double x1, double y1, double x2 = 0, double y2 = 0);
    /// The gap between two rectangles; 0 when they overlap or touch.
    static double distanceRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2, double h2);
    /// The gap between a point and a rectangle; 0 inside or on the edge.
    static double distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh);

    // Clamping, interpolation and scaling.

    /// `value` limited to the range between a and b, given in either order; NaN passes through.
    static double clamp(double value, double a, double b);
    /// Clamps the object's x into [x + margin, x + width - margin], then its y likewise.
    static void clampInRect(rt::Object& object, double x, double y, double width, double height, double margin = 0);
    static double lerp(double a, double b, double t = 1);
    /// `value` mapped from [min, max] to [min2, max2], not clamped.
    static double scale(double value, double min, double max, double min2, double max2);
    /// `scale` clamped to the range between min2 and max2.
    static double scaleClamp(double value, double min, double max, double min2, double max2);

    // Colours: 32-bit ARGB integers.

    /// Channel-wise blend (truncated toward zero); t <= 0 gives from, t >= 1 gives to.
    static int32_t colorLerp(int32_t from, int32_t to, double t = 1);
    /// (red << 16) | (green << 8) | blue, unmasked.
    static int32_t getColorRGB(int32_t red = 0, int32_t green = 0, int32_t blue = 0);
    static int32_t getRed(int32_t color);
    static int32_t getGreen(int32_t color);
    static int32_t getBlue(int32_t color);
    /// A negative colour plus 0x1000000 (an opaque colour becomes its 24-bit RGB); others unchanged.
    static int32_t convertColor(int32_t color);

    // Lists, compared with dynamic equality.

    /// Index of the first element equal to `value`, or -1.
    static int32_t indexOf(const rt::DynamicList& list, const rt::Dynamic& value);
    /// Whether the list holds `value` (searched from the end); false for a null list.
    static bool contains(const rt::DynamicList* list, const rt::Dynamic& value);
    static bool contains(const rt::ListPtr& list, const rt::Dynamic& value) { return contains(list.get(), value); }
    /// Removes every element equal to `value`.
    static void removeValueFromArray(rt::DynamicList& list, const rt::Dynamic& value);
    /// Empties the list in place.
    static void clear(rt::DynamicList& list);
    /// The element after `current` (wrapping with loop, else stopping at the last); null for an empty list.
    static rt::Dynamic next(const rt::DynamicList& list, const rt::Dynamic& current, bool loop = true);
    /// The element before `current` (wrapping with loop, else stopping at the first); null for an empty list.
    static rt::Dynamic prev(const rt::DynamicList& list, const rt::Dynamic& current, bool loop = true);
    /// b when current equals a, otherwise a.
    static rt::Dynamic swap(const rt::Dynamic& current, const rt::Dynamic& a, const rt::Dynamic& b);
    /// from..to inclusive in steps of skip + 1, upwards or downwards.
    static std::vector<int32_t> frames(int32_t from, int32_t to, int32_t skip = 0);
    /// Whether the text form of value is "true".
    static bool toBoolean(const rt::Dynamic& value);
    /// A deep copy sharing no list or map with `value`.
    static rt::Dynamic clone(const rt::Dynamic& value);

    // String-keyed maps.
    static int32_t mapCount(const rt::DynamicStringMap& map);
    static bool mapContainsValue(const rt::DynamicStringMap& map, const rt::Dynamic& value);
    /// The keys (as texts) when kind is "keys", otherwise the values; in the map's order.
    static rt::ListPtr mapToList(const rt::DynamicStringMap& map, std::string_view kind);
    /// A new map with the same pairs (values shared).
    static rt::MapPtr copyMap(const rt::DynamicStringMap& map);

    // Time and camera.

    /// Seconds since the previous call, by the application clock (whole milliseconds since start).
    static double timeFlag();
    /// Stores `value` into `_time` (not `time`) and returns it.
    static double set_time(double value);
    /// Sets the camera position.
    static void setCamera(double x = 0, double y = 0);
    static void resetCamera();
    /// Kept for old callers; does nothing.
    static void convertLegacySharedObject(const std::string& name, bool flag);

    // Display list.

    /// Calls `function` with every display object below `container`, each one's descendants before itself;
    /// the container itself is not passed. Children added during the walk are not visited.
    static void applyToAllChildren(display::DisplayObjectContainer& container,
                                   const std::function<void(display::DisplayObject&)>& function);
    /// Empties `container` and, first, every container below it; the removed objects are destroyed (after the
    /// current display-list walk, if one runs).
    static void removeAllChildren(display::DisplayObjectContainer& container);
    /// Turns mouse input off for `container` (when it has children) and every container below it.
    static void demouse(display::DisplayObjectContainer& container);
    /// The offset from the top-left of the object's content to its origin: minus its own bounds' corner.
    static display::Point getAnchorPoint(const display::DisplayObject& object);

    // Files. Text and bytes are read by a name below the game's folder (the asset root, as "config/..."); a
    // name that would lead out of it (an absolute path, a ".." part, a NUL) reads as a missing file, traced.

    /// The whole file decoded as UTF-8; "" for a missing or empty file.
    static std::string getConfigText(const std::string& path);
    static std::string loadText(const std::string& path) { return getConfigText(path); }
    /// The whole file; empty for a missing or empty file.
    static std::vector<uint8_t> getConfigBytes(const std::string& path);
    static std::vector<uint8_t> loadBytes(const std::string& path) { return getConfigBytes(path); }

    /// A bitmap showing the image file, by its path as given (default pixel snapping, smoothing off). The image is
    /// decoded before this returns, so the future is ready at once; a failed load fails the future with a TextError.
    static std::future<display::Owned<display::Bitmap>> getConfigBitmap(const std::string& path);
    /// The image file as a new transparent pixel surface; throws TextError when it cannot be read or decoded.
    static std::shared_ptr<display::BitmapData> loadBitmapData(const std::string& path);
    /// Writes the whole surface as a PNG file named by `path` below the game's data folder (the save's folder),
    /// replacing it whole (never half-written); throws TextError when the file cannot be written or the name
    /// leads out of the folder or does not end in ".png".
    static void saveImage(const display::BitmapData& surface, const std::string& path);

    // The shared sound settings.
    static double get_volume() { return _volume; }
    /// Floors at 0 (no upper limit); returns the stored volume.
    static double set_volume(double value);
    static double get_pan() { return _pan; }
    /// Limits to [-1, 1]; returns the stored pan.
    static double set_pan(double value);

    // Saved data over the persistent store (the game's save).

    /// Called once with true after a completed write, false after a failed one.
    using FlushCallback = std::function<void(bool)>;

    /// Sets field `name` of the store's data to a deep copy of `value`; does not flush.
    static void saveToSharedObject(store::SharedObject& store, const std::string& name, const rt::Dynamic& value);
    /// Sets a field of the store's data to a deep copy of each entry of `attributes`, all or none: every value is
    /// copied before the store changes, so one that can't be copied (a list that holds itself) throws the copy's
    /// text error and leaves the store as it was. Does not flush.
    static void saveAllToSharedObject(store::SharedObject& store, const rt::DynamicStringMap& attributes);
    /// A deep copy of field `name` of the store's data; null when absent.
    static rt::Dynamic loadFromSharedObject(store::SharedObject& store, const std::string& name);
    /// Writes the store out. A failure is traced ("Error: Failed to flush save file: ...") and reported as false;
    /// a completed write as true; nothing is called while a write is pending. The callback may be empty.
    static void flushSharedObject(store::SharedObject& store, const FlushCallback& callback);
    /// Copies every entry of `map` (values shared) into the store `name`, then flushes it.
    static void saveMap(const rt::DynamicStringMap& map, const std::string& name, const FlushCallback& callback);
    /// Copies every field of the store `name` into `map` (values shared; other keys stay), then calls
    /// callback(true) when there is one.
    static void loadMap(rt::DynamicStringMap& map, const std::string& name, const FlushCallback& callback);

    /// Restores the static state for a full game reload; `time` and the constants stay.
    static void resetStatics();
};

} // namespace kestrum
