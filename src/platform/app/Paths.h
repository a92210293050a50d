// Where the program's files are: the executable's folder.
#pragma once

#include <filesystem>
#include <string>

namespace kestrum::app::Paths {

/// The absolute folder holding the running executable, ending in "/".
std::string executableDir();
/// The same, read from the link `selfLink` names, else from the name the program was started by (`startedAs`,
/// which may be relative to the working folder), else the working folder. For tests of the fallbacks.
std::string executableDir(const std::filesystem::path& selfLink, const char* startedAs);

} // namespace kestrum::app::Paths
