// Tracing with the source position of the caller. The sink is process-wide and replaceable;
// tracing can be switched off as a whole (release mode).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kestrum::rt {

/// Where a trace came from.
struct TracePosition {
    std::string file; ///< Source file name without folders.
    int line = 0;
    std::string method; ///< Function name of the caller.
};

/// The position of a call, taken at the call site when left to its defaults (the compiler intrinsics
/// give the caller's file, line and function; std::source_location is missing from some standard libraries).
struct CallerPosition {
    const char* file;
    int line;
    const char* function; ///< Unqualified function name.
    explicit constexpr CallerPosition(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                                      const char* function = __builtin_FUNCTION()) noexcept
        : file(file), line(line), function(function)
    {
    }
};

using TraceSink = std::function<void(std::string_view text, const TracePosition& where)>;

/// Writes `text` with the caller's position to the current sink, unless tracing is off.
void trace(std::string_view text, CallerPosition where = CallerPosition());

/// Traces `text` like `trace`; while tracing is off (a release configuration) writes it to stderr all the same, in
/// the default sink's form: for what the user must hear of in every configuration, such as progress not saved.
void traceAlways(std::string_view text, CallerPosition where = CallerPosition());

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
