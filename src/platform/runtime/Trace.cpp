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
    static TraceState s;
    return s;
}

std::string baseName(const char* path)
{
    std::string_view p(path);
    auto slash = p.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

// "void kestrum::Engine::begin(int)" -> "kestrum::Engine::begin": traces want the name, not the signature.
std::string methodName(const char* signature)
{
    std::string_view s(signature);
    auto paren = s.find('(');
    if (paren != std::string_view::npos) {
        s = s.substr(0, paren);
    }
    auto space = s.find_last_of(' ');
    if (space != std::string_view::npos) {
        s = s.substr(space + 1);
    }
    return std::string(s);
}
} // namespace

void trace(std::string_view text, std::source_location where)
{
    if (!state().enabled) {
        return;
    }
    traceAt(text, {baseName(where.file_name()), static_cast<int>(where.line()), methodName(where.function_name())});
}

void traceAt(std::string_view text, const TracePosition& pos)
{
    auto& s = state();
    if (!s.enabled) {
        return;
    }
    if (s.sink) {
        s.sink(text, pos);
    } else {
        std::string line = Trace::format(text, pos);
        std::fprintf(stderr, "%s\n", line.c_str());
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
