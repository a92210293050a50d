// Registers every engine area's classes with the class registry, in dependency order.
#pragma once

namespace kestrum {

/// Calls each area's registerXxxClasses(); the program's entry and tests that reach classes by name call it once.
void registerAllEngineClasses();

} // namespace kestrum
