/*
 * Converts between JSON and Dynamic in both directions. Reading goes from raw text through a
 * bracket count and the nlohmann parser to a recursive walk that builds the value; writing walks
 * the value back into a JSON tree. Both directions hold to the same nesting limit, and exceeding
 * it or failing to parse raises TextError. `fromJson` does not count levels itself, so a tree
 * handed to it directly is walked to whatever depth it has.
 */
#include "platform/runtime/DynamicJson.h"

#include "platform/runtime/TextError.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace kestrum::rt {

Dynamic fromJson(const nlohmann::ordered_json& json)
{
    using V = nlohmann::ordered_json::value_t;
    switch (json.type()) {
    case V::null:
    case V::discarded:
        return Dynamic();
    case V::boolean:
        return Dynamic(json.get<bool>());
    case V::number_integer: {
        auto v = json.get<int64_t>();
        // Integers outside 32 bits become floats instead of being cut: 2147483648 is read as
        // 2147483648.0. Past 2^53 the double rounds, so 9007199254740993 becomes 9007199254740992.
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            return Dynamic(static_cast<int>(v));
        }
        return Dynamic(static_cast<double>(v));
    }
    // The parser delivers non-negative integers as unsigned, so a plain 5 arrives here and -5 in
    // the case above. Only the upper bound needs testing.
    case V::number_unsigned: {
        auto v = json.get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            return Dynamic(static_cast<int>(v));
        }
        return Dynamic(static_cast<double>(v));
    }
    case V::number_float:
        return Dynamic(json.get<double>());
    case V::string:
        return Dynamic(json.get<std::string>());
    case V::array: {
        DynamicList items;
        items.reserve(json.size());
        for (const auto& item : json) {
            items.push_back(fromJson(item));
        }
        return Dynamic::list(std::move(items));
    }
    case V::object: {
        Dynamic map = Dynamic::map();
        for (const auto& [key, item] : json.items()) {
            // `asMap` gives the shared pointer held by `map`, so this fills the very map that is
            // returned. Members go in in the order of the JSON text.
            map.asMap()->set(key, fromJson(item));
        }
        return map;
    }
    case V::binary:
        return Dynamic();
    }
    return Dynamic();
}

namespace {

// `depth` counts the lists and maps around `value`; one more than a reader takes has no JSON form the program could
// read back, and the count also ends the walk of a list or map that holds itself.
nlohmann::ordered_json toJsonAt(const Dynamic& value, int depth)
{
    const bool container = value.type() == Dynamic::Type::List || value.type() == Dynamic::Type::Map;
    // The outermost container has depth 0, so exactly `kMaxJsonDepth` levels pass, as in
    // `nestingWithin`. Were the limit 2, [[1]] would be written and [[[1]]] would throw at depth
    // 2. Plain values are not counted.
    if (container && depth >= kMaxJsonDepth) {
        throw TextError("the data is nested deeper than " + std::to_string(kMaxJsonDepth) +
                        " levels, or holds itself");
    }
    switch (value.type()) {
    case Dynamic::Type::Bool:
        return value.toBool();
    case Dynamic::Type::Int:
        return value.toInt();
    case Dynamic::Type::Float: {
        // JSON has no NaN or infinity; those are written as null.
        double f = value.toFloat();
        return std::isfinite(f) ? nlohmann::ordered_json(f) : nlohmann::ordered_json(nullptr);
    }
    case Dynamic::Type::String:
        return value.asString();
    case Dynamic::Type::List: {
        auto out = nlohmann::ordered_json::array();
        for (const auto& item : *value.asList()) {
            out.push_back(toJsonAt(item, depth + 1));
        }
        return out;
    }
    case Dynamic::Type::Map: {
        auto out = nlohmann::ordered_json::object();
        for (const auto& [key, item] : *value.asMap()) {
            out[key] = toJsonAt(item, depth + 1);
        }
        return out;
    }
    // Null, functions and object references all end up as JSON null, so the latter two do not
    // survive a round trip.
    default:
        return nullptr;
    }
}

} // namespace

nlohmann::ordered_json toJson(const Dynamic& value)
{
    return toJsonAt(value, 0);
}

namespace {

// Bracket depth outside strings, checked on the raw text before parsing.
bool nestingWithin(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so the quote in \" does not end the string and
                // brackets after it stay uncounted. A backslash at the very end just ends the
                // loop.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

nlohmann::ordered_json parseJsonText(std::string_view text)
{
    // Comes before parsing so that too deep a text is refused before a tree is built, and so that
    // `fromJson`, which recurses once per level, gets a bounded depth from `parseJson`.
    if (!nestingWithin(text, kMaxJsonDepth)) {
        throw TextError("Invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // Parse errors, and numbers out of a double's range ("1e400"), which the parser reports apart.
        throw TextError(std::string("Invalid JSON: ") + e.what());
    }
}

Dynamic parseJson(std::string_view text)
{
    return fromJson(parseJsonText(text));
}

} // namespace kestrum::rt
