// The asset scales a game can ship. Lifetime: five shared instances for the whole process, compared by identity.
#pragma once

#include "platform/runtime/Object.h"

#include <string>
#include <string_view>

namespace kestrum {

class Scale : public rt::Object {
public:
    explicit Scale(double value = 0) : value(value) {}

    double value;

    static const Scale _1X;
    static const Scale _1_5X;
    static const Scale _2X;
    static const Scale _3X;
    static const Scale _4X;

    /// The shared scale for "1x", "1.5x", "2x", "3x" or "4x" (exact, case-sensitive); any other text gives `_1X`.
    static const Scale* fromString(std::string_view text);

    /// "1x", "1.5x", "2x", "3x", "4x" for those values; the empty text for any other.
    std::string toString() const override;
};

} // namespace kestrum
