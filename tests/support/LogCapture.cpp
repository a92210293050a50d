/*
 * Turns tracing on and collects it in two parallel lists, where a text and its position share an
 * index, until destruction unhooks the sink and restores the enabled flag.
 */
#include "support/LogCapture.h"

namespace tovrin::test {

LogCapture::LogCapture() : wasEnabled_(kestrum::rt::Trace::enabled())
{
    kestrum::rt::Trace::setEnabled(true);
    kestrum::rt::Trace::setSink([this](std::string_view text, const kestrum::rt::TracePosition& where) {
        lines_.emplace_back(text);
        positions_.push_back(where);
    });
}

LogCapture::~LogCapture()
{
    // The sink holds `this`, so it must be replaced before the lists are destroyed.
    kestrum::rt::Trace::setSink({});
    kestrum::rt::Trace::setEnabled(wasEnabled_);
}

bool LogCapture::contains(const std::string& fragment) const
{
    for (const auto& line : lines_) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void LogCapture::clear()
{
    lines_.clear();
    positions_.clear();
}

} // namespace tovrin::test
