// The engine's process-wide state as test fixtures need it: put back to its start between tests, and a
// temporary game folder the engine reads its game from. Nothing here outlives the call that made it, but
// the game folder, which lives as long as the returned root.
#pragma once

#include "model/GameFiles.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestrum {
class Actor;
class ActorType;
class Engine;
} // namespace kestrum

namespace tovrin::test {

/// Puts the engine's statics (engine, game model, data, caches, input, sound settings, collision tables,
/// tweens and timers) back to their start, so no test sees what an earlier one left.
void resetEngineStatics();

/// The bytes of a PNG file of a `width` x `height` image filled with `argb`.
std::string pngBytes(int width, int height, uint32_t argb);

/// A temporary game folder holding `texts`, with the engine reading 1x graphics on a logical stage of
/// `width` x `height`.
std::unique_ptr<TempGameRoot> makeGameFolder(const GameFileTexts& texts, int width, int height);

/// The actor type of the loaded game's resource `resourceID`, or null where that resource is no actor type.
kestrum::ActorType* actorTypeOf(int32_t resourceID);

/// `count` engine steps, each followed by the frame's refresh and the freeing of removed actors.
void stepEngine(kestrum::Engine& engine, int count);

} // namespace tovrin::test
