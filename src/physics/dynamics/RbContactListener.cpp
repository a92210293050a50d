#include "physics/dynamics/RbContactListener.h"

namespace kestrum::physics {

namespace {
RbContactListener s_baseListener;
}

RbContactListener* RbContactListener::rb_defaultListener = &s_baseListener;

} // namespace kestrum::physics
