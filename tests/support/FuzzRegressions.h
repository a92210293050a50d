// The inputs that once crashed a fuzz harness, kept as files in tests/regressions/<harness>/ (the harness's name
// without "_fuzz"). Area tests replay them through the same entry points as the harness; `make fuzz` also
// feeds them to the harness as seeds. Lifetime: plain values.
#pragma once

#include <string>
#include <vector>

namespace tovrin::test {

struct FuzzInput {
    std::string name; ///< The file name, for messages.
    std::string bytes;
};

/// Every kept input of `harness` ("png_decode", ...), sorted by name; fails the calling test when there is none.
std::vector<FuzzInput> fuzzRegressions(const std::string& harness);

} // namespace tovrin::test
