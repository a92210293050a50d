// The shapes of simple collision, measured in scene pixels (com.kestrum.models.collision.Mask and its kinds).
// A plain Mask stands for the whole collision box of its actor. A test dispatches on the other mask's kind and
// leaves the hit's bounds and groups on the masks, where the actor's collision code reads them at once.
// Lifetime: a mask is owned by whoever made it (an actor its own box and its animations' mask lists, a mask
// list its members, a tile layer its grid); `list` is borrowed, and `parent` and `lastCheckedMask` are held by
// handle, so a mask kept past its actor's life reads no parent (and its tests throw as for one never attached).
#pragma once

#include "platform/display/Rectangle.h"
#include "platform/runtime/Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

class Actor;
class CollisionInfo;
class Hitbox;
class Masklist;

namespace display {
class Graphics;
}

/// The mask classes, in the order of the test tables.
enum class MaskKind : uint8_t { Mask, Hitbox, Grid, Pixelmask, Masklist };

class Mask : public rt::Object, public std::enable_shared_from_this<Mask> {
public:
    /// A test of the mask it belongs to against another mask of one kind.
    using Test = bool (*)(Mask& self, Mask& other);
    /// A class's tests, by the kind of the other mask; null where the class has none.
    using TestTable = std::array<Test, 5>;

    Mask();
    ~Mask() override;
    Mask(const Mask&) = default;
    Mask& operator=(const Mask&) = default;

    /// The short class name ("Mask", "Hitbox", ...).
    std::string toString() const override;

    /// Whether this mask overlaps `other`: this mask's test for the other's kind, else the other's test for
    /// this kind run the other way round, else false. Throws "Mask must be attached to a parent Entity"
    /// when this mask (or the mask whose test runs) has no parent.
    virtual bool collide(Mask& other);
    /// Both parents' boxes, strictly overlapping; a hit records this parent's box in `lastBounds`.
    virtual bool collideMask(Mask& other);
    /// `other.collide(this)`: a mask list tests its members.
    virtual bool collideMasklist(Mask& other);
    /// Attaches the mask to `actor` (null detaches it) and updates it when attached.
    virtual void assignTo(Actor* actor);
    /// Recomputes what depends on the mask's box; nothing for a plain mask.
    virtual void update() {}
    /// The projection of the parent's box on `axis` into `info` (min, max).
    void projectMask(double axisX, double axisY, CollisionInfo& info) const;
    /// Draws nothing (no mask draws itself in this engine).
    virtual void debugDraw(display::Graphics* graphics, double scaleX, double scaleY) {}

    MaskKind kind() const { return kind_; }
    /// The dotted class name of the mask's own class.
    const char* className() const { return _class; }

    rt::Ref<Actor> parent;         ///< The owner actor, by handle; null until assigned and once it is gone.
    int32_t groupID = 0;           ///< -1000: the parent's group, filled in on the first list test.
    Masklist* list = nullptr;      ///< The list that holds this mask.
    display::Rectangle lastBounds; ///< The bounds of the last hit this mask recorded.
    rt::Ref<Mask> lastCheckedMask; ///< The mask that produced that hit, by handle: one set by name may go first.
    int32_t lastColID = -1;        ///< A group recorded by the last hit.
    bool solid = true;
    std::vector<int32_t> collideTypes; ///< Groups the members of a list collide with.

    /// The parent, or the thrown text "Mask must be attached to a parent Entity" when there is none.
    Actor& requireParent() const;

protected:
    MaskKind kind_ = MaskKind::Mask;
    const char* _class = "com.kestrum.models.collision.Mask";
    const TestTable* _check = nullptr;
};

using MaskPtr = std::shared_ptr<Mask>;

} // namespace kestrum
