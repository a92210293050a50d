// Base of every object that the runtime can reflect on or refer to from a Dynamic.
// Lifetime: owned by whoever created it (a parent, the engine, a cache); others hold an ObjectHandle,
// which resolves to null once the object is gone.
#pragma once

#include <memory>
#include <string>

namespace kestrum::rt {

class ClassInfo;
class Object;

/// A non-owning reference that notices when its object is destroyed.
class ObjectHandle {
public:
    ObjectHandle() = default;

    /// The object, or null once it has been destroyed.
    Object* get() const { return cell_ ? *cell_ : nullptr; }
    template <class T> T* as() const { return dynamic_cast<T*>(get()); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectHandle& other) const { return get() == other.get(); }

private:
    friend class Object;
    explicit ObjectHandle(std::shared_ptr<Object*> cell) : cell_(std::move(cell)) {}
    std::shared_ptr<Object*> cell_;
};

class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    /// The registered class of this object's dynamic type, or null when it was never registered.
    const ClassInfo* classInfo() const;

    /// The text form of the object; by default its short class name.
    virtual std::string toString() const;

    /// A handle that resolves to null after this object is destroyed.
    ObjectHandle handle() const { return ObjectHandle(cell_); }

private:
    std::shared_ptr<Object*> cell_;
};

/// A typed ObjectHandle: refers to a T without owning it and reads null once the T is gone.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* object) : handle_(object ? object->handle() : ObjectHandle()) {}

    T* get() const { return static_cast<T*>(handle_.get()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    const ObjectHandle& handle() const { return handle_; }

private:
    ObjectHandle handle_;
};

} // namespace kestrum::rt
