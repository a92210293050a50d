#include "platform/runtime/Utf8.h"

namespace kestrum::rt {

namespace {

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

size_t utf8Length(std::string_view text, size_t i)
{
    if (i >= text.size()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead >= 0xF0 && lead <= 0xF7 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1 || i + length > text.size() || lead > 0xF7) {
        return 1;
    }
    for (size_t k = 1; k < length; ++k) {
        if (!isContinuation(text[i + k])) {
            return 1;
        }
    }
    return length;
}

int32_t decodeUtf8(std::string_view text, size_t& i)
{
    const size_t length = utf8Length(text, i);
    if (length == 0) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[i]);
    if (length == 1) {
        ++i;
        return lead;
    }
    int32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += length;
    return code;
}

std::string_view withoutLastCharacter(std::string_view text)
{
    // Step back over continuation bytes to the start of the last character, and keep it only when the bytes
    // from there do not form one whole character (then the last byte alone is the last character).
    size_t start = text.size();
    while (start > 0 && text.size() - start < 4 && isContinuation(text[start - 1])) {
        --start;
    }
    if (start > 0) {
        --start;
    }
    if (utf8Length(text, start) != text.size() - start) {
        start = text.empty() ? 0 : text.size() - 1;
    }
    return text.substr(0, start);
}

} // namespace kestrum::rt
