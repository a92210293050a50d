// One parsed controller input identifier ("0, 7", "1, -axis 3", "0, up hat").
// Lifetime: a value; Input keeps copies in its control-to-inputs lists.
#pragma once

#include "platform/runtime/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

class JoystickButton : public rt::Object {
public:
    static constexpr int DEVICE = 0;
    static constexpr int TYPE = 1;
    static constexpr int AXIS = 0;
    static constexpr int HAT = 1;
    static constexpr int BUTTON = 2;
    static constexpr int BALL = 3;
    static constexpr int UP = 0;
    static constexpr int DOWN = 1;
    static constexpr int LEFT = 2;
    static constexpr int RIGHT = 3;

    /// Parses an identifier: [device, 0, axis, ±1] for axes, [device, 1, 0 (x) or 1 (y), ±1] for hats,
    /// [device, 2, button] otherwise. Malformed numbers read as 0.
    static JoystickButton fromID(std::string_view id);

    /// True when both were parsed from the same identifier text.
    bool equals(const JoystickButton& other) const { return id == other.id; }

    std::string id;
    std::vector<int> a;
};

} // namespace kestrum
