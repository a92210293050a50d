/*
 * Implements a tagged value on a std::variant: building it, converting it to numbers and text,
 * comparing, copying, calling and taking it apart. The type is read from the variant's index and
 * tested before the storage is opened. Lists, maps and functions sit behind shared pointers, so a
 * structure can be shared or even contain itself; the text and copy walks therefore carry the path
 * of containers they are inside, and destruction works through a pending list instead of
 * recursing. An object reference whose object is gone keeps its type but reads as null.
 */
#include "platform/runtime/Dynamic.h"

#include "platform/runtime/TextError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace kestrum::rt {

// A null pointer leaves the value null instead of making a list-typed value with no list behind
// it.
Dynamic::Dynamic(ListPtr list)
{
    if (list) {
        value_ = std::move(list);
    }
}

Dynamic::Dynamic(MapPtr map)
{
    if (map) {
        value_ = std::move(map);
    }
}

// Equality and the call operator dereference the stored function without testing it, so a null
// pointer has to become a null value here.
Dynamic::Dynamic(FunctionPtr fn)
{
    if (fn) {
        value_ = std::move(fn);
    }
}

// The strong half stays empty, so lookups go through the weak handle and this value does not keep
// the object alive.
Dynamic::Dynamic(Object* object)
{
    if (object) {
        value_ = ObjectRef{object->handle(), nullptr};
    }
}

namespace {

// Moves the lists and maps inside `value` to `out` when `value` holds the last reference to its own list or map, so
// that they are released by the caller's loop rather than by the container's destructor.
void takeNestedContainers(Dynamic& value, std::vector<Dynamic>& out)
{
    auto take = [&out](Dynamic& item) {
        // A list or map already taken out is left holding nothing.
        if ((item.isList() && item.asList()) || (item.isMap() && item.asMap())) {
            out.push_back(std::move(item));
        }
    };
    // A count of 1 means this value is the sole owner and its elements are about to die. With a
    // higher count other holders still see the container, so its elements must stay in place.
    // `asList` returns a reference, so asking does not raise the count.
    if (value.isList() && value.asList().use_count() == 1) {
        for (Dynamic& item : *value.asList()) {
            take(item);
        }
    } else if (value.isMap() && value.asMap().use_count() == 1) {
        for (auto& entry : *value.asMap()) {
            take(entry.second);
        }
    }
}

} // namespace

void Dynamic::releaseNested()
{
    // Freed by their destructors, lists nested a hundred thousand deep (a list that a behaviour grows by wrapping it
    // in a new one every frame) would recurse once per level and overflow the stack: the levels are taken apart here
    // one at a time instead.
    std::vector<Dynamic> pending;
    // For [[[1]]], this moves [[1]] to `pending`; the loop then takes [1] out of [[1]], frees the
    // emptied list, and finds nothing to take in [1]. The outermost container is not freed here
    // but by the variant's destructor afterwards, when its slots are already empty.
    takeNestedContainers(*this, pending);
    while (!pending.empty()) {
        // Moved into a local first, because the call below pushes to `pending` and may reallocate
        // it, which would leave a reference to its last element dangling.
        Dynamic next = std::move(pending.back());
        pending.pop_back();
        // `next` dies at the end of this pass and its destructor enters `releaseNested` again, but
        // with its nested containers taken out that call finds nothing to do, so the recursion
        // stays shallow.
        takeNestedContainers(next, pending);
    }
}

Dynamic Dynamic::owned(std::shared_ptr<Object> object)
{
    Dynamic d;
    if (object) {
        // The handle is read before the pointer is moved from, since `object` is null afterwards.
        ObjectHandle weak = object->handle();
        d.value_ = ObjectRef{weak, std::move(object)};
    }
    return d;
}

Dynamic Dynamic::list(DynamicList items)
{
    return Dynamic(std::make_shared<DynamicList>(std::move(items)));
}

Dynamic Dynamic::map()
{
    return Dynamic(std::make_shared<DynamicStringMap>());
}

// Looks past the type: a reference to an object that is gone counts as null, although `type()`
// still says Object.
bool Dynamic::isNull() const
{
    if (type() == Type::Object) {
        return std::get<ObjectRef>(value_).get() == nullptr;
    }
    return type() == Type::Null;
}

int32_t Dynamic::toInt() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(value_) ? 1 : 0;
    case Type::Int:
        return std::get<int32_t>(value_);
    case Type::Float: {
        double f = std::get<double>(value_);
        if (std::isnan(f)) {
            return 0;
        }
        // Converting a double outside the int range is undefined in C++, so both ends are caught
        // before the cast: 3e9 gives 2147483647 and -3e9 gives -2147483648.
        if (f >= 2147483647.0) {
            return std::numeric_limits<int32_t>::max();
        }
        if (f <= -2147483648.0) {
            return std::numeric_limits<int32_t>::min();
        }
        return static_cast<int32_t>(f);
    }
    default:
        return 0;
    }
}

double Dynamic::toFloat() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(value_) ? 1.0 : 0.0;
    case Type::Int:
        return std::get<int32_t>(value_);
    case Type::Float:
        return std::get<double>(value_);
    default:
        return 0.0;
    }
}

bool Dynamic::toBool() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(value_);
    case Type::Int:
        return std::get<int32_t>(value_) != 0;
    case Type::Float:
        return std::get<double>(value_) != 0.0;
    default:
        return false;
    }
}

// NaN and the infinities are spelled out here because `to_chars` would write "nan" and "inf".
// Without a format argument it picks the shorter of plain and exponent notation, so 0.1 gives
// "0.1" but 100000.0 gives "1e+05".
std::string Dynamic::formatFloat(double value)
{
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) {
        return "NaN";
    }
    return std::string(buf, end);
}

namespace {

// The text form of `value`. `path` holds the lists and maps being written on the way to this value: one met again
// inside itself is written as "[...]" or "{...}" rather than without end.
std::string textOf(const Dynamic& value, std::vector<const void*>& path)
{
    const void* container = value.isList()  ? static_cast<const void*>(value.asList().get())
                            : value.isMap() ? static_cast<const void*>(value.asMap().get())
                                            : nullptr;
    // Anything but a list or map goes back to `toString`, which calls this function only for those
    // two, so the pair does not loop. Strings come out without quotes: a list of "a" and "b" is
    // [a,b].
    if (!container) {
        return value.toString();
    }
    if (std::find(path.begin(), path.end(), container) != path.end()) {
        return value.isList() ? "[...]" : "{...}";
    }
    path.push_back(container);
    std::string out;
    bool first = true;
    if (value.isList()) {
        out = "[";
        for (const auto& item : *value.asList()) {
            if (!first) {
                out += ',';
            }
            first = false;
            out += textOf(item, path);
        }
        out += "]";
    } else {
        out = "{";
        for (const auto& [key, item] : *value.asMap()) {
            if (!first) {
                out += ", ";
            }
            first = false;
            out += key + " => " + textOf(item, path);
        }
        out += "}";
    }
    // Leaving the path lets the same list appear again beside itself: with x = [1], the list [x,x]
    // is written [[1],[1]], not [[1],[...]].
    path.pop_back();
    return out;
}

} // namespace

std::string Dynamic::toString() const
{
    switch (type()) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return std::get<bool>(value_) ? "true" : "false";
    case Type::Int:
        return std::to_string(std::get<int32_t>(value_));
    case Type::Float:
        return formatFloat(std::get<double>(value_));
    case Type::String:
        return std::get<std::string>(value_);
    case Type::List:
    case Type::Map: {
        std::vector<const void*> path;
        return textOf(*this, path);
    }
    case Type::Function:
        return "<function>";
    case Type::Object: {
        Object* obj = std::get<ObjectRef>(value_).get();
        return obj ? obj->toString() : "null";
    }
    }
    return "null";
}

// The reference points into this value's own storage, so it is good only until the value is
// reassigned or destroyed. The same holds for `asList`, `asMap` and `asFunction`.
const std::string& Dynamic::asString() const
{
    if (!isString()) {
        throw TextError("Invalid Cast");
    }
    return std::get<std::string>(value_);
}

const ListPtr& Dynamic::asList() const
{
    if (!isList()) {
        throw TextError("Invalid Cast");
    }
    return std::get<ListPtr>(value_);
}

const MapPtr& Dynamic::asMap() const
{
    if (!isMap()) {
        throw TextError("Invalid Cast");
    }
    return std::get<MapPtr>(value_);
}

const FunctionPtr& Dynamic::asFunction() const
{
    if (!isFunction()) {
        throw TextError("Invalid Cast");
    }
    return std::get<FunctionPtr>(value_);
}

// Unlike the other typed accessors this one does not throw on a wrong type. The pointer returned
// carries no ownership.
Object* Dynamic::asObject() const
{
    if (type() != Type::Object) {
        return nullptr;
    }
    return std::get<ObjectRef>(value_).get();
}

Dynamic Dynamic::member(std::string_view name) const
{
    if (!isMap()) {
        return {};
    }
    // The member is returned as a copy, but a list or map in it is still shared, so changes made
    // through the result show in this map. A missing member and one holding null look the same to
    // the caller.
    const Dynamic* value = asMap()->find(name);
    return value ? *value : Dynamic();
}

Dynamic Dynamic::operator()(Args args) const
{
    if (!isFunction()) {
        throw TextError("Null Function Pointer");
    }
    return std::get<FunctionPtr>(value_)->call(args);
}

bool Dynamic::operator==(const Dynamic& other) const
{
    // Numbers come before the type check so that int 1 equals float 1.0. Every 32-bit int is exact
    // as a double, so the mixed comparison loses nothing. Bools are not numbers here: `true` does
    // not equal 1.
    if (isNumber() && other.isNumber()) {
        if (isInt() && other.isInt()) {
            return std::get<int32_t>(value_) == std::get<int32_t>(other.value_);
        }
        return toFloat() == other.toFloat();
    }
    // Must also precede the type check, because a reference to a gone object has type Object and
    // still has to equal a plain null.
    if (isNull() || other.isNull()) {
        return isNull() && other.isNull();
    }
    if (type() != other.type()) {
        return false;
    }
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(value_) == std::get<bool>(other.value_);
    case Type::String:
        return std::get<std::string>(value_) == std::get<std::string>(other.value_);
    case Type::List:
        // Compares pointers, not contents: two separately built lists [1] and [1] are unequal.
        return std::get<ListPtr>(value_) == std::get<ListPtr>(other.value_);
    case Type::Map:
        return std::get<MapPtr>(value_) == std::get<MapPtr>(other.value_);
    case Type::Function:
        return std::get<FunctionPtr>(value_)->sameAs(*std::get<FunctionPtr>(other.value_));
    case Type::Object:
        return asObject() == other.asObject();
    default:
        return false;
    }
}

namespace {

// Copies lists and maps all the way down. `path` holds the containers being copied on the way to this value: one
// that holds itself, directly or deeper down, is refused rather than copied without end. A container met twice
// beside itself (not inside) is copied twice.
Dynamic deepCopy(const Dynamic& value, std::vector<const void*>& path)
{
    const void* container = value.type() == Dynamic::Type::List  ? static_cast<const void*>(value.asList().get())
                            : value.type() == Dynamic::Type::Map ? static_cast<const void*>(value.asMap().get())
                                                                 : nullptr;
    // Functions and object references are returned as they are, so the copy still points at the
    // same ones.
    if (!container) {
        return value;
    }
    if (std::find(path.begin(), path.end(), container) != path.end()) {
        throw TextError("Can't copy a list or map that holds itself");
    }
    path.push_back(container);
    Dynamic copy;
    if (value.type() == Dynamic::Type::List) {
        auto list = std::make_shared<DynamicList>();
        list->reserve(value.asList()->size());
        for (const auto& item : *value.asList()) {
            list->push_back(deepCopy(item, path));
        }
        copy = Dynamic(list);
    } else {
        auto map = std::make_shared<DynamicStringMap>();
        for (const auto& [key, item] : *value.asMap()) {
            map->set(key, deepCopy(item, path));
        }
        copy = Dynamic(map);
    }
    // Only containers still open may stay on the path, or a repeated sibling would be refused as a
    // cycle. A throw skips this pop, which is harmless because `path` is local to `clone`.
    path.pop_back();
    return copy;
}

} // namespace

Dynamic Dynamic::clone() const
{
    if (type() != Type::List && type() != Type::Map) {
        return *this;
    }
    std::vector<const void*> path;
    return deepCopy(*this, path);
}

namespace {
std::string_view skipBlanks(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
        ++i;
    }
    return text.substr(i);
}
} // namespace

std::optional<int32_t> Dynamic::parseInt(std::string_view text, bool* fits)
{
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // More than two characters are required, so a bare "0x" reads as the decimal 0 and stops at
    // the x. The sign is already gone, so "-0x10" gives -16.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Cut to 32 bits after each digit, so the next step is at most (2^32 - 1) * 16 + 15 and cannot
    // overflow 64 bits. "4294967297" ends as 1.
    int64_t value = 0;
    // The number's size, which stops growing once it is past any 32-bit one.
    uint64_t magnitude = 0;
    size_t digits = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            break;
        }
        // Keep the low 32 bits, as a 32-bit accumulator would.
        value = static_cast<int64_t>(static_cast<uint32_t>(value * base + d));
        // The limit keeps `magnitude` from wrapping on a long run of digits and looking small
        // again; the largest it can reach is 2^36 + 15.
        if (magnitude <= (uint64_t{1} << 32)) {
            magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        }
        ++digits;
    }
    // Negative numbers get one more step of range: "-2147483648" fits, "2147483648" does not. With
    // no digits this still stores true, so the returned optional has to be checked first.
    if (fits) {
        *fits = magnitude <= (negative ? uint64_t{1} << 31 : static_cast<uint64_t>(INT32_MAX));
    }
    if (digits == 0) {
        return std::nullopt;
    }
    auto result = static_cast<int32_t>(static_cast<uint32_t>(value));
    // Negated as unsigned because negating the smallest int would overflow: for "-2147483648" the
    // bits 0x80000000 negate to themselves, which is the right result.
    return negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(result)) : result;
}

double Dynamic::parseFloat(std::string_view text)
{
    // `strtod` needs a terminated string, which a string_view does not promise. It stops at the
    // first character that does not belong to the number, so "12px" gives 12, and an `end` still
    // at the start means no number was found.
    std::string copy(skipBlanks(text));
    if (copy.empty()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return value;
}

// Bodies are not compared, since std::function has no equality between two callables. Bound
// functions match on method name and live target; the null test keeps two whose objects are gone
// from matching through their null targets. Unbound ones match only themselves.
bool Function::sameAs(const Function& other) const
{
    if (this == &other) {
        return true;
    }
    return isBound() && other.isBound() && method_ == other.method_ && target() != nullptr &&
           target() == other.target();
}

} // namespace kestrum::rt
