// How a class registry member is reached by name, as a word a table test compares: "field", "read-only field",
// "method", "static function", "static", "read-only static", or "nothing".
#pragma once

#include "platform/runtime/ClassRegistry.h"

#include <string>

namespace tovrin::test {

/// How `name` is reached on the class `info` (or up its chain, for fields and methods).
std::string memberReach(const kestrum::rt::ClassInfo& info, const std::string& name);

} // namespace tovrin::test
