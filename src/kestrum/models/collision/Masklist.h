// A set of masks tested as one (com.kestrum.models.collision.Masklist): each animation of a simple-physics
// actor has one, made of clones of the animation's hitboxes. Its own box is the bounds of its members.
// Lifetime: owns its members with whoever else shares them; members point back at it through `list`.
#pragma once

#include "kestrum/models/collision/Hitbox.h"

#include <vector>

namespace kestrum {

class Masklist : public Hitbox {
public:
    /// A list attached to `parent` holding `masks`, added in order.
    explicit Masklist(std::vector<MaskPtr> masks = {}, Actor* parent = nullptr);
    ~Masklist() override;
    Masklist(const Masklist&) = delete;
    Masklist& operator=(const Masklist&) = delete;

    /// The first member that collides with `other`, skipping members whose group does not collide with the
    /// other's group in the game's collision table (unless the other is a list or a region); the hit is
    /// copied into this list's result fields.
    bool collide(Mask& other) override;
    /// The first pair of members of this list and of `other` (a list) that collide.
    bool collideMasklist(Mask& other) override;
    /// Attaches every member and the list to `actor`.
    void assignTo(Actor* actor) override;
    /// Recomputes the list's box from its members (hitboxes), then updates the holding list.
    void update() override;

    /// Appends `mask`, attaching it to this list and its parent; returns it.
    Mask* add(MaskPtr mask);
    /// Takes `mask` out, detaching it; returns it, or null when it was no member.
    MaskPtr remove(Mask* mask);
    /// Takes out the member at `index` modulo the member count (a negative remainder names none; the removed
    /// member keeps its parent) and leaves the others in reverse order; nothing for an empty list.
    void removeAt(int32_t index = 0);
    /// Takes every member out.
    void removeAll();
    /// The member at `index` modulo the member count, or null for an empty list.
    Mask* getMask(int32_t index = 0) const;
    int32_t get_count() const { return _count; }

private:
    /// Gives a member of group -1000 its parent's group.
    static void resolveGroup(Mask& m);
    /// Drops the record of the last hit when `member`, which is leaving the list, produced it.
    void forget(const Mask* member);

    int32_t _count = 0;
    std::vector<MaskPtr> _masks;
};

using MasklistPtr = std::shared_ptr<Masklist>;

} // namespace kestrum
