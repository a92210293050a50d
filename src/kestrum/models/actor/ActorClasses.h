// Registers the actor classes with the class registry under their dotted names.
#pragma once

namespace kestrum {

/// Registers com.kestrum.models.Actor (fields, methods, statics, creation from the constructor's arguments),
/// com.kestrum.models.actor.Group and com.kestrum.models.actor.AngleHolder, and the engine's actor and camera
/// operations by name.
void registerActorClasses();

} // namespace kestrum
