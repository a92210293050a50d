// Registration of the drawing classes with the class registry (drawing context, transitions, effects).
// Lifetime: a function; the registry keeps the classes for the process.
#pragma once

namespace kestrum {

/// Registers the drawing classes by their dotted names; safe to call more than once.
void registerGraphicsClasses();

} // namespace kestrum
