// An insertion-ordered string map of Dynamic values: iteration order is the order keys were first set,
// which keeps behaviour order, attribute order and saved fields deterministic.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrum::rt {

template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    /// The value under `key`, or null when absent.
    V* find(std::string_view key)
    {
        auto it = index_.find(std::string(key));
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* find(std::string_view key) const { return const_cast<OrderedMap*>(this)->find(key); }
    bool has(std::string_view key) const { return find(key) != nullptr; }

    /// Sets `key`, keeping its place when it already exists.
    void set(std::string_view key, V value)
    {
        if (V* existing = find(key)) {
            *existing = std::move(value);
            return;
        }
        index_.emplace(std::string(key), entries_.size());
        entries_.emplace_back(std::string(key), std::move(value));
    }

    /// The value under `key`, default-inserted when absent.
    V& operator[](std::string_view key)
    {
        if (V* existing = find(key)) {
            return *existing;
        }
        set(key, V{});
        return entries_.back().second;
    }

    /// Removes `key`; returns whether it was there.
    bool remove(std::string_view key)
    {
        auto it = index_.find(std::string(key));
        if (it == index_.end()) {
            return false;
        }
        size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [name, position] : index_) {
            if (position > at) {
                --position;
            }
        }
        return true;
    }

    void clear()
    {
        entries_.clear();
        index_.clear();
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) {
            out.push_back(e.first);
        }
        return out;
    }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> index_;
};

} // namespace kestrum::rt
