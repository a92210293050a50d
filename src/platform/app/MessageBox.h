// The "Error" box that ends the program on an uncaught error (its text on stderr when headless).
#pragma once

#include <string>

namespace kestrum::app {

/// Shows `text` in a modal box titled `title`, or writes it to stderr when headless or when no box can be shown.
void showMessageBox(const std::string& title, const std::string& text, bool headless);

} // namespace kestrum::app
