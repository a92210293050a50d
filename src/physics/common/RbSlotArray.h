// Objects of one kind side by side, for the passes over every one of them: reading an array ahead
// instead of chasing a linked list. An object added goes last; one removed leaves a hole (null)
// that the passes skip, so the others keep their order and their slots. T keeps its slot in m_slot.
#pragma once

#include <cstddef>
#include <vector>

namespace kestrum::physics {

template <class T>
class RbSlotArray {
public:
    void add(T* item)
    {
        item->m_slot = static_cast<int>(m_slots.size());
        m_slots.push_back(item);
    }

    void remove(T* item)
    {
        m_slots[static_cast<size_t>(item->m_slot)] = nullptr;
        item->m_slot = -1;
        ++m_holes;
    }

    /// Closes the holes, keeping the order, once they are an eighth of the slots.
    void compact()
    {
        if (m_holes * 8 <= m_slots.size())
            return;
        size_t kept = 0;
        for (T* item : m_slots) {
            if (item == nullptr)
                continue;
            item->m_slot = static_cast<int>(kept);
            m_slots[kept++] = item;
        }
        m_slots.resize(kept);
        m_holes = 0;
    }

    /// The slots, holes included.
    [[nodiscard]] T* const* data() const { return m_slots.data(); }
    [[nodiscard]] size_t size() const { return m_slots.size(); }
    [[nodiscard]] auto begin() const { return m_slots.begin(); }
    [[nodiscard]] auto end() const { return m_slots.end(); }

private:
    std::vector<T*> m_slots;
    size_t m_holes = 0;
};

} // namespace kestrum::physics
