// The arguments of a call by name read by position: a missing argument reads as null, and each reader gives its
// fallback for a missing or null one.
// Lifetime: free functions over the caller's argument span; nothing is kept.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrum::byname {

/// Argument i of a call by name; null when the call gave fewer.
inline rt::Dynamic arg(rt::Args a, size_t i)
{
    return i < a.size() ? a[i] : rt::Dynamic();
}

/// Argument i as text; the empty text for a missing or null one.
inline std::string text(rt::Args a, size_t i)
{
    rt::Dynamic v = arg(a, i);
    return v.isNull() ? std::string() : v.toString();
}

/// Argument i as a number; `fallback` for a missing or null one (an optional argument left out).
inline double number(rt::Args a, size_t i, double fallback = 0)
{
    rt::Dynamic v = arg(a, i);
    return v.isNull() ? fallback : v.toFloat();
}

/// Argument i as an integer; `fallback` for a missing or null one.
inline int32_t integer(rt::Args a, size_t i, int32_t fallback = 0)
{
    rt::Dynamic v = arg(a, i);
    return v.isNull() ? fallback : v.toInt();
}

/// Argument i as a colour's 32 bits (ARGB values above 0x7FFFFFFF arrive as floats); none for a missing or null
/// one.
inline std::optional<int32_t> color(rt::Args a, size_t i)
{
    rt::Dynamic v = arg(a, i);
    if (v.isNull()) {
        return std::nullopt;
    }
    if (v.isFloat()) {
        const double f = v.toFloat();
        if (std::isfinite(f) && f >= 0 && f < 4294967296.0) {
            return static_cast<int32_t>(static_cast<uint32_t>(f));
        }
    }
    return v.toInt();
}

} // namespace kestrum::byname
