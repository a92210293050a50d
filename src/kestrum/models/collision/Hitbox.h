// An axis-aligned box mask at a whole-pixel offset from its actor (com.kestrum.models.collision.Hitbox).
// Animations keep unattached hitboxes as templates; actors attach clones of them.
// Lifetime: a value; see Mask for who owns an attached one.
#pragma once

#include "kestrum/models/collision/Mask.h"

namespace kestrum {

class Hitbox : public Mask {
public:
    Hitbox(int32_t width = 1, int32_t height = 1, int32_t x = 0, int32_t y = 0, bool solid = true, int32_t groupID = 0);

    /// The box against the other parent's box; a hit records this box in `lastBounds`.
    bool collideMask(Mask& other) override;
    /// The two boxes, strictly overlapping; a hit records this box in `lastBounds`.
    virtual bool collideHitbox(Hitbox& other);
    /// Updates the list that holds this box, when it is attached.
    void update() override;

    /// A new unattached box of the same size, offset, solidity and group.
    std::shared_ptr<Hitbox> clone() const;

    int32_t get_x() const { return _x; }
    int32_t get_y() const { return _y; }
    int32_t get_width() const { return _width; }
    int32_t get_height() const { return _height; }
    /// Each setter stores a changed value and then updates the holding list (or the box itself when it is
    /// in none but attached); an unchanged value does nothing. Returns the stored value.
    int32_t set_x(int32_t value);
    int32_t set_y(int32_t value);
    int32_t set_width(int32_t value);
    int32_t set_height(int32_t value);

    /// The box in scene pixels: the offset plus the parent's collision-box corner.
    display::Rectangle sceneBox() const;

    int32_t _width = 1;
    int32_t _height = 1;
    int32_t _x = 0;
    int32_t _y = 0;

private:
    void changed();
};

using HitboxPtr = std::shared_ptr<Hitbox>;

} // namespace kestrum
