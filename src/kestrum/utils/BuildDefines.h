// BuildDefines: the registered, member-less class com.kestrum.utils.BuildDefines, and the table of this
// build's defines that the configuration's "config-" sections are matched against.
// Lifetime: the table is a process-wide constant built on first use.
#pragma once

#include "platform/runtime/Object.h"

#include <string>
#include <utility>
#include <vector>

namespace kestrum {

class BuildDefines : public rt::Object {
public:
    /// The build defines, name to value text, in table order: flags are "1", kits and libraries give their
    /// version. `Config` copies this into its `defines` map at class initialisation.
    static const std::vector<std::pair<std::string, std::string>>& table();
};

} // namespace kestrum
