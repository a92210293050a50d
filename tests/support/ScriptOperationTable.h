// The static functions of com.kestrum.behavior.Script that scripts reach by name, family by family in the table's
// order: the one list the tests of the table and of each family walk.
// Lifetime: constant data, built on first use.
#pragma once

#include <string>
#include <vector>

namespace tovrin::test {

struct ScriptFamily {
    const char* what;
    /// Acts on the running game's actors, scenes, layers, attributes or tiles (a world of those answers its calls).
    bool ofTheWorld;
    std::vector<std::string> names;
};

/// The families of static functions, in the table's order.
const std::vector<ScriptFamily>& scriptOperationTable();

} // namespace tovrin::test
