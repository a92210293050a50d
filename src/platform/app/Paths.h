// Where the program's files are: the executable's folder and the user's data folder.
#pragma once

#include <string>

namespace kestrum::app::Paths {

/// The absolute folder holding the running executable, ending in "/".
std::string executableDir();

/// The user's data folder for this program: $XDG_DATA_HOME/tovrin/, else ~/.local/share/tovrin/ (with "/").
std::string userDataDir();

/// Reads a whole file as bytes; false when it cannot be opened or read.
[[nodiscard]] bool readFile(const std::string& path, std::string& out);

} // namespace kestrum::app::Paths
