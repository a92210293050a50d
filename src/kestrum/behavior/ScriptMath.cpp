// The script interface's small helpers for dynamic values: random numbers, text order, conversions, Base64, the
// pseudo-Unicode escape, and the tween of a behaviour's number.
#include "kestrum/behavior/Script.h"
#include "kestrum/behavior/ScriptMediaByName.h"

#include "platform/runtime/Random.h"
#include "platform/runtime/TextError.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrum {

// The single place where equality of script values is decided; sameAsAny and asBoolean build on
// it, so a change here reaches them too.
bool Script::sameAs(const rt::Dynamic& one, const rt::Dynamic& two)
{
    return one == two;
}

bool Script::sameAsAny(const rt::Dynamic& value, const rt::Dynamic& one, const rt::Dynamic& two)
{
    return sameAs(value, one) || sameAs(value, two);
}

bool Script::asBoolean(const rt::Dynamic& value)
{
    // Besides a value equal to true, only the exact text "true" counts; "True" or "yes" do not.
    // Null is ruled out before it is turned into text.
    return sameAs(value, rt::Dynamic(true)) || (!value.isNull() && value.toString() == "true");
}

namespace {

// -1, 0 or 1 by the ordinal order of the texts (unsigned bytes, a prefix first), null before any text.
int order(const rt::Dynamic& one, const rt::Dynamic& two)
{
    if (one.isNull() || two.isNull()) {
        // Each side counts 0 for null and 1 for text: null against text gives 0 - 1 = -1, and two
        // nulls give 0.
        return (one.isNull() ? 0 : 1) - (two.isNull() ? 0 : 1);
    }
    // compare() promises only a sign, not a size, so the result is reduced: 7 becomes 1 - 0 = 1
    // and -3 becomes 0 - 1 = -1.
    const int c = one.toString().compare(two.toString());
    return (c > 0) - (c < 0);
}

} // namespace

bool Script::strCompare(const rt::Dynamic& one, const rt::Dynamic& two, int direction)
{
    // Zero counts as "after", since only a negative direction selects "before". Equal texts give
    // false either way.
    return direction < 0 ? strCompareBefore(one, two) : strCompareAfter(one, two);
}

bool Script::strCompareBefore(const rt::Dynamic& one, const rt::Dynamic& two)
{
    // Null is before any text, so a null first value with a text second gives true; two nulls give
    // false.
    return order(one, two) < 0;
}

bool Script::strCompareAfter(const rt::Dynamic& one, const rt::Dynamic& two)
{
    return order(one, two) > 0;
}

double Script::asNumber(const rt::Dynamic& value)
{
    // Null has to be caught first, or it would reach the text parsing at the end.
    if (value.isNull()) {
        return 0;
    }
    if (value.isNumber() || value.isBool()) {
        return value.toFloat();
    }
    // Everything that is neither number nor boolean goes through its text form.
    return rt::Dynamic::parseFloat(value.toString());
}

bool Script::isPrimitive(const rt::Dynamic& value)
{
    return value.isBool() || value.isNumber();
}

std::string Script::charFromCharCode(int code)
{
    // Control characters, surrogate halves and codes beyond the Unicode range give an empty text;
    // that includes tab (9) and newline (10). Negative codes fall under the first test, so the
    // cast below cannot change the value.
    if (code < 32 || (code >= 127 && code <= 159) || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    const auto c = static_cast<uint32_t>(code);
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // Two bytes: code 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // Three bytes: code 0x20AC gives 0xE2, 0x82, 0xAC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // Four bytes: code 0x1F600 gives 0xF0, 0x9F, 0x98, 0x80.
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

std::string Script::toBase64(const std::vector<uint8_t>& bytes)
{
    const std::string_view alphabet = BASE_64_ENCODINGS;
    std::string out;
    // Each started group of three bytes takes four characters: 5 bytes give (5 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    uint32_t bits = 0;
    int count = 0;
    for (uint8_t byte : bytes) {
        // At most 12 bits are unread at any time. Older ones may be shifted out at the top of the
        // unsigned value, but they have already been written.
        bits = (bits << 8) | byte;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out.push_back(alphabet[(bits >> count) & 0x3F]);
        }
    }
    if (count > 0) {
        // Two or four bits can be left over, and they are filled with zeros on the right. A single
        // byte 77 gives alphabet positions 19 and 16, followed by two pads.
        out.push_back(alphabet[(bits << (6 - count)) & 0x3F]);
    }
    // A remainder of 1 cannot occur, because even one byte produces two characters.
    if (out.size() % 4 == 2) {
        out += BASE_64_PADDING;
        out += BASE_64_PADDING;
    } else if (out.size() % 4 == 3) {
        out += BASE_64_PADDING;
    }
    return out;
}

std::vector<uint8_t> Script::fromBase64(const std::string& text)
{
    const std::string_view alphabet = BASE_64_ENCODINGS;
    const char pad = BASE_64_PADDING[0];
    std::string_view rest = text;
    // Padding carries no data and is cut off before decoding; text that comes without padding is
    // decoded as well.
    if (rest.size() >= 2 && rest[rest.size() - 2] == pad) {
        rest.remove_suffix(2);
    } else if (!rest.empty() && rest.back() == pad) {
        rest.remove_suffix(1);
    }
    std::vector<uint8_t> out;
    out.reserve(rest.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    for (char c : rest) {
        const size_t value = alphabet.find(c);
        if (value == std::string_view::npos) {
            // The first unknown character ends the whole call, so a caller gets no partly decoded
            // bytes.
            throw rt::TextError("BaseCode : invalid encoded char");
        }
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        // A character adds six bits to at most six waiting ones, so one test is enough where the
        // encoder needs a loop. Positions 19 and 16 make 1232 in 12 bits, and 1232 >> 4 gives back
        // 77. Bits left at the end are filler and are dropped.
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>((bits >> count) & 0xFF));
        }
    }
    return out;
}

double Script::randomFloat()
{
    return rt::Random::next();
}

double Script::randomFloatBetween(double a, double b)
{
    const double low = std::min(a, b);
    // The bounds may come in either order: for 5 and 2, low is 2, the width is 3, and a draw of
    // 0.5 gives 3.5.
    return low + rt::Random::next() * (std::max(a, b) - low);
}

int Script::randomInt(int a, int b)
{
    // The span is taken in 64 bits: the full Int range would overflow.
    const int64_t low = std::min(a, b);
    // Both ends are included, hence the + 1: 3 and 7 span 5 values, and equal arguments span 1.
    const int64_t span = std::llabs(int64_t{a} - int64_t{b}) + 1;
    // With a span of 5, a draw of 0.99 gives floor(4.95) = 4. The minimum keeps the pick inside
    // the range even if the product were to round up to the span.
    const int64_t pick = std::min<int64_t>(static_cast<int64_t>(std::floor(span * rt::Random::next())), span - 1);
    return static_cast<int>(low + pick);
}

std::string Script::convertToPseudoUnicode(const std::string& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII is copied unchanged; only the runs above it are escaped, so the result is
        // pure ASCII.
        if (static_cast<unsigned char>(text[i]) < 128) {
            out.push_back(text[i++]);
            continue;
        }
        // A run of units of 128 and more, read as UTF-8 sequences (a missing continuation counts as 0).
        size_t end = i;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 128) {
            ++end;
        }
        while (i < end) {
            const auto lead = static_cast<unsigned char>(text[i++]);
            // This value stands for a byte that does not open a sequence: a lone 0x85 is written
            // as ~x0005.
            uint32_t value = lead & 0x3F;
            int continuations = 0;
            if ((lead & 0xC0) == 0xC0) {
                uint8_t mask = 0x20;
                continuations = 1;
                // Counts the further leading one bits, up to three continuations. Lead 0xE2 has
                // one more after the first two, so two continuations follow, and the mask, now
                // 0x10, leaves 0xE2 & 0x0F = 2 as data.
                while (continuations < 3 && (lead & mask)) {
                    ++continuations;
                    mask >>= 1;
                }
                value = lead & (mask - 1);
                for (int k = 0; k < continuations; ++k) {
                    // Reading stops at the end of the run, so a cut-off sequence never swallows
                    // the ASCII character after it.
                    const uint32_t unit = i < end ? static_cast<unsigned char>(text[i++]) : 0;
                    // The bytes E2 82 AC go from 2 to 130 to 8364, which is 0x20AC and is written
                    // as ~x20AC.
                    value = (value << 6) + (unit & 0x3F);
                }
            }
            std::string digits;
            // The test comes last so that the value 0 still produces a digit.
            do {
                digits.insert(digits.begin(), hex[value & 0xF]);
                value >>= 4;
            } while (value != 0);
            // Four digits are a minimum, not a fixed width: 0x1F600 is written with five, as
            // ~x1F600.
            while (digits.size() < 4) {
                digits.insert(digits.begin(), '0');
            }
            out += "~x" + digits;
        }
    }
    return out;
}

// An empty easing falls back to linear motion. The target is an end value for the attribute, not
// an amount to add.
void Script::tweenNumber(const std::string& attributeName, double target, double duration, tween::Easing easing)
{
    // The attribute itself is driven, found by its declared or its field name.
    tween::Tweens::shared()
        .tween(*this, duration, tween::Tweens::Ends{{toInternalName(attributeName), target}})
        .ease(easing ? std::move(easing) : tween::Easing(tween::Linear::easeNone));
}

// --- By name ---------------------------------------------------------------------------------------------------

namespace {

using byname::arg;
using byname::number;
using rt::Args;
using rt::Dynamic;

// Bytes given by name: a text's bytes, or a list of numbers (each taken as a byte).
std::vector<uint8_t> bytesOf(const Dynamic& v)
{
    // Anything that is neither text nor list leaves this empty, and toBase64 then returns an empty
    // text.
    std::vector<uint8_t> bytes;
    if (v.isString()) {
        bytes.assign(v.asString().begin(), v.asString().end());
    } else if (v.isList()) {
        for (const Dynamic& item : *v.asList()) {
            // Only the low eight bits survive: 256 becomes 0 and -1 becomes 255.
            bytes.push_back(static_cast<uint8_t>(item.toInt()));
        }
    }
    return bytes;
}

} // namespace

void registerScriptMathStatics(rt::ClassBuilder<Script>& b)
{
    // Functions whose parameters convert directly are registered by pointer; the Base64 pair needs
    // lambdas, because its byte vectors have to be converted from and to script values.
    b.staticMethod("sameAs", &Script::sameAs)
        .staticMethod("sameAsAny", &Script::sameAsAny)
        .staticMethod("asBoolean", &Script::asBoolean)
        .staticMethod("strCompare", &Script::strCompare)
        .staticMethod("strCompareBefore", &Script::strCompareBefore)
        .staticMethod("strCompareAfter", &Script::strCompareAfter)
        .staticMethod("asNumber", &Script::asNumber)
        .staticMethod("isPrimitive", &Script::isPrimitive)
        .staticMethod("charFromCharCode", &Script::charFromCharCode)
        .staticMethod("toBase64", [](Args a) { return Dynamic(Script::toBase64(bytesOf(arg(a, 0)))); })
        // The bytes come back as a text of those bytes (texts hold 8-bit units).
        .staticMethod("fromBase64",
                      [](Args a) {
                          Dynamic text = arg(a, 0);
                          // A null argument is decoded as an empty text instead of being turned
                          // into text itself.
                          std::vector<uint8_t> bytes =
                              Script::fromBase64(text.isNull() ? std::string() : text.toString());
                          return Dynamic(std::string(bytes.begin(), bytes.end()));
                      })
        .staticMethod("randomFloat", &Script::randomFloat)
        .staticMethod("randomFloatBetween", &Script::randomFloatBetween)
        .staticMethod("randomInt", &Script::randomInt)
        .staticMethod("convertToPseudoUnicode", &Script::convertToPseudoUnicode);
    // Registered as a member, not a static, because the tween acts on one behaviour's attribute. A
    // duration that is left out counts as 1.0.
    b.method("tweenNumber", [](Script& s, Args a) {
        s.tweenNumber(byname::text(a, 0), arg(a, 1).toFloat(), number(a, 2, 1.0), byname::easing(a, 3));
        return Dynamic();
    });
}

} // namespace kestrum
