/*
 * Finds classes, members and factories by name and runs them over Dynamic values. ClassRegistry
 * maps a dotted name or a C++ type to a ClassInfo, which keeps its members in vectors with
 * name-to-index maps and climbs parent_ for fields and methods. Access to an object starts from
 * object.classInfo(), access to a static from the class name. ClassBuilder fills the entries, and
 * neither it nor the lookups take a lock, so registration must not overlap with reads from other
 * threads.
 */
#include "platform/runtime/ClassRegistry.h"

namespace kestrum::rt {

ClassInfo::ClassInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type)
{
    auto dot = name_.find_last_of('.');
    // For "a.b.C" the last dot is at 3, so substr(4) gives "C"; a name without a dot is its own
    // short name.
    shortName_ = dot == std::string::npos ? name_ : name_.substr(dot + 1);
}

const FieldInfo* ClassInfo::findField(const std::string& name) const
{
    for (const ClassInfo* c = this; c; c = c->parent_) {
        auto it = c->fieldIndex_.find(name);
        if (it != c->fieldIndex_.end()) {
            // Points into the class's vector, so registering another field there may leave it
            // dangling.
            return &c->fields_[it->second];
        }
    }
    return nullptr;
}

const MethodInfo* ClassInfo::findMethod(const std::string& name) const
{
    for (const ClassInfo* c = this; c; c = c->parent_) {
        auto it = c->methodIndex_.find(name);
        if (it != c->methodIndex_.end()) {
            return &c->methods_[it->second];
        }
    }
    return nullptr;
}

const StaticInfo* ClassInfo::findStatic(const std::string& name) const
{
    auto it = staticIndex_.find(name);
    return it == staticIndex_.end() ? nullptr : &statics_[it->second];
}

template <class Info>
std::vector<std::string> ClassInfo::namesUpTheChain(std::vector<Info> ClassInfo::*members) const
{
    std::vector<std::string> names;
    for (const ClassInfo* c = this; c; c = c->parent_) {
        for (const auto& member : c->*members) {
            // Names are not merged: one declared in both a class and its base is listed twice, the
            // derived one first.
            names.push_back(member.name);
        }
    }
    return names;
}

std::vector<std::string> ClassInfo::fieldNames() const
{
    return namesUpTheChain(&ClassInfo::fields_);
}

std::vector<std::string> ClassInfo::methodNames() const
{
    return namesUpTheChain(&ClassInfo::methods_);
}

std::vector<std::string> ClassInfo::staticNames() const
{
    std::vector<std::string> names;
    names.reserve(statics_.size());
    for (const auto& s : statics_) {
        names.push_back(s.name);
    }
    return names;
}

bool ClassInfo::isA(const ClassInfo* other) const
{
    for (const ClassInfo* c = this; c; c = c->parent_) {
        // Comparing addresses is enough because define keeps one ClassInfo per name; a null other
        // gives false, since the loop stops before comparing null.
        if (c == other) {
            return true;
        }
    }
    return false;
}

ClassRegistry& ClassRegistry::instance()
{
    static ClassRegistry registry;
    return registry;
}

ClassInfo& ClassRegistry::define(const std::string& name, std::type_index type)
{
    auto it = byName_.find(name);
    // For a known name the type argument is ignored and the class keeps the one it was first
    // defined with.
    if (it != byName_.end()) {
        return *it->second;
    }
    auto info = std::make_unique<ClassInfo>(name, type);
    // Taken before info is moved into the map; the move leaves the object at its heap address, so
    // this reference and the pointer in byType_ stay valid.
    ClassInfo& ref = *info;
    byName_.emplace(name, std::move(info));
    // emplace keeps an existing entry: when two names share one C++ type, findByType returns the
    // class defined first.
    byType_.emplace(type, &ref);
    return ref;
}

const ClassInfo* ClassRegistry::find(const std::string& name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ClassInfo* ClassRegistry::findByType(std::type_index type) const
{
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ClassRegistry::classNames() const
{
    std::vector<std::string> names;
    names.reserve(byName_.size());
    for (const auto& entry : byName_) {
        names.push_back(entry.first);
    }
    return names;
}

std::unique_ptr<Object> ClassRegistry::create(const std::string& name, Args args) const
{
    const ClassInfo* info = find(name);
    // A class registered only through sharedFactory has no factory_ and gives null here;
    // createShared makes it.
    if (!info || !info->factory_) {
        return nullptr;
    }
    return info->factory_(args);
}

std::shared_ptr<Object> ClassRegistry::createShared(const std::string& name, Args args) const
{
    const ClassInfo* info = find(name);
    if (!info) {
        return nullptr;
    }
    return info->sharedFactory_ ? info->sharedFactory_(args) : nullptr;
}

std::unique_ptr<Object> ClassRegistry::createEmpty(const std::string& name) const
{
    const ClassInfo* info = find(name);
    if (!info) {
        return nullptr;
    }
    if (info->emptyFactory_) {
        return info->emptyFactory_();
    }
    return info->factory_ ? info->factory_({}) : nullptr;
}

namespace {
[[noreturn]] void invalidField(const std::string& name)
{
    throw TextError("Invalid field:" + name);
}
} // namespace

Dynamic ClassRegistry::getField(Object& object, const std::string& name) const
{
    const ClassInfo* info = object.classInfo();
    if (info) {
        // Fields are searched up the whole chain before methods, so a base's field wins over a
        // derived class's method of the same name.
        if (const FieldInfo* f = info->findField(name)) {
            return f->get(object);
        }
        if (info->findMethod(name)) {
            return Dynamic(bind(object, name));
        }
    }
    invalidField(name);
}

void ClassRegistry::setField(Object& object, const std::string& name, const Dynamic& value) const
{
    const ClassInfo* info = object.classInfo();
    const FieldInfo* f = info ? info->findField(name) : nullptr;
    // A read-only field has an empty set and fails like a missing one, even when a base has a
    // writable field of that name.
    if (!f || !f->set) {
        invalidField(name);
    }
    f->set(object, value);
}

bool ClassRegistry::hasField(const Object& object, const std::string& name) const
{
    const ClassInfo* info = object.classInfo();
    return info && (info->findField(name) || info->findMethod(name));
}

Dynamic ClassRegistry::call(Object& object, const std::string& name, Args args) const
{
    const ClassInfo* info = object.classInfo();
    const MethodInfo* m = info ? info->findMethod(name) : nullptr;
    if (!m) {
        invalidField(name);
    }
    return m->call(object, args);
}

FunctionPtr ClassRegistry::bind(Object& object, const std::string& name) const
{
    const ClassInfo* info = object.classInfo();
    const MethodInfo* m = info ? info->findMethod(name) : nullptr;
    if (!m) {
        return nullptr;
    }
    ObjectHandle target = object.handle();
    // The callable is copied in, so the function value does not depend on the MethodInfo staying
    // in place; the object is looked up through its handle on each call, which throws once the
    // handle gives null.
    auto body = [target, call = m->call](Args args) -> Dynamic {
        Object* self = target.get();
        if (!self) {
            throw TextError("Null Function Pointer");
        }
        return call(*self, args);
    };
    return std::make_shared<Function>(std::move(body), target, name);
}

Dynamic ClassRegistry::readMember(Object& object, const std::string& name) const
{
    const ClassInfo* info = object.classInfo();
    if (!info) {
        return Dynamic();
    }
    if (const FieldInfo* f = info->findField(name)) {
        return f->get(object);
    }
    if (info->findMethod(name)) {
        return Dynamic(bind(object, name));
    }
    // A field whose value is null reads the same as an unknown name; hasField tells the two apart.
    return Dynamic();
}

Dynamic ClassRegistry::getStatic(const std::string& className, const std::string& name) const
{
    const ClassInfo* info = find(className);
    const StaticInfo* s = info ? info->findStatic(name) : nullptr;
    if (!s) {
        return Dynamic();
    }
    // The kind is checked first because a static function is registered without get; a variable
    // without a getter reads as null.
    return s->isFunction() ? Dynamic(s->value) : (s->get ? s->get() : Dynamic());
}

void ClassRegistry::setStatic(const std::string& className, const std::string& name, const Dynamic& value) const
{
    const ClassInfo* info = find(className);
    const StaticInfo* s = info ? info->findStatic(name) : nullptr;
    // Function entries carry no set, so writing to a static function is refused like an unknown
    // name.
    if (!s || !s->set) {
        invalidField(name);
    }
    s->set(value);
}

Dynamic ClassRegistry::callStatic(const std::string& className, const std::string& name, Args args) const
{
    const ClassInfo* info = find(className);
    const StaticInfo* s = info ? info->findStatic(name) : nullptr;
    // A static variable is refused here even when the value it holds is a function.
    if (!s || !s->isFunction()) {
        invalidField(name);
    }
    return s->call(args);
}

void registerRuntimeClasses() {}

} // namespace kestrum::rt
