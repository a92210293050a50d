// Registers the resource models with the class registry under their dotted names.
#pragma once

namespace kestrum {

/// Registers com.kestrum.models.Resource, Sound, SoundChannel, Font and com.kestrum.models.actor.ActorType and
/// Sprite: fields and operations by name, and creation from constructor arguments.
void registerModelClasses();

} // namespace kestrum
