// What every fixture of the game's tests shares: where the compiled content is, and a clean slate of statics.
// Lifetime: free functions; no state of their own.
#pragma once

#include <filesystem>

namespace tovrin::test {

/// The build's "bin" folder holding the compiled game content, or an empty path when the build folder is unknown.
std::filesystem::path compiledContentDir();

/// Resets the statics of the engine, the models and the input, as a fresh start of the program has them.
void resetGameStatics();

} // namespace tovrin::test
