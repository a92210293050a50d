// Tracing with the source position of the caller. The sink is process-wide and replaceable;
// tracing can be switched off as a whole (release mode).
#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace kestrum::rt {

/// Where a trace came from.
struct TracePosition {
    std::string file;     ///< Source file name without folders.
    int line = 0;
    std::string method;   ///< Qualified function name of the caller.
};

using TraceSink = std::function<void(std::string_view text, const TracePosition& where)>;

/// Writes `text` with the caller's position to the current sink, unless tracing is off.
void trace(std::string_view text, std::source_location where = std::source_location::current());

/// Writes `text` as if traced from `where` (for code that traces on behalf of a named operation).
void traceAt(std::string_view text, const TracePosition& where);

namespace Trace {
/// Replaces the sink; an empty function restores the default (stderr, "File.cpp:12: text").
void setSink(TraceSink sink);
/// Turns tracing on or off as a whole.
void setEnabled(bool enabled);
bool enabled();
/// Formats a position and text the way the default sink prints them.
std::string format(std::string_view text, const TracePosition& where);
} // namespace Trace

} // namespace kestrum::rt
