/*
 * Keeps form variables in a list searched from the front. Entries are added only through set, so
 * names stay unique and in first-seen order; decode fills the list from query text and toString
 * writes it back.
 */
#include "platform/net/URLVariables.h"

#include "platform/net/UrlCoding.h"

namespace kestrum::net {

void URLVariables::decode(std::string_view text)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // Split before decoding, so an escaped %26 or %3D stays part of its name or value.
        const std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            // For "a=1=2" eq is 1, giving the name a and the value 1=2; "=x" has eq 0 and is
            // dropped.
            if (eq == std::string_view::npos) {
                set(urlDecode(pair), std::string());
            } else if (eq > 0) {
                set(urlDecode(pair.substr(0, eq)), urlDecode(pair.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
}

std::string URLVariables::toString() const
{
    std::string out;
    for (const auto& [name, value] : entries_) {
        if (!out.empty()) {
            out.push_back('&');
        }
        out += urlEncode(name);
        out.push_back('=');
        out += urlEncode(value);
    }
    return out;
}

void URLVariables::set(const std::string& name, const std::string& value)
{
    for (auto& entry : entries_) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    entries_.emplace_back(name, value);
}

const std::string* URLVariables::get(const std::string& name) const
{
    for (const auto& entry : entries_) {
        if (entry.first == name) {
            return &entry.second;
        }
    }
    return nullptr;
}

} // namespace kestrum::net
