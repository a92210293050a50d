// Registration of the utility classes that are created or reached by name through the class registry.
// Call once per process, before anything looks them up (main and the test main).
#pragma once

namespace kestrum {

/// Registers com.kestrum.utils.LazyMap, BuildDefines, RGB, ARGB, ColorMatrix and PolyDecompBayazit.
void registerUtilsClasses();

} // namespace kestrum
