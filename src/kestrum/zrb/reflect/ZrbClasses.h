// Registers the game-data record views and list cursors with the class registry.
#pragma once

namespace kestrum {

/// The record views, with their getters, setters and list creators, and the list cursors, by class name.
void registerZrbClasses();

} // namespace kestrum
