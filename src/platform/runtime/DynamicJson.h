// Dynamic to and from JSON, keeping ints and floats apart: the configuration and the save use it.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace kestrum::rt {

/// A JSON value as a Dynamic: integers that fit 32 bits stay ints, other numbers become floats;
/// objects become insertion-ordered maps.
Dynamic fromJson(const nlohmann::ordered_json& json);

/// A Dynamic as JSON. Floats are written so that they read back as floats ("1.0", not "1");
/// functions, object references, NaN and infinities have no JSON form and are written as null.
nlohmann::ordered_json toJson(const Dynamic& value);

/// Parses JSON text; throws TextError with the parser's reason when the text is malformed.
Dynamic parseJson(std::string_view text);

} // namespace kestrum::rt
