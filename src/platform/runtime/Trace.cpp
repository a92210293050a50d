/*
 * Turns a traced text and its call site into one line for the replaceable sink or, with none set,
 * for stderr. Calls to `trace` pass through `traceAt`, which reads the switch and sink from one
 * shared state.
 */
#include "platform/runtime/Trace.h"

#include <cstdio>
#include <string>

namespace kestrum::rt {

namespace {
struct TraceState {
    TraceSink sink;
    bool enabled = true;
};

TraceState& state()
{
    // Built on first use, so a trace during another file's static initialisation finds it ready.
    static TraceState s;
    return s;
}

std::string baseName(const char* path)
{
    std::string_view p(path);
    auto slash = p.find_last_of("/\\");
    // Cuts after the last separator of either kind: "src/a\b.cpp" gives "b.cpp".
    return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

// Written by length: a NUL inside the text must not cut off the rest of it.
void writeToStderr(std::string_view text, const TracePosition& pos)
{
    std::string line = Trace::format(text, pos);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}
} // namespace

void trace(std::string_view text, CallerPosition where)
{
    // Tested before the position's strings are built; `traceAt` tests again for its direct
    // callers.
    if (!state().enabled) {
        return;
    }
    traceAt(text, {baseName(where.file), where.line, where.function});
}

void traceAlways(std::string_view text, CallerPosition where)
{
    const TracePosition pos{baseName(where.file), where.line, where.function};
    if (state().enabled) {
        traceAt(text, pos);
        return;
    }
    // Bypasses the sink, since `traceAt` would drop the text while tracing is off.
    writeToStderr(text, pos);
}

void traceAt(std::string_view text, const TracePosition& pos)
{
    auto& s = state();
    if (!s.enabled) {
        return;
    }
    // Calling an empty std::function would throw.
    if (s.sink) {
        s.sink(text, pos);
    } else {
        writeToStderr(text, pos);
    }
}

namespace Trace {
void setSink(TraceSink sink)
{
    state().sink = std::move(sink);
}

void setEnabled(bool enabled)
{
    state().enabled = enabled;
}

bool enabled()
{
    return state().enabled;
}

std::string format(std::string_view text, const TracePosition& where)
{
    std::string out = where.file;
    out += ':';
    out += std::to_string(where.line);
    out += ": ";
    out += text;
    return out;
}
} // namespace Trace

} // namespace kestrum::rt
