// Registration of the scene, layer, tile and background classes with the class registry.
// Lifetime: called once per process, before anything is looked up by name.
#pragma once

namespace kestrum {

/// Registers the classes of scenes, layers, tiles, backgrounds and the scene records.
void registerSceneClasses();

} // namespace kestrum
