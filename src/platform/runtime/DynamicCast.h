// Conversions between Dynamic and C++ field and argument types, as reflective writes and calls need them:
// null gives 0, false or null; an object of the wrong class gives null.
#pragma once

#include "platform/runtime/Dynamic.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace kestrum::rt {

template <class T, class Enable = void> struct DynamicCast;

template <> struct DynamicCast<Dynamic> {
    static Dynamic from(const Dynamic& d) { return d; }
    static Dynamic to(const Dynamic& v) { return v; }
};

template <> struct DynamicCast<bool> {
    static bool from(const Dynamic& d) { return d.toBool(); }
    static Dynamic to(bool v) { return Dynamic(v); }
};

template <class T> struct DynamicCast<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static T from(const Dynamic& d) { return static_cast<T>(d.toInt()); }
    static Dynamic to(T v) { return Dynamic(static_cast<int>(v)); }
};

template <class T> struct DynamicCast<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static T from(const Dynamic& d) { return static_cast<T>(d.toFloat()); }
    static Dynamic to(T v) { return Dynamic(static_cast<double>(v)); }
};

template <> struct DynamicCast<std::string> {
    static std::string from(const Dynamic& d) { return d.isNull() ? std::string() : d.toString(); }
    static Dynamic to(const std::string& v) { return Dynamic(v); }
};

template <class T> struct DynamicCast<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static T* from(const Dynamic& d) { return d.as<T>(); }
    static Dynamic to(T* v) { return Dynamic(static_cast<Object*>(v)); }
};

template <class T> struct DynamicCast<Ref<T>> {
    static Ref<T> from(const Dynamic& d) { return Ref<T>(d.as<T>()); }
    static Dynamic to(const Ref<T>& v) { return Dynamic(static_cast<Object*>(v.get())); }
};

template <> struct DynamicCast<ListPtr> {
    static ListPtr from(const Dynamic& d) { return d.isList() ? d.asList() : nullptr; }
    static Dynamic to(const ListPtr& v) { return Dynamic(v); }
};

template <> struct DynamicCast<MapPtr> {
    static MapPtr from(const Dynamic& d) { return d.isMap() ? d.asMap() : nullptr; }
    static Dynamic to(const MapPtr& v) { return Dynamic(v); }
};

template <> struct DynamicCast<FunctionPtr> {
    static FunctionPtr from(const Dynamic& d) { return d.isFunction() ? d.asFunction() : nullptr; }
    static Dynamic to(const FunctionPtr& v) { return Dynamic(v); }
};

/// True for object classes that can hand out their own shared owner (std::enable_shared_from_this).
template <class T, class = void> struct SharesItself : std::false_type {
};
template <class T>
struct SharesItself<T, std::void_t<decltype(std::declval<const T&>().weak_from_this())>> : std::true_type {
};

/// Objects living in shared ownership: a value reads as a shared owner of its object (null when it is gone, of
/// another class, or not shared by anyone); written, the value keeps the object alive.
template <class T>
struct DynamicCast<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T> && SharesItself<T>::value>> {
    static std::shared_ptr<T> from(const Dynamic& d)
    {
        T* object = d.as<T>();
        if (!object) {
            return nullptr;
        }
        auto owner = object->weak_from_this().lock();
        return owner ? std::shared_ptr<T>(owner, object) : nullptr;
    }
    static Dynamic to(const std::shared_ptr<T>& v)
    {
        return v ? Dynamic::owned(std::static_pointer_cast<Object>(v)) : Dynamic();
    }
};

/// Converts a Dynamic to `T` with the reflective rules.
template <class T> std::decay_t<T> fromDynamic(const Dynamic& d)
{
    return DynamicCast<std::decay_t<T>>::from(d);
}

/// Converts a C++ value to a Dynamic.
template <class T> Dynamic toDynamic(const T& v)
{
    return DynamicCast<std::decay_t<T>>::to(v);
}

} // namespace kestrum::rt
