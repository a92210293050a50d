/*
 * Tests an axis-aligned box, offset from its actor, against another box or another actor's whole
 * collision box. Mask::collide picks the test through the table here, and both tests place the box
 * anew from the parent's current position, so the mask must be attached first. A hit leaves its
 * bounds on the mask whose test ran. Changes of size or offset are passed to the holding list,
 * which measures itself from its members.
 */
#include "kestrum/models/collision/Hitbox.h"

#include "kestrum/models/actor/Actor.h"
#include "kestrum/models/collision/Masklist.h"

namespace kestrum {

namespace {

// Entries follow the order of MaskKind. The null ones, for Grid and Pixelmask, make Mask::collide
// try the other mask's table with the roles swapped.
const Mask::TestTable hitboxTests = {
    [](Mask& self, Mask& other) { return self.collideMask(other); },
    [](Mask& self, Mask& other) { return static_cast<Hitbox&>(self).collideHitbox(static_cast<Hitbox&>(other)); },
    nullptr,
    nullptr,
    [](Mask& self, Mask& other) { return self.collideMasklist(other); },
};

} // namespace

Hitbox::Hitbox(int32_t width, int32_t height, int32_t x, int32_t y, bool solid, int32_t groupID)
    : _width(width), _height(height), _x(x), _y(y)
{
    kind_ = MaskKind::Hitbox;
    _class = "com.kestrum.models.collision.Hitbox";
    _check = &hitboxTests;
    lastBounds.width = width;
    lastBounds.height = height;
    this->solid = solid;
    this->groupID = groupID;
}

display::Rectangle Hitbox::sceneBox() const
{
    const Actor& a = requireParent();
    return display::Rectangle(_x + a.colX, _y + a.colY, _width, _height);
}

bool Hitbox::collideHitbox(Hitbox& other)
{
    const display::Rectangle a = sceneBox();
    const display::Rectangle b = other.sceneBox();
    // Strict comparisons: a box at x 0 with width 10 only touches one at x 10, since 10 > 10 is
    // false, and that is no hit.
    if (a.x + a.width > b.x && a.y + a.height > b.y && b.x + b.width > a.x && b.y + b.height > a.y) {
        lastBounds = a;
        lastCheckedMask = this;
        return true;
    }
    return false;
}

bool Hitbox::collideMask(Mask& other)
{
    const display::Rectangle a = sceneBox();
    // Only the other's parent is read, so the other mask's own offset and size play no part.
    const Actor& b = other.requireParent();
    if (b.colX < a.x + a.width && b.colY < a.y + a.height && a.x < b.colX + b.cacheWidth &&
        a.y < b.colY + b.cacheHeight) {
        // The box that was hit, like every other box test; the mover snaps to these bounds.
        lastBounds = a;
        lastCheckedMask = this;
        return true;
    }
    return false;
}

void Hitbox::update()
{
    if (parent && list) {
        list->update();
    }
}

std::shared_ptr<Hitbox> Hitbox::clone() const
{
    return std::make_shared<Hitbox>(_width, _height, _x, _y, solid, groupID);
}

void Hitbox::changed()
{
    if (list) {
        list->update();
    } else if (parent) {
        update();
    }
}

int32_t Hitbox::set_x(int32_t value)
{
    if (value != _x) {
        // Stored before changed() runs, because the list's update reads this field from its
        // members.
        _x = value;
        changed();
    }
    return _x;
}

int32_t Hitbox::set_y(int32_t value)
{
    if (value != _y) {
        _y = value;
        changed();
    }
    return _y;
}

int32_t Hitbox::set_width(int32_t value)
{
    if (value != _width) {
        _width = value;
        changed();
    }
    return _width;
}

int32_t Hitbox::set_height(int32_t value)
{
    if (value != _height) {
        _height = value;
        changed();
    }
    return _height;
}

} // namespace kestrum
