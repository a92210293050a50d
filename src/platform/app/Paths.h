// Where the program's files are: the executable's folder.
#pragma once

#include <string>

namespace kestrum::app::Paths {

/// The absolute folder holding the running executable, ending in "/".
std::string executableDir();

} // namespace kestrum::app::Paths
