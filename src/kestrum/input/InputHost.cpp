/*
 * Supplies the default touch check and keeps controller maps in SharedObject, turning an
 * rt::TextError from the store into a trace and an ordinary return value.
 */
#include "kestrum/input/InputHost.h"

#include "platform/runtime/TextError.h"
#include "platform/runtime/Trace.h"
#include "platform/store/SharedObject.h"

#include <SDL.h>

namespace kestrum {

bool InputHost::touchSupported() const
{
    return SDL_GetNumTouchDevices() > 0;
}

bool InputHost::saveSharedMap(const std::string& name, const rt::MapPtr& map)
{
    try {
        store::SharedObject& slot = store::SharedObject::getLocal(name);
        const rt::MapPtr& fields = slot.data().asMap();
        // Merges into what is stored: a key that is already there but absent from `map` keeps its
        // old value.
        for (const auto& [key, value] : *map) {
            fields->set(key, value);
        }
        return slot.flush() == store::SharedObject::FlushStatus::Flushed;
    } catch (const rt::TextError& error) {
        rt::traceAlways("Input - could not save " + name + ": " + error.text());
        return false;
    }
}

rt::MapPtr InputHost::loadSharedMap(const std::string& name)
{
    // A separate map, so adding or replacing keys in it leaves the stored object alone. Fields
    // copied before an error are still returned.
    auto out = std::make_shared<rt::DynamicStringMap>();
    try {
        for (const auto& [key, value] : *store::SharedObject::getLocal(name).data().asMap()) {
            out->set(key, value);
        }
    } catch (const rt::TextError& error) {
        rt::trace("Input - could not load " + name + ": " + error.text());
    }
    return out;
}

} // namespace kestrum
