/*
 * Defines the built-in listener and makes it the initial default.
 */
#include "physics/dynamics/RbContactListener.h"

namespace kestrum::physics {

RbContactListener RbContactListener::s_base;
RbContactListener* RbContactListener::rb_defaultListener = &s_base;

} // namespace kestrum::physics
