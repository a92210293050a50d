/*
 * The default createInstance throws whatever store it is given, so only an overriding type yields
 * a view.
 */
#include "kestrum/zrb/ZrbType.h"

#include "platform/runtime/TextError.h"

namespace kestrum {

std::shared_ptr<ZrbObject> ZrbType::createInstance(ZrbIO*) const
{
    throw rt::TextError("Can't create an instance of type " + name_);
}

} // namespace kestrum
