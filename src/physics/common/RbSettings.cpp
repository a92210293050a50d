/*
 * Holds the throwing paths out of line, leaving rbAssert's header check a bare branch.
 */
#include "physics/common/RbSettings.h"

#include "platform/runtime/TextError.h"

namespace kestrum::physics {

void RbSettings::assertionFailed()
{
    throw rt::TextError("Assertion Failed");
}

void RbSettings::invalidCast()
{
    throw rt::TextError("Invalid Cast");
}

} // namespace kestrum::physics
