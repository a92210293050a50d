// Registers the game's classes (the "scripts" package: behaviours, event sheets and their helpers) with the class
// registry, under the names the game data uses.
#pragma once

namespace scripts {

/// Registers every game class once; the program's entry and the game tests call it after the engine's classes.
void registerGameClasses();
/// Registers the behaviours of play (player, ball, coins, scarf and ears) once. Not part of the program's set yet:
/// without the scene's global behaviour a hit would freeze the run for good.
void registerPlayClasses();

} // namespace scripts
