// Registration of the collision classes (masks, collision records, regions and terrain) with the registry.
#pragma once

namespace kestrum {

/// Registers the masks, the collision records and points, `Region` and `Terrain`.
void registerCollisionClasses();

} // namespace kestrum
