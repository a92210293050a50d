// A thrown text: the error value that listener and behaviour guards catch, trace and survive.
// Any other exception type passes through those guards unchanged.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrum::rt {

class TextError : public std::runtime_error {
public:
    explicit TextError(const std::string& text) : std::runtime_error(text) {}

    /// The thrown text as the system shows it.
    const char* text() const noexcept { return what(); }
};

} // namespace kestrum::rt
