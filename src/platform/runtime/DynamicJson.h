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
/// functions, object references, NaN and infinities have no JSON form and are written as null. Throws TextError for
/// lists and maps nested deeper than `kMaxJsonDepth` (a list that holds itself among them): no reader takes them.
nlohmann::ordered_json toJson(const Dynamic& value);

/// The deepest nesting of arrays and objects any JSON the program or its tools read may have. No file they
/// read comes near it; refusing deeper text keeps a hostile file from exhausting the stack of the recursive
/// conversions that follow the parse.
inline constexpr int kMaxJsonDepth = 256;

/// Parses JSON text, refusing nesting deeper than `kMaxJsonDepth`; throws TextError with the reason ("Invalid
/// JSON: " and the parser's words) when the text is malformed, too deep or holds a number beyond a double.
/// Every reader of JSON goes through here, so all share one limit and one kind of error.
nlohmann::ordered_json parseJsonText(std::string_view text);

/// `parseJsonText` as a Dynamic.
Dynamic parseJson(std::string_view text);

} // namespace kestrum::rt
