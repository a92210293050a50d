// ContentError: a content source that cannot be compiled, with the file and the entry it is about.
// Lifetime: a plain exception value.
#pragma once

#include <stdexcept>
#include <string>

namespace zrbc {

class ContentError : public std::runtime_error {
public:
    /// file: the source file as given; entry: which entry ("ZrbSprite 3 \"aPlayer\""), may be empty.
    ContentError(const std::string& file, const std::string& entry, const std::string& message)
        : std::runtime_error(file + ": " + (entry.empty() ? "" : entry + ": ") + message)
    {
    }
};

} // namespace zrbc
