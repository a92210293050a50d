// How a class registry member is reached by name, for table tests that list what must be reachable.
#pragma once

#include "platform/runtime/ClassRegistry.h"

#include <ostream>
#include <string>

namespace tovrin::test {

/// A writable or read-only field, a method, a static function, a writable or read-only static variable, or
/// nothing (not registered, such as a compile-time constant).
enum class Reach { Field, ReadOnlyField, Method, StaticFunction, Static, ReadOnlyStatic, None };

/// How `name` is reached on the class `info` (or up its chain, for fields and methods).
Reach memberReach(const kestrum::rt::ClassInfo& info, const std::string& name);

/// The reach as a word ("field", "read-only field", "method", "static function", "static", "read-only static",
/// "nothing"); test failures print it.
const char* reachWord(Reach reach);
inline void PrintTo(Reach reach, std::ostream* out) { *out << reachWord(reach); }

} // namespace tovrin::test
