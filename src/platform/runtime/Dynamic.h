// Dynamic: the runtime's tagged value. Null, bool, 32-bit int, 64-bit float, string, shared list,
// shared insertion-ordered string map, function (with identity) and object reference.
// Lifetime: strings are values; lists, maps and functions are shared by reference (copying a Dynamic
// shares them, `clone` copies them deeply); object references are weak unless made with `owned`.
#pragma once

#include "platform/runtime/DynamicMap.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrum::rt {

class Dynamic;
class Function;

using DynamicList = std::vector<Dynamic>;
using DynamicStringMap = OrderedMap<Dynamic>;
using ListPtr = std::shared_ptr<DynamicList>;
using MapPtr = std::shared_ptr<DynamicStringMap>;
using FunctionPtr = std::shared_ptr<Function>;
using Args = std::span<const Dynamic>;

/// A reference to an object: weak by default, or keeping the object alive when made with `Dynamic::owned`.
struct ObjectRef {
    ObjectHandle weak;
    std::shared_ptr<Object> strong;
    Object* get() const { return strong ? strong.get() : weak.get(); }
};

class Dynamic {
public:
    enum class Type { Null, Bool, Int, Float, String, List, Map, Function, Object };

    Dynamic() = default;
    Dynamic(const Dynamic&) = default;
    Dynamic(Dynamic&&) noexcept = default;
    Dynamic& operator=(const Dynamic&) = default;
    Dynamic& operator=(Dynamic&&) noexcept = default;
    /// Releases a chain of lists and maps held only here level by level, however deep it is nested.
    ~Dynamic()
    {
        if (isList() || isMap()) {
            releaseNested();
        }
    }
    Dynamic(std::nullptr_t) {}
    Dynamic(bool b) : value_(b) {}
    Dynamic(int i) : value_(static_cast<int32_t>(i)) {}
    Dynamic(double f) : value_(f) {}
    Dynamic(const char* s) : value_(std::string(s)) {}
    Dynamic(std::string s) : value_(std::move(s)) {}
    Dynamic(std::string_view s) : value_(std::string(s)) {}
    Dynamic(ListPtr list);
    Dynamic(MapPtr map);
    Dynamic(FunctionPtr fn);
    /// A weak reference to `object` (null stays null).
    Dynamic(Object* object);

    /// A reference that keeps `object` alive as long as some Dynamic holds it.
    static Dynamic owned(std::shared_ptr<Object> object);
    /// A new empty list, or one holding `items`.
    static Dynamic list(DynamicList items = {});
    /// A new empty string map.
    static Dynamic map();

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNull() const;
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isFloat() const { return type() == Type::Float; }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return type() == Type::String; }
    bool isList() const { return type() == Type::List; }
    bool isMap() const { return type() == Type::Map; }
    bool isFunction() const { return type() == Type::Function; }
    bool isObject() const { return type() == Type::Object; }

    /// The number as an int: floats truncate toward zero and saturate; NaN, null and non-numbers give 0;
    /// bools give 0 or 1; strings are not parsed.
    int32_t toInt() const;
    /// The number as a float: ints widen, bools give 0 or 1, anything else 0 (null too).
    double toFloat() const;
    /// True for `true`; numbers are true when non-zero; everything else false.
    bool toBool() const;
    /// The text form: null "null", ints as digits, floats in shortest form (1.0 is "1"), lists "[a,b]",
    /// maps "{k => v}", objects by their `toString`; a list or map inside itself is written "[...]" or "{...}".
    std::string toString() const;

    // Typed access: a value of another type throws TextError "Invalid Cast", which listener guards trace.
    const std::string& asString() const;    ///< The string.
    const ListPtr& asList() const;          ///< The shared list.
    const MapPtr& asMap() const;            ///< The shared map.
    const FunctionPtr& asFunction() const;  ///< The function.
    /// The referenced object, or null when this is no object or the object is gone.
    Object* asObject() const;
    template <class T>
    T* as() const
    {
        return dynamic_cast<T*>(asObject());
    }

    /// The member `name` of a map value; null when this is no map or the map has no such member.
    Dynamic member(std::string_view name) const;

    /// Calls a function value; throws TextError "Null Function Pointer" when this is no function.
    Dynamic operator()(Args args = {}) const;

    /// Dynamic equality: numbers by value across int and float, strings by content, null only with null,
    /// everything else by identity (a bound method equals the same method bound to the same object).
    bool operator==(const Dynamic& other) const;
    bool operator!=(const Dynamic& other) const { return !(*this == other); }

    /// A deep copy of lists and maps; everything else is shared as it is. A list or map that holds itself
    /// throws TextError "Can't copy a list or map that holds itself".
    Dynamic clone() const;

    /// Parses a leading decimal (or "0x" hex) integer after blanks; nullopt when there is none. A number past 32
    /// bits keeps its low 32 bits; `fits`, when given, tells whether the number read was within them.
    static std::optional<int32_t> parseInt(std::string_view text, bool* fits = nullptr);
    /// Parses a leading float after blanks; NaN when there is none.
    static double parseFloat(std::string_view text);
    /// The shortest text that reads back as `value` ("1", "0.1", "NaN", "Infinity").
    static std::string formatFloat(double value);

private:
    /// The destructor's work for a list or map: the levels below it are released one at a time.
    void releaseNested();

    using Storage = std::variant<std::monostate, bool, int32_t, double, std::string, ListPtr, MapPtr, FunctionPtr,
                                 ObjectRef>;
    Storage value_;
};

/// A callable value with identity: two Dynamics are equal when they hold the same Function, or bound methods
/// of the same name on the same object.
class Function {
public:
    using Body = std::function<Dynamic(Args)>;

    explicit Function(Body body) : body_(std::move(body)) {}
    Function(Body body, ObjectHandle target, std::string method)
        : body_(std::move(body)), target_(std::move(target)), method_(std::move(method))
    {
    }

    /// Makes a shared function value.
    static FunctionPtr make(Body body) { return std::make_shared<Function>(std::move(body)); }

    Dynamic call(Args args) const { return body_(args); }
    bool isBound() const { return !method_.empty(); }
    Object* target() const { return target_.get(); }
    const std::string& method() const { return method_; }
    bool sameAs(const Function& other) const;

private:
    Body body_;
    ObjectHandle target_;
    std::string method_;
};

} // namespace kestrum::rt
