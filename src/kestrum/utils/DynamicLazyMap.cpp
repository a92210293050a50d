#include "kestrum/utils/DynamicLazyMap.h"

namespace kestrum {

DynamicLazyMap::DynamicLazyMap(rt::MapPtr map, rt::Dynamic initializer) : LazyMap(std::move(map), nullptr)
{
    setInitializer(std::move(initializer));
}

void DynamicLazyMap::setInitializer(rt::Dynamic fn)
{
    initializerValue_ = fn;
    if (fn.isNull()) {
        initializer = nullptr;
        return;
    }
    // A non-function value fails when called, as calling it directly would.
    initializer = [fn](const std::string& key) {
        rt::Dynamic args[] = {rt::Dynamic(key)};
        return fn(args);
    };
}

} // namespace kestrum
