/*
 * Throws at run time when a class without its own getZrbType is asked for its type.
 */
#include "kestrum/zrb/ZrbObject.h"

#include "platform/runtime/TextError.h"

namespace kestrum {

const ZrbType& ZrbObject::getZrbType() const
{
    throw rt::TextError("Must override getZrbType in ZrbObject subclasses");
}

} // namespace kestrum
