// Opening an address in the system's web browser. The browser is started with the address as its one argument
// (never through a shell), and only http and https addresses are handed on.
// Lifetime: stateless but for the opener that tests may put in place.
#pragma once

#include <functional>
#include <string>

namespace kestrum::net::Browser {

/// What opens a checked address.
using Opener = std::function<void(const std::string& url)>;

/// Opens `url` in the system's browser ("xdg-open" when a desktop session is there; without one the address is
/// only traced). Anything but an http or https address is traced and refused; returns whether it was handed on.
bool open(const std::string& url);
/// Replaces what opens addresses (tests); an empty function restores the system's browser.
void setOpener(Opener opener);

} // namespace kestrum::net::Browser
