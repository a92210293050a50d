// The error a game-data store throws: the system's message, plus the file it concerns when known.
// Lifetime: a value; thrown and caught like any TextError.
#pragma once

#include "platform/runtime/TextError.h"

#include <string>

namespace kestrum {

class ZrbError : public rt::TextError {
public:
    /// `message` is the system's text ("Can't read zrb. Wrong version."); `file` the data file or empty.
    ZrbError(std::string message, std::string file)
        : rt::TextError(file.empty() ? message : message + " (" + file + ")"), message_(std::move(message)),
          file_(std::move(file))
    {
    }

    /// The message without the file name.
    const std::string& message() const { return message_; }
    const std::string& file() const { return file_; }

private:
    std::string message_;
    std::string file_;
};

} // namespace kestrum
