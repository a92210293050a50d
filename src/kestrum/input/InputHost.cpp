#include "kestrum/input/InputHost.h"

#include <SDL.h>

namespace kestrum {

bool InputHost::touchSupported() const
{
    return SDL_GetNumTouchDevices() > 0;
}

bool InputHost::saveSharedMap(const std::string&, const rt::MapPtr&)
{
    return false;  // no store attached
}

rt::MapPtr InputHost::loadSharedMap(const std::string&)
{
    return std::make_shared<rt::DynamicStringMap>();
}

} // namespace kestrum
