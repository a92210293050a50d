// DynamicLazyMap: the lazy map over a string map of Dynamic values with a Dynamic loader function, the form
// that reflection reaches as com.kestrum.utils.LazyMap (fields `map` and `initializer` by name).
// Lifetime: shares its map and its loader function with its creator.
#pragma once

#include "kestrum/utils/LazyMap.h"
#include "platform/runtime/Object.h"

namespace kestrum {

class DynamicLazyMap : public rt::Object, public LazyMap<std::string, rt::Dynamic, rt::DynamicStringMap> {
public:
    /// A lazy map over `map` whose loader calls `initializer` with the key as its one argument.
    DynamicLazyMap(rt::MapPtr map = nullptr, rt::Dynamic initializer = {});

    /// The loader function as a Dynamic (null when there is none).
    rt::Dynamic getInitializer() const { return initializerValue_; }
    /// Replaces the loader with a Dynamic function (null removes it).
    void setInitializer(rt::Dynamic initializer);
    rt::MapPtr getMap() const { return map; }
    void setMap(rt::MapPtr newMap) { map = std::move(newMap); }

private:
    rt::Dynamic initializerValue_;
};

} // namespace kestrum
