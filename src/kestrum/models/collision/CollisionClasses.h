// Registration of the collision classes (masks, collision records, regions and terrain) with the registry.
// Lifetime: the registrations last as long as the process.
#pragma once

namespace kestrum {

/// Registers the masks and the collision records and points.
void registerCollisionClasses();
/// Registers `Region` and `Terrain` (after `Actor`, which they extend).
void registerRegionClasses();

} // namespace kestrum
