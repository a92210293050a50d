// A display object with children drawn in index order (later ones on top).
// Lifetime: the container owns its children; removal hands ownership back to the caller as an Owned pointer.
#pragma once

#include "platform/display/DisplayObject.h"

#include <memory>
#include <vector>

namespace kestrum::display {

class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer();
    ~DisplayObjectContainer() override;

    int numChildren() const { return static_cast<int>(children_.size()); }

    /// Adds `child` on top and takes ownership; returns it. Sends "added" and, on stage, "addedToStage".
    /// A container refuses itself and its own ancestors (traced; `child` keeps the object and null is returned).
    /// Null is returned too when a listener of those events took the child away and destroyed it.
    template <class T> T* addChild(Owned<T>&& child) { return insertOwned(child, numChildren()); }
    template <class T> T* addChild(std::unique_ptr<T>&& child) { return insertOwned(child, numChildren()); }
    /// Adds `child` at `index` (clamped to 0..numChildren); later children move up by one.
    template <class T> T* addChildAt(Owned<T>&& child, int index) { return insertOwned(child, index); }
    template <class T> T* addChildAt(std::unique_ptr<T>&& child, int index) { return insertOwned(child, index); }

    /// Removes `child` and hands it back; null when it is not a child of this container.
    Owned<DisplayObject> removeChild(DisplayObject* child);
    /// Removes the child at `index`; null when out of range.
    Owned<DisplayObject> removeChildAt(int index);
    /// Removes and destroys the children from `begin` to `end` inclusive (-1 means the last).
    void removeChildren(int begin = 0, int end = -1);
    /// Moves `child` out of this container into `target` at the top; returns it.
    DisplayObject* moveChildTo(DisplayObject* child, DisplayObjectContainer& target);

    /// The child at `index`, or null when out of range.
    DisplayObject* getChildAt(int index) const
    {
        return index >= 0 && index < numChildren() ? children_[static_cast<size_t>(index)].get() : nullptr;
    }
    /// The first child named `name`, or null.
    DisplayObject* getChildByName(const std::string& name) const;
    /// The index of `child`, or -1.
    int getChildIndex(const DisplayObject* child) const;
    /// Moves `child` to `index` (clamped); the others keep their order.
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    void swapChildrenAt(int a, int b);
    /// Whether `object` is this container or one of its descendants.
    bool contains(const DisplayObject* object) const;

    /// Whether the children take part in mouse hit testing.
    bool mouseChildren() const { return mouseChildren_; }
    bool isInteractive() const override { return true; }
    void setMouseChildren(bool value) { mouseChildren_ = value; }

private:
    template <class Pointer> auto insertOwned(Pointer& child, int index)
    {
        using T = typename Pointer::element_type;
        if (!accepts(child.get())) {
            return static_cast<T*>(nullptr);
        }
        return static_cast<T*>(insertChild(Owned<DisplayObject>(child.release()), index));
    }
    /// Whether `child` may become a child here (traces the reason when it may not).
    bool accepts(const DisplayObject* child) const;
    DisplayObject* insertChild(Owned<DisplayObject> child, int index);
    Owned<DisplayObject> takeChild(int index);

    std::vector<Owned<DisplayObject>> children_;
    bool mouseChildren_ = true;
};

/// Sends `event` (non-bubbling) to `object` and all its descendants, parents first.
void dispatchToSubtree(DisplayObject& object, Event& event);

} // namespace kestrum::display
