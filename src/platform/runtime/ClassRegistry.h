// The class registry: dotted class name to factory, with fields and methods by name over Dynamic.
// Lifetime: one process-wide registry; ClassInfo entries live until the process ends.
// Each area registers its classes explicitly through one registerXxxClasses() function.
#pragma once

#include "platform/runtime/Dynamic.h"
#include "platform/runtime/DynamicCast.h"
#include "platform/runtime/TextError.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrum::rt {

struct FieldInfo {
    std::string name;
    std::function<Dynamic(Object&)> get;
    std::function<void(Object&, const Dynamic&)> set; ///< Empty for read-only fields.
};

struct MethodInfo {
    std::string name;
    std::function<Dynamic(Object&, Args)> call;
};

/// A static of a class: a variable (`get`, and `set` unless it is read-only) or a function (`call`, read by
/// name as one shared function value).
struct StaticInfo {
    std::string name;
    std::function<Dynamic()> get;
    std::function<void(const Dynamic&)> set;
    std::function<Dynamic(Args)> call;
    FunctionPtr value; ///< The function value of a static function, made once so that every read is the same.
    bool isFunction() const { return static_cast<bool>(call); }
};

class ClassInfo {
public:
    using Factory = std::function<std::unique_ptr<Object>(Args)>;

    ClassInfo(std::string name, std::type_index type);

    const std::string& name() const { return name_; }
    /// The last segment of the dotted name ("Actor" for "com.kestrum.models.Actor").
    const std::string& shortName() const { return shortName_; }
    const ClassInfo* parent() const { return parent_; }
    std::type_index type() const { return type_; }

    /// The field `name` of this class or the nearest base that has it, or null.
    const FieldInfo* findField(const std::string& name) const;
    /// The method `name` of this class or the nearest base that has it, or null.
    const MethodInfo* findMethod(const std::string& name) const;
    /// The static `name` of this class (statics are not inherited), or null.
    const StaticInfo* findStatic(const std::string& name) const;
    /// Field names: this class's own in declaration order, then its base's, up to the root.
    std::vector<std::string> fieldNames() const;
    /// Method names: this class's own in declaration order, then its base's, up to the root.
    std::vector<std::string> methodNames() const;
    /// The names of this class's own statics in declaration order (variables and functions).
    std::vector<std::string> staticNames() const;
    /// True when this class is `other` or derives from it.
    bool isA(const ClassInfo* other) const;
    bool canCreate() const { return static_cast<bool>(factory_) || static_cast<bool>(sharedFactory_); }
    /// Whether the class can be created empty (without running its constructor).
    bool canCreateEmpty() const { return static_cast<bool>(emptyFactory_) || canCreate(); }

private:
    friend class ClassRegistry;
    template <class T> friend class ClassBuilder;

    /// The names of a member list (fields or methods): this class's own, then its base's, up to the root.
    template <class Info> std::vector<std::string> namesUpTheChain(std::vector<Info> ClassInfo::*members) const;

    std::string name_;
    std::string shortName_;
    std::type_index type_;
    const ClassInfo* parent_ = nullptr;
    Factory factory_;
    std::function<std::shared_ptr<Object>(Args)> sharedFactory_;
    std::function<std::unique_ptr<Object>()> emptyFactory_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    std::unordered_map<std::string, size_t> fieldIndex_;
    std::unordered_map<std::string, size_t> methodIndex_;
    std::vector<StaticInfo> statics_;
    std::unordered_map<std::string, size_t> staticIndex_;
};

class ClassRegistry {
public:
    static ClassRegistry& instance();

    /// Defines (or returns the existing) class `name` for the C++ type `type`.
    ClassInfo& define(const std::string& name, std::type_index type);

    /// The class of that dotted name, or null.
    const ClassInfo* find(const std::string& name) const;
    /// The class registered for a C++ type, or null.
    const ClassInfo* findByType(std::type_index type) const;
    /// The dotted names of every registered class, in name order.
    std::vector<std::string> classNames() const;

    /// Creates an instance of class `name` with constructor arguments; null when the class is unknown or has
    /// no factory.
    std::unique_ptr<Object> create(const std::string& name, Args args = {}) const;
    /// Creates an instance of class `name` in shared ownership: the way to make classes whose objects must be
    /// shared (those built by a shared factory); null when the class is unknown or cannot be created.
    std::shared_ptr<Object> createShared(const std::string& name, Args args = {}) const;
    /// Creates an instance of class `name` without running its constructor (every field empty); a class without
    /// an empty creator is made by its factory with no arguments. Null when the class is unknown.
    std::unique_ptr<Object> createEmpty(const std::string& name) const;

    /// Reads field `name` of `object`; throws TextError "Invalid field:"+name when no class in its chain has it.
    Dynamic getField(Object& object, const std::string& name) const;
    /// Writes field `name` of `object` converted to the field's type; throws "Invalid field:"+name.
    void setField(Object& object, const std::string& name, const Dynamic& value) const;
    /// True when `object`'s class chain has a field or method of that name.
    bool hasField(const Object& object, const std::string& name) const;
    /// Calls method `name` of `object`; throws "Invalid field:"+name when there is none.
    Dynamic call(Object& object, const std::string& name, Args args = {}) const;
    /// The method `name` bound to `object` as a function value (equal to the same binding made again),
    /// or null when there is no such method.
    FunctionPtr bind(Object& object, const std::string& name) const;
    /// The member read by name: a field's value, or a method bound to `object`; null when no class in the
    /// object's chain declares the name (nothing is thrown).
    Dynamic readMember(Object& object, const std::string& name) const;

    /// Reads static `name` of class `className`: a variable's value or a static function's function value;
    /// null when the class or the static is unknown.
    Dynamic getStatic(const std::string& className, const std::string& name) const;
    /// Writes static variable `name` of class `className`; throws TextError "Invalid field:"+name when the
    /// class has no writable static variable of that name.
    void setStatic(const std::string& className, const std::string& name, const Dynamic& value) const;
    /// Calls static function `name` of class `className`; throws "Invalid field:"+name when there is none.
    Dynamic callStatic(const std::string& className, const std::string& name, Args args = {}) const;

private:
    std::map<std::string, std::unique_ptr<ClassInfo>> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

/// Fluent registration of one C++ class:
///   ClassBuilder<Actor>("com.kestrum.models.Actor").extends<Sprite>().field("x", &Actor::x);
template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(const std::string& name) : info_(ClassRegistry::instance().define(name, typeid(T))) {}

    /// Names the registered base class (it must be registered first).
    template <class Base> ClassBuilder& extends()
    {
        static_assert(std::is_base_of_v<Base, T>);
        info_.parent_ = ClassRegistry::instance().findByType(typeid(Base));
        return *this;
    }

    /// A factory taking the constructor arguments as Dynamics. A captureless lambda is held as a plain function,
    /// so that registering many of them instantiates no std::function per lambda.
    template <class F> ClassBuilder& factory(F make)
    {
        if constexpr (std::is_convertible_v<F, std::unique_ptr<T> (*)(Args)>) {
            return factoryFunction(static_cast<std::unique_ptr<T> (*)(Args)>(make));
        } else {
            return factoryFunction(std::function<std::unique_ptr<T>(Args)>(std::move(make)));
        }
    }

    /// A factory through a plain function.
    ClassBuilder& factoryFunction(std::unique_ptr<T> (*make)(Args))
    {
        info_.factory_ = [make](Args args) -> std::unique_ptr<Object> { return make(args); };
        // Made shared as a T, so that a class that shares itself (enable_shared_from_this) is set up for it.
        info_.sharedFactory_ = [make](Args args) -> std::shared_ptr<Object> { return std::shared_ptr<T>(make(args)); };
        return *this;
    }

    /// A factory held as a std::function (a callable with state).
    ClassBuilder& factoryFunction(std::function<std::unique_ptr<T>(Args)> make)
    {
        info_.factory_ = [make](Args args) -> std::unique_ptr<Object> { return make(args); };
        // Made shared as a T, so that a class that shares itself (enable_shared_from_this) is set up for it.
        info_.sharedFactory_ = [make](Args args) -> std::shared_ptr<Object> { return std::shared_ptr<T>(make(args)); };
        return *this;
    }

    /// A factory for default-constructible classes that ignores arguments.
    ClassBuilder& defaultFactory() { return factoryFunction(&makeDefault); }

    /// A factory for classes whose objects only live in shared ownership (reached through createShared).
    ClassBuilder& sharedFactory(std::function<std::shared_ptr<T>(Args)> make)
    {
        info_.sharedFactory_ = [make = std::move(make)](Args args) -> std::shared_ptr<Object> { return make(args); };
        return *this;
    }

    /// The empty creator: an object made without its constructor's steps.
    ClassBuilder& emptyFactory(std::function<std::unique_ptr<T>()> make)
    {
        info_.emptyFactory_ = [make = std::move(make)]() -> std::unique_ptr<Object> { return make(); };
        return *this;
    }

    /// A static variable readable and writable by name (converted on write as fields are).
    template <class V> ClassBuilder& staticField(const std::string& name, V* variable)
    {
        addStatic({name,
                   [variable] { return toDynamic(*variable); },
                   [variable](const Dynamic& v) { *variable = fromDynamic<V>(v); },
                   {},
                   nullptr});
        return *this;
    }

    /// A static read through `get` and, when given, written through `set`.
    ClassBuilder& staticProperty(const std::string& name, std::function<Dynamic()> get,
                                 std::function<void(const Dynamic&)> set = {})
    {
        addStatic({name, std::move(get), std::move(set), {}, nullptr});
        return *this;
    }

    /// A static function taking the Dynamic arguments as they come (a captureless lambda is held as a plain
    /// function).
    template <class F> ClassBuilder& staticMethod(const std::string& name, F body)
    {
        if constexpr (std::is_convertible_v<F, Dynamic (*)(Args)>) {
            return staticFunction(name, static_cast<Dynamic (*)(Args)>(body));
        } else {
            return staticFunction(name, std::function<Dynamic(Args)>(std::move(body)));
        }
    }

    /// A static function held as a std::function.
    ClassBuilder& staticFunction(const std::string& name, std::function<Dynamic(Args)> body)
    {
        addStatic({name, {}, {}, std::move(body), nullptr});
        return *this;
    }

    /// A static function whose arguments are converted from the Dynamics (missing ones as null).
    template <class R, class... A> ClassBuilder& staticMethod(const std::string& name, R (*fn)(A...))
    {
        return staticFunction(name, std::function<Dynamic(Args)>(
                                        [fn](Args a) { return invokeStatic(fn, a, std::index_sequence_for<A...>{}); }));
    }

    /// A data member readable and writable by name.
    template <class V> ClassBuilder& field(const std::string& name, V T::*member)
    {
        addField({name, [member](Object& o) { return toDynamic(static_cast<T&>(o).*member); },
                  [member](Object& o, const Dynamic& v) { static_cast<T&>(o).*member = fromDynamic<V>(v); }});
        return *this;
    }

    /// A property through a getter and an optional setter.
    template <class G, class S = std::nullptr_t>
    ClassBuilder& property(const std::string& name, G getter, S setter = nullptr)
    {
        FieldInfo f{name, [getter](Object& o) { return toDynamic(std::invoke(getter, static_cast<T&>(o))); }, {}};
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            using Arg = typename SetterArg<S>::type;
            f.set = [setter](Object& o, const Dynamic& v) {
                std::invoke(setter, static_cast<T&>(o), fromDynamic<Arg>(v));
            };
        }
        addField(std::move(f));
        return *this;
    }

    /// A method taking the Dynamic arguments as they come (a captureless lambda is held as a plain function).
    template <class F>
    requires(!std::is_member_function_pointer_v<F>) ClassBuilder& method(const std::string& name, F body)
    {
        if constexpr (std::is_convertible_v<F, Dynamic (*)(T&, Args)>) {
            return methodFunction(name, static_cast<Dynamic (*)(T&, Args)>(body));
        } else {
            return methodFunction(name, std::function<Dynamic(T&, Args)>(std::move(body)));
        }
    }

    /// A method through a plain function of the object and the arguments.
    ClassBuilder& methodFunction(const std::string& name, Dynamic (*body)(T&, Args))
    {
        addMethod({name, [body](Object& o, Args a) { return body(static_cast<T&>(o), a); }});
        return *this;
    }

    /// A method held as a std::function (a callable with state).
    ClassBuilder& methodFunction(const std::string& name, std::function<Dynamic(T&, Args)> body)
    {
        addMethod({name, [body = std::move(body)](Object& o, Args a) { return body(static_cast<T&>(o), a); }});
        return *this;
    }

    /// A member function whose arguments are converted from the Dynamics (missing ones as null).
    template <class R, class... A> ClassBuilder& method(const std::string& name, R (T::*fn)(A...))
    {
        addMethod({name, [fn](Object& o, Args a) { return invokeMember(static_cast<T&>(o), fn, a); }});
        return *this;
    }

    const ClassInfo& info() const { return info_; }

private:
    static std::unique_ptr<T> makeDefault(Args) { return std::make_unique<T>(); }

    // The value type a setter takes: a member function's argument, or a callable's second argument (after the
    // object).
    template <class S> struct SetterArg : SetterArg<decltype(&S::operator())> {
    };
    template <class C, class A> struct SetterArg<void (C::*)(A)> {
        using type = std::decay_t<A>;
    };
    template <class L, class O, class A> struct SetterArg<void (L::*)(O&, A) const> {
        using type = std::decay_t<A>;
    };

    template <class R, class... A> static Dynamic invokeMember(T& self, R (T::*fn)(A...), Args args)
    {
        return invokeWith(self, fn, args, std::index_sequence_for<A...>{});
    }

    /// An argument converted for a parameter of type A. A text view is handed a text of its own, which lives until
    /// the call returns.
    template <class A> static auto argument(const Dynamic& d)
    {
        if constexpr (std::is_same_v<std::decay_t<A>, std::string_view>) {
            return fromDynamic<std::string>(d);
        } else {
            return fromDynamic<A>(d);
        }
    }

    template <class R, class... A, size_t... I>
    static Dynamic invokeWith(T& self, R (T::*fn)(A...), Args args, std::index_sequence<I...>)
    {
        auto arg = [&](size_t i) -> Dynamic { return i < args.size() ? args[i] : Dynamic(); };
        if constexpr (std::is_void_v<R>) {
            (self.*fn)(argument<A>(arg(I))...);
            return Dynamic();
        } else {
            return toDynamic((self.*fn)(argument<A>(arg(I))...));
        }
    }

    template <class R, class... A, size_t... I>
    static Dynamic invokeStatic(R (*fn)(A...), Args args, std::index_sequence<I...>)
    {
        auto arg = [&](size_t i) -> Dynamic { return i < args.size() ? args[i] : Dynamic(); };
        if constexpr (std::is_void_v<R>) {
            fn(argument<A>(arg(I))...);
            return Dynamic();
        } else {
            return toDynamic(fn(argument<A>(arg(I))...));
        }
    }

    void addStatic(StaticInfo s)
    {
        if (s.call) {
            s.value = std::make_shared<Function>(s.call);
        }
        if (auto it = info_.staticIndex_.find(s.name); it != info_.staticIndex_.end()) {
            info_.statics_[it->second] = std::move(s);
            return;
        }
        info_.staticIndex_[s.name] = info_.statics_.size();
        info_.statics_.push_back(std::move(s));
    }

    // A name registered again replaces the earlier entry in its place, as a static does: the class lists each
    // name once, where it was first registered.
    void addField(FieldInfo f)
    {
        if (auto it = info_.fieldIndex_.find(f.name); it != info_.fieldIndex_.end()) {
            info_.fields_[it->second] = std::move(f);
            return;
        }
        info_.fieldIndex_[f.name] = info_.fields_.size();
        info_.fields_.push_back(std::move(f));
    }
    void addMethod(MethodInfo m)
    {
        if (auto it = info_.methodIndex_.find(m.name); it != info_.methodIndex_.end()) {
            info_.methods_[it->second] = std::move(m);
            return;
        }
        info_.methodIndex_[m.name] = info_.methods_.size();
        info_.methods_.push_back(std::move(m));
    }

    ClassInfo& info_;
};

/// Registers the runtime's own classes (none yet; kept so every area follows one pattern).
void registerRuntimeClasses();

} // namespace kestrum::rt
