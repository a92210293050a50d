// What every fixture of the game's tests shares: a clean slate of statics (the compiled content is found through
// support/TestPaths.h).
// Lifetime: free functions; no state of their own.
#pragma once

namespace tovrin::test {

/// Resets the statics of the engine, the models and the input, as a fresh start of the program has them.
void resetGameStatics();

} // namespace tovrin::test
