// The arguments of a call by name read by position, for every class and script family registered by name: a
// missing argument reads as null, and each reader gives its fallback for a missing or null one.
// Lifetime: free functions over the caller's argument span; nothing is kept but what an easing holds (the function
// value it calls).
#pragma once

#include "platform/runtime/Dynamic.h"
#include "platform/runtime/TextError.h"
#include "platform/tween/Easing.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

/// Argument i as a number; none for a missing or null one (an optional number left out).
inline std::optional<double> optionalNumber(rt::Args a, size_t i)
{
    rt::Dynamic v = arg(a, i);
    return v.isNull() ? std::nullopt : std::optional<double>(v.toFloat());
}

/// Argument i as a flag; `fallback` for a missing or null one.
inline bool flag(rt::Args a, size_t i, bool fallback = false)
{
    rt::Dynamic v = arg(a, i);
    return v.isNull() ? fallback : v.toBool();
}

/// Argument i as an integer; none for a missing or null one.
inline std::optional<int32_t> optionalInteger(rt::Args a, size_t i)
{
    rt::Dynamic v = arg(a, i);
    return v.isNull() ? std::nullopt : std::optional<int32_t>(v.toInt());
}

/// Argument i as a flag; none for a missing or null one.
inline std::optional<bool> optionalFlag(rt::Args a, size_t i)
{
    rt::Dynamic v = arg(a, i);
    return v.isNull() ? std::nullopt : std::optional<bool>(v.toBool());
}

/// Argument i as an object of class T; null for a missing one, a null one or one of another class.
template <class T> T* object(rt::Args a, size_t i)
{
    return arg(a, i).as<T>();
}

/// Argument i as an object of class T that the call cannot do without: a missing one, a null one or one of
/// another class is the thrown text "Expected `what` argument".
template <class T> T& requiredObject(rt::Args a, size_t i, const char* what)
{
    T* p = object<T>(a, i);
    if (!p) {
        throw rt::TextError(std::string("Expected ") + what + " argument");
    }
    return *p;
}

/// Argument i as an easing: a function value of the progress; anything else is the kit's linear easing (empty).
inline tween::Easing easing(rt::Args a, size_t i)
{
    rt::Dynamic v = arg(a, i);
    if (!v.isFunction()) {
        return {};
    }
    return [v](double k) { return v(std::vector<rt::Dynamic>{rt::Dynamic(k)}).toFloat(); };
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
