// The names of layer blend modes and the display kit's numbers for them.
// Lifetime: a table of constants.
#pragma once

#include <optional>
#include <string_view>

namespace kestrum::BlendModes {

/// The kit's blend-mode number for a name ("add", "normal", ...; exact, case-sensitive), or none.
std::optional<int> get(std::string_view name);

} // namespace kestrum::BlendModes
