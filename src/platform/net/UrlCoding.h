// Percent-encoding of texts for addresses and form data, as the runtime's URL encoding does it.
// Lifetime: stateless functions.
#pragma once

#include <string>
#include <string_view>

namespace kestrum::net {

/// Every byte but the letters, digits and - _ . ! ~ * ' ( ) as %XX (upper-case hex); a space becomes %20.
std::string urlEncode(std::string_view text);
/// Undoes urlEncode; a "+" reads as a space, and a "%" not followed by two hex digits stays as it is.
std::string urlDecode(std::string_view text);

} // namespace kestrum::net
