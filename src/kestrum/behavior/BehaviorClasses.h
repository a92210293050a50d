// Registers the behaviour classes with the class registry: behaviour records, the manager, timed tasks and the
// script bases with the statics and members of the script interface.
#pragma once

namespace kestrum {

/// Registers com.kestrum.behavior.* (call after the model and engine classes).
void registerBehaviorClasses();

} // namespace kestrum
