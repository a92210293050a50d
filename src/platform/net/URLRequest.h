// One request for an address: the address, the method ("GET" or "POST") and the form variables a POST sends.
// Lifetime: a plain value.
#pragma once

#include "platform/net/URLVariables.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrum::net {

struct URLRequest {
    URLRequest() = default;
    explicit URLRequest(std::string address) : url(std::move(address)) {}

    std::string url;
    std::string method = "GET";
    /// The variables a POST sends as its form body; none sends no data.
    std::optional<URLVariables> data;
};

/// True for an address the program may fetch or open: it starts with "http://" or "https://" (any case) and
/// holds no control character or space.
bool isWebAddress(std::string_view url);

} // namespace kestrum::net
