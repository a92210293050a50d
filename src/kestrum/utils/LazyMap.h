// LazyMap: a map whose missing value a loader produces on first access and keeps (com.kestrum.utils.LazyMap).
// Lifetime: shares its map and its loader with whoever created it; owns neither. Values are whatever the
// map holds (pointers, shared pointers or Dynamics); a null value counts as missing.
#pragma once

#include "platform/runtime/Dynamic.h"
#include "platform/runtime/TextError.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

namespace lazymap {

// The few map operations a lazy map needs, for the standard ordered map and the runtime's string map.
template <class K, class V> const V* find(const std::map<K, V>& map, const K& key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
template <class K, class V> void set(std::map<K, V>& map, const K& key, V value)
{
    map.insert_or_assign(key, std::move(value));
}
template <class K, class V> bool exists(const std::map<K, V>& map, const K& key)
{
    return map.count(key) != 0;
}
template <class K, class V> bool remove(std::map<K, V>& map, const K& key)
{
    return map.erase(key) != 0;
}
template <class K, class V> std::vector<K> keys(const std::map<K, V>& map)
{
    std::vector<K> out;
    out.reserve(map.size());
    for (const auto& entry : map) {
        out.push_back(entry.first);
    }
    return out;
}

template <class V> const V* find(const rt::OrderedMap<V>& map, const std::string& key)
{
    return map.find(key);
}
template <class V> void set(rt::OrderedMap<V>& map, const std::string& key, V value)
{
    map.set(key, std::move(value));
}
template <class V> bool exists(const rt::OrderedMap<V>& map, const std::string& key)
{
    return map.has(key);
}
template <class V> bool remove(rt::OrderedMap<V>& map, const std::string& key)
{
    return map.remove(key);
}
template <class V> std::vector<std::string> keys(const rt::OrderedMap<V>& map)
{
    return map.keys();
}

template <class V> bool isNull(const V& value)
{
    if constexpr (std::is_same_v<V, rt::Dynamic>) {
        return value.isNull();
    } else {
        return value == nullptr;
    }
}

} // namespace lazymap

template <class Key, class Value, class Map = std::map<Key, Value>> class LazyMap {
public:
    using Initializer = std::function<Value(const Key&)>;

    /// Wraps `map` and `initializer` as given: no copy, no test for null.
    LazyMap(std::shared_ptr<Map> map, Initializer initializer)
        : map(std::move(map)), initializer(std::move(initializer))
    {
    }

    /// The value under `key`; when it is missing or null, the loader's value for it, which is then stored.
    /// A null loader throws "Null Function Pointer"; an error from the loader passes on and stores nothing, and a
    /// loader that asks for the key it is loading gets the thrown text "LazyMap - the loader asked for the value it
    /// is loading".
    Value get(const Key& key)
    {
        if (const Value* v = lazymap::find(table(), key); v && !lazymap::isNull(*v)) {
            return *v;
        }
        if (!initializer) {
            throw rt::TextError("Null Function Pointer");
        }
        // A loader that asks for the key it is loading would call itself until the stack runs out.
        if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
            throw rt::TextError("LazyMap - the loader asked for the value it is loading");
        }
        loading_.push_back(key);
        struct Done {
            std::vector<Key>& keys;
            ~Done() { keys.pop_back(); }
        } done{loading_};
        // A copy runs: the loader may replace itself (or the map's loader) while it runs.
        const Initializer load = initializer;
        Value loaded = load(key);
        lazymap::set(table(), key, loaded);
        return loaded;
    }

    /// Stores `value` under `key` directly.
    void set(const Key& key, Value value) { lazymap::set(table(), key, std::move(value)); }
    /// Whether the map holds `key` (the loader is not consulted).
    bool exists(const Key& key) const { return lazymap::exists(table(), key); }
    /// Removes `key`; true when it was there.
    bool remove(const Key& key) { return lazymap::remove(table(), key); }
    /// The keys held so far, in the map's order.
    std::vector<Key> keys() const { return lazymap::keys(table()); }
    /// The values held so far, in the map's order.
    std::vector<Value> iterator() const
    {
        std::vector<Value> values;
        for (const auto& entry : table()) {
            values.push_back(entry.second);
        }
        return values;
    }
    /// Iteration over the held entries, in the map's order.
    auto begin() const { return table().begin(); }
    auto end() const { return table().end(); }

    std::shared_ptr<Map> map; ///< The values produced so far and any set directly.
    Initializer initializer;  ///< The loader called for a missing key.

private:
    /// The keys whose loaders are running, innermost last.
    std::vector<Key> loading_;

    /// The map; a lazy map left without one throws "Null Object Reference" on use.
    Map& table() const
    {
        if (!map) {
            throw rt::TextError("Null Object Reference");
        }
        return *map;
    }
};

} // namespace kestrum
