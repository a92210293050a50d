// Registration of the input and platform-event classes with the class registry.
// Lifetime: call once per process (from main and the test main) before reflecting on these classes.
#pragma once

namespace kestrum {

/// Registers KeyEvent, TouchEvent, JoystickButton, KestrumEvent, EventMaster and NativeListener.
void registerInputClasses();

} // namespace kestrum
