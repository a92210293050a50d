// Registers the game's classes (the "scripts" package: behaviours, event sheets and their helpers) with the class
// registry, under the names the game data uses.
#pragma once

namespace scripts {

/// Registers every game class once; the program's entry and the game tests call it after the engine's classes.
void registerGameClasses();

} // namespace scripts
