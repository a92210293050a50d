// The engine's table of the actors in play, by ID, in order of entry. Lookups are by ID; walks visit the actors
// entered during the walk too and skip those removed during it.
// Lifetime: owned by the engine for one scene; it refers to actors the engine owns and holds none itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kestrum {

class Actor;

class ActorTable {
public:
    /// The actor entered under `id`, or null.
    Actor* get(int32_t id) const;
    /// Enters `actor` under `id` at the end of the order, replacing an entry under that ID.
    void set(int32_t id, Actor* actor);
    /// Takes the entry under `id` out; false when there was none.
    bool remove(int32_t id);
    bool contains(int32_t id) const { return index_.contains(id); }
    size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    /// Removes every entry.
    void clear();
    /// The actors in order of entry.
    std::vector<Actor*> actors() const;

    /// Calls `visit(actor)` for every actor in order of entry. Entries added during the walk are visited,
    /// entries removed before their turn are not (an actor taken out and entered again is met at its new place).
    template <class Visit> void forEach(Visit&& visit)
    {
        ++walking_;
        struct Done {
            ActorTable& table;
            ~Done()
            {
                if (--table.walking_ == 0) {
                    table.compactIfSparse();
                }
            }
        } done{*this};
        for (size_t i = 0; i < slots_.size(); ++i) {
            // Actors lie apart in memory: fetching a few ahead hides most of the wait for each.
            if (i + kFieldsAhead < slots_.size()) {
                prefetchFields(slots_[i + kFieldsAhead].actor);
            }
            if (i + kPartsAhead < slots_.size()) {
                prefetchParts(slots_[i + kPartsAhead].actor);
            }
            if (Actor* actor = slots_[i].actor) {
                visit(actor);
            }
        }
    }

private:
    static constexpr size_t kFieldsAhead = 16;
    static constexpr size_t kPartsAhead = 8;
    static void prefetchFields(const Actor* actor);
    static void prefetchParts(const Actor* actor);

    struct Slot {
        int32_t id;
        Actor* actor; ///< Null once removed.
    };
    void compactIfSparse();

    std::unordered_map<int32_t, size_t> index_; ///< ID to slot.
    std::vector<Slot> slots_;
    int walking_ = 0;
};

} // namespace kestrum
