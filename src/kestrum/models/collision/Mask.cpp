/*
 * Decides which overlap test runs for a pair of masks and supplies the plain test between two
 * actors' whole boxes. The choice goes through per-class tables indexed by the other mask's kind,
 * so a pair needs an entry in just one of the two tables. Results stay on the mask whose test ran,
 * until its next recorded hit.
 */
#include "kestrum/models/collision/Mask.h"

#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/collision/CollisionInfo.h"
#include "platform/runtime/TextError.h"

#include <algorithm>

namespace kestrum {

namespace {

const Mask::TestTable maskTests = {
    [](Mask& self, Mask& other) { return self.collideMask(other); },     // Mask
    nullptr,                                                             // Hitbox
    nullptr,                                                             // Grid
    nullptr,                                                             // Pixelmask
    [](Mask& self, Mask& other) { return self.collideMasklist(other); }, // Masklist
};

} // namespace

Mask::Mask() : _check(&maskTests) {}

Mask::~Mask() = default;

std::string Mask::toString() const
{
    const std::string name = _class;
    // Without a dot, rfind gives npos, and adding 1 wraps it to 0, so the whole name is kept.
    return name.substr(name.rfind('.') + 1);
}

Actor& Mask::requireParent() const
{
    if (!parent) {
        throw rt::TextError("Mask must be attached to a parent Entity");
    }
    return *parent.get();
}

bool Mask::collide(Mask& other)
{
    requireParent();
    if (Test test = (*_check)[static_cast<size_t>(other.kind_)]) {
        other.requireParent();
        return test(*this, other);
    }
    // Roles swap here: a plain Mask against a Hitbox finds null in its own table, so the hitbox's
    // collideMask runs and the hit is recorded on the hitbox.
    if (Test test = (*other._check)[static_cast<size_t>(kind_)]) {
        other.requireParent();
        return test(other, *this);
    }
    return false;
}

bool Mask::collideMask(Mask& other)
{
    const Actor& a = requireParent();
    const Actor& b = other.requireParent();
    const double x = a.colX, y = a.colY, w = a.cacheWidth, h = a.cacheHeight;
    if (b.colX < x + w && b.colY < y + h && x < b.colX + b.cacheWidth && y < b.colY + b.cacheHeight) {
        lastBounds = display::Rectangle(x, y, w, h);
        lastCheckedMask = this;
        return true;
    }
    return false;
}

bool Mask::collideMasklist(Mask& other)
{
    return other.collide(*this);
}

void Mask::assignTo(Actor* actor)
{
    // Set before update(), since Hitbox::update passes nothing on while the parent is null.
    parent = actor;
    if (actor) {
        update();
    }
}

void Mask::projectMask(double ax, double ay, CollisionInfo& info) const
{
    const Actor& a = requireParent();
    const double ox = a.currOffset.x, oy = a.currOffset.y, w = a.cacheWidth, h = a.cacheHeight;
    // The four corners, measured from the actor's origin, are projected by dot product. With w 10,
    // ox 5 and axis (1, 0) they give -5, 5, -5, 5, so min is -5 and max 5. The axis is not
    // normalised: (2, 0) doubles both.
    const double p1 = -ax * ox - ay * oy;
    const double p2 = (w - ox) * ax - ay * oy;
    const double p3 = -ax * ox + (h - oy) * ay;
    const double p4 = (w - ox) * ax + (h - oy) * ay;
    info.min = std::min({9999999999.0, p1, p2, p3, p4});
    info.max = std::max({-9999999999.0, p1, p2, p3, p4});
}

} // namespace kestrum
