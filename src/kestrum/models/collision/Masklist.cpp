#include "kestrum/models/collision/Masklist.h"

#include "kestrum/models/GameModel.h"
#include "kestrum/models/actor/Actor.h"
#include "kestrum/utils/IntConversion.h"
#include "platform/runtime/TextError.h"

#include <algorithm>

namespace kestrum {

namespace {

const Mask::TestTable masklistTests = {
    [](Mask& self, Mask& other) { return self.collideMask(other); },
    [](Mask& self, Mask& other) { return static_cast<Hitbox&>(self).collideHitbox(static_cast<Hitbox&>(other)); },
    nullptr,
    nullptr,
    [](Mask& self, Mask& other) { return self.collideMasklist(other); },
};

/// Whether the game's collision table lets group `a` collide with group `b`; groups outside it never do.
bool groupsCollide(int32_t a, int32_t b)
{
    const auto& table = GameModel::collisionMap;
    if (a < 0 || b < 0 || static_cast<size_t>(a) >= table.size()) {
        return false;
    }
    const auto& row = table[static_cast<size_t>(a)];
    return static_cast<size_t>(b) < row.size() && row[static_cast<size_t>(b)];
}

/// Whether `list` is `target` or holds it, directly or through lists it holds.
bool holds(const Masklist& list, const Masklist* target)
{
    if (&list == target) {
        return true;
    }
    for (int32_t i = 0; i < list.get_count(); ++i) {
        const Mask* member = list.getMask(i);
        if (member && member->kind() == MaskKind::Masklist && holds(static_cast<const Masklist&>(*member), target)) {
            return true;
        }
    }
    return false;
}

} // namespace

Masklist::Masklist(std::vector<MaskPtr> masks, Actor* parent)
{
    kind_ = MaskKind::Masklist;
    _class = "com.kestrum.models.collision.Masklist";
    _check = &masklistTests;
    solid = false;
    this->parent = parent;
    for (MaskPtr& mask : masks) {
        add(std::move(mask));
    }
}

Masklist::~Masklist()
{
    for (const MaskPtr& mask : _masks) {
        if (mask && mask->list == this) {
            mask->list = nullptr;
        }
    }
}

void Masklist::resolveGroup(Mask& m)
{
    if (m.groupID == GameModel::INHERIT_ID && m.parent) {
        m.groupID = m.parent->groupID;
    }
}

bool Masklist::collide(Mask& other)
{
    if (_masks.empty()) {
        return false;
    }
    const bool anyGroup = other.kind() == MaskKind::Masklist || other.groupID == GameModel::REGION_ID;
    for (size_t i = 0; i < _masks.size(); ++i) {
        // Held for the test: a member may be taken out of the list by code the test reaches.
        MaskPtr m = _masks[i];
        if (!m) {
            continue;
        }
        resolveGroup(*m);
        if (!anyGroup && !groupsCollide(m->groupID, other.groupID)) {
            continue;
        }
        if (m->collide(other)) {
            lastBounds = m->lastBounds;
            lastCheckedMask = m.get();
            lastColID = other.groupID;
            return true;
        }
    }
    return false;
}

bool Masklist::collideMasklist(Mask& other)
{
    if (other.kind() != MaskKind::Masklist) {
        return Mask::collideMasklist(other);
    }
    auto& others = static_cast<Masklist&>(other);
    for (size_t i = 0; i < _masks.size(); ++i) {
        MaskPtr a = _masks[i];
        if (!a) {
            continue;
        }
        resolveGroup(*a);
        for (size_t j = 0; j < others._masks.size(); ++j) {
            MaskPtr b = others._masks[j];
            if (!b) {
                continue;
            }
            resolveGroup(*b);
            if (a->collide(*b)) {
                others.lastBounds = b->lastBounds;
                others.lastCheckedMask = b.get();
                others.lastColID = a->groupID;
                return true;
            }
        }
    }
    return false;
}

void Masklist::assignTo(Actor* actor)
{
    for (const MaskPtr& mask : _masks) {
        if (mask) {
            mask->parent = actor;
        }
    }
    Mask::assignTo(actor);
}

void Masklist::update()
{
    // In 64 bits: a member's far edge or the box's size may lie beyond the 32-bit range, and then stands at its end.
    int64_t left = 100000, top = 100000, right = 0, bottom = 0;
    for (auto i = static_cast<int32_t>(_count) - 1; i >= 0; --i) {
        Mask* mask = static_cast<size_t>(i) < _masks.size() ? _masks[static_cast<size_t>(i)].get() : nullptr;
        if (!mask) {
            continue;
        }
        if (mask->kind() == MaskKind::Mask) {
            throw rt::TextError("Invalid Cast");
        }
        const auto& h = static_cast<const Hitbox&>(*mask);
        left = std::min<int64_t>(left, h._x);
        top = std::min<int64_t>(top, h._y);
        right = std::max(right, int64_t(h._x) + h._width);
        bottom = std::max(bottom, int64_t(h._y) + h._height);
    }
    _x = static_cast<int32_t>(left);
    _y = static_cast<int32_t>(top);
    _width = saturateToInt32(right - left);
    _height = saturateToInt32(bottom - top);
    Hitbox::update();
}

Mask* Masklist::add(MaskPtr mask)
{
    if (!mask) {
        return nullptr;
    }
    // Refused before the list changes: the box of a list is made of hitboxes, and a list inside itself would
    // update and test itself without end.
    if (mask->kind() == MaskKind::Mask) {
        throw rt::TextError("Invalid Cast");
    }
    if (mask->kind() == MaskKind::Masklist && holds(static_cast<const Masklist&>(*mask), this)) {
        throw rt::TextError("A mask list cannot hold itself");
    }
    Mask* m = mask.get();
    _masks.push_back(std::move(mask));
    ++_count;
    m->list = this;
    m->parent = parent;
    if (m->solid) {
        solid = true;
    }
    update();
    resolveGroup(*m);
    if (GameModel::exists()) {
        const auto& table = GameModel::get().groupsCollidesWith;
        if (auto it = table.find(m->groupID); it != table.end()) {
            for (int32_t group : it->second) {
                if (std::find(collideTypes.begin(), collideTypes.end(), group) == collideTypes.end()) {
                    collideTypes.push_back(group);
                }
            }
        }
    }
    return m;
}

MaskPtr Masklist::remove(Mask* mask)
{
    auto it = std::find_if(_masks.begin(), _masks.end(), [mask](const MaskPtr& m) { return m.get() == mask; });
    if (it == _masks.end()) {
        return nullptr;
    }
    MaskPtr removed = std::move(*it);
    _masks.erase(it);
    removed->list = nullptr;
    removed->parent = nullptr;
    forget(removed.get());
    --_count;
    // After the member is gone, so that the box no longer includes it.
    update();
    return removed;
}

void Masklist::removeAt(int32_t index)
{
    if (_masks.empty()) {
        return;
    }
    // The remainder keeps the index's sign: a negative index names no member. The others are walked from the
    // last down to the first, so they stay in reverse order ([m0, m1, m2] without 1 leaves [m2, m0]).
    const auto n = static_cast<int32_t>(_masks.size());
    index %= n;
    std::vector<MaskPtr> kept;
    kept.reserve(_masks.size());
    MaskPtr removed;
    bool found = false;
    for (int32_t i = n - 1; i >= 0; --i) {
        if (i == index) {
            removed = std::move(_masks[static_cast<size_t>(i)]);
            found = true;
        } else {
            kept.push_back(std::move(_masks[static_cast<size_t>(i)]));
        }
    }
    _masks = std::move(kept);
    if (!found) {
        return;
    }
    if (removed) {
        removed->list = nullptr;
    }
    forget(removed.get());
    --_count;
    // After the member is gone, so that the box no longer includes it.
    update();
}

void Masklist::removeAll()
{
    for (const MaskPtr& mask : _masks) {
        if (mask) {
            mask->list = nullptr;
        }
    }
    lastCheckedMask = nullptr;
    _count = 0;
    _masks.clear();
    update();
}

void Masklist::forget(const Mask* member)
{
    if (lastCheckedMask == member) {
        lastCheckedMask = nullptr;
    }
}

Mask* Masklist::getMask(int32_t index) const
{
    if (_masks.empty()) {
        return nullptr;
    }
    const auto n = static_cast<int32_t>(_masks.size());
    return _masks[static_cast<size_t>(((index % n) + n) % n)].get();
}

} // namespace kestrum
