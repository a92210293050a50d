// Captures traced lines for the lifetime of the object, restoring the previous sink afterwards.
#pragma once

#include "platform/runtime/Trace.h"

#include <string>
#include <vector>

namespace tovrin::test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The traced texts, in order.
    const std::vector<std::string>& lines() const { return lines_; }
    /// The positions they were traced from.
    const std::vector<kestrum::rt::TracePosition>& positions() const { return positions_; }
    /// Whether some line contains `fragment`.
    bool contains(const std::string& fragment) const;
    void clear();

private:
    std::vector<std::string> lines_;
    std::vector<kestrum::rt::TracePosition> positions_;
    bool wasEnabled_;
};

} // namespace tovrin::test
