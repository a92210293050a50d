#include "platform/runtime/Object.h"

#include "platform/runtime/ClassRegistry.h"

#include <typeinfo>

namespace kestrum::rt {

Object::Object() : cell_(std::make_shared<Object*>(this)) {}

// A copy is a new object: handles to the original keep pointing at the original.
Object::Object(const Object&) : cell_(std::make_shared<Object*>(this)) {}

Object& Object::operator=(const Object&)
{
    return *this;
}

Object::~Object()
{
    *cell_ = nullptr;
}

const ClassInfo* Object::classInfo() const
{
    return ClassRegistry::instance().findByType(typeid(*this));
}

std::string Object::toString() const
{
    if (const ClassInfo* info = classInfo()) {
        return info->shortName();
    }
    return "Object";
}

} // namespace kestrum::rt
