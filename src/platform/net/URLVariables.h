// Form variables of a request: name=value pairs in the order given, read from and written as a percent-encoded
// query text ("a=1&b=two%20words"). Lifetime: a plain value.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrum::net {

class URLVariables {
public:
    URLVariables() = default;
    /// The variables of a query text (see decode).
    explicit URLVariables(std::string_view text) { decode(text); }

    /// Adds the pairs of a query text: pairs are joined by "&", a name and its value by the first "="; both are
    /// percent-decoded. A pair without "=" is a name with an empty value; empty pairs are skipped. A name met
    /// again takes the later value.
    void decode(std::string_view text);
    /// The query text of the variables, percent-encoded, in their order.
    std::string toString() const;

    /// Sets `name` to `value` (in place when present, else at the end).
    void set(const std::string& name, const std::string& value);
    /// The value of `name`, or null.
    const std::string* get(const std::string& name) const;
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

} // namespace kestrum::net
