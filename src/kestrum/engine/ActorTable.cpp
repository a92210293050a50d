/*
 * Keeps the actors in a vector of slots in order of entry, with a hash map from ID to slot index
 * for lookups. Removal only nulls the slot, so the positions a running walk relies on do not
 * shift. The holes are closed later, by a removal or the end of the outermost walk.
 */
#include "kestrum/engine/ActorTable.h"

#include "kestrum/models/actor/Actor.h"

namespace kestrum {

Actor* ActorTable::get(int32_t id) const
{
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : slots_[it->second].actor;
}

void ActorTable::set(int32_t id, Actor* actor)
{
    // Otherwise the old slot would stay filled and a walk would meet two entries for one ID.
    remove(id);
    index_[id] = slots_.size();
    slots_.push_back({id, actor});
}

bool ActorTable::remove(int32_t id)
{
    auto it = index_.find(id);
    if (it == index_.end()) {
        return false;
    }
    slots_[it->second].actor = nullptr;
    index_.erase(it);
    compactIfSparse();
    return true;
}

void ActorTable::clear()
{
    index_.clear();
    // Erasing slots under a walk would put actors entered afterwards at positions it has already
    // passed.
    if (walking_ > 0) {
        for (Slot& slot : slots_) {
            slot.actor = nullptr;
        }
    } else {
        slots_.clear();
    }
}

std::vector<Actor*> ActorTable::actors() const
{
    std::vector<Actor*> result;
    result.reserve(index_.size());
    for (const Slot& slot : slots_) {
        if (slot.actor) {
            result.push_back(slot.actor);
        }
    }
    return result;
}

void ActorTable::prefetchFields(const Actor* actor)
{
    if (actor) {
        actor->prefetchFields();
    }
}

void ActorTable::prefetchParts(const Actor* actor)
{
    if (actor) {
        actor->prefetchParts();
    }
}

void ActorTable::compactIfSparse()
{
    // Slots are only moved while no walk runs, and only once holes outnumber the entries, so the cost stays
    // proportional to the removals.
    if (walking_ > 0 || slots_.size() < 32 || slots_.size() < 2 * index_.size()) {
        return;
    }
    // With 40 slots, 21 entries are left alone (40 < 42) but 20 are packed. `out` never overtakes
    // the slot being read.
    size_t out = 0;
    for (const Slot& slot : slots_) {
        if (slot.actor) {
            index_[slot.id] = out;
            slots_[out++] = slot;
        }
    }
    slots_.resize(out);
}

} // namespace kestrum
