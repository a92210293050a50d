// One connected game controller as the input layer knows it: its small id (used in controller input
// identifiers such as "0, 7"), its name and its number of axes.
// Lifetime: a plain value, kept by InputEventSource while the device is connected.
#pragma once

#include <string>

namespace kestrum {

struct JoystickDevice {
    int id = 0;
    std::string name;
    int numAxes = 0;
};

} // namespace kestrum
