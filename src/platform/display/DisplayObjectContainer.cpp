/*
 * Owns an ordered list of children and keeps it in step with their parent pointers while listeners
 * run. Insertion links the child first and sends its events afterwards; removal sends the events
 * first and unlinks last, so in both cases listeners find the child attached. Since a listener may
 * change the tree or drop objects, the code holds a WalkGuard while dispatching and looks up
 * handles or indexes again afterwards.
 */
#include "platform/display/DisplayObjectContainer.h"

#include "platform/runtime/Trace.h"

#include <algorithm>

namespace kestrum::display {

// Delivers in two passes, parents before children. Objects added by a listener are not in the
// collected targets and get nothing from this call.
void dispatchToSubtree(DisplayObject& object, Event& event)
{
    WalkGuard guard;
    // Listeners may change the list while it is walked: collect handles first, then deliver to the living.
    std::vector<rt::ObjectHandle> targets;
    std::vector<DisplayObject*> stack{&object};
    while (!stack.empty()) {
        DisplayObject* o = stack.back();
        stack.pop_back();
        targets.push_back(o->handle());
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(o)) {
            // Pushed last to first so that the stack yields the children in list order.
            for (int i = c->numChildren() - 1; i >= 0; --i) {
                stack.push_back(c->getChildAt(i));
            }
        }
    }
    for (const auto& h : targets) {
        if (auto* target = h.as<DisplayObject>()) {
            // A fresh event for each target keeps what one listener does to it from reaching the
            // next.
            Event copy(event.type(), false, false);
            target->dispatchEvent(copy);
        }
    }
}

DisplayObjectContainer::DisplayObjectContainer()
{
    container_ = this;
}

DisplayObjectContainer::~DisplayObjectContainer()
{
    for (auto& child : children_) {
        // The list is destroyed after this body, so the children must not point back at a
        // container that is going away.
        child->parent_ = nullptr;
    }
}

bool DisplayObjectContainer::accepts(const DisplayObject* child) const
{
    if (!child) {
        return false;
    }
    // A container holding itself or one of its ancestors would make the list a loop.
    if (const DisplayObjectContainer* c = child->asContainer(); c && c->contains(this)) {
        rt::trace("addChild: a display object cannot be added to itself or to one of its descendants");
        return false;
    }
    return true;
}

DisplayObject* DisplayObjectContainer::insertChild(Owned<DisplayObject> child, int index)
{
    if (!child) {
        return nullptr;
    }
    index = std::clamp(index, 0, numChildren());
    DisplayObject* raw = child.get();
    const rt::ObjectHandle kept = raw->handle();
    // Set before the events, so that a listener can climb from the child to its new parent and
    // stage.
    raw->parent_ = this;
    children_.insert(children_.begin() + index, std::move(child));
    {
        // The block ends the guard before the handle is resolved below, so deletions put off
        // during the events have taken place by then.
        WalkGuard guard;
        Event added(Event::ADDED, true);
        raw->dispatchEvent(added);
        if (stage()) {
            Event toStage(Event::ADDED_TO_STAGE);
            dispatchToSubtree(*raw, toStage);
        }
    }
    // A listener may have removed the child and let it go: it is destroyed by now.
    return kept.as<DisplayObject>();
}

Owned<DisplayObject> DisplayObjectContainer::takeChild(int index)
{
    if (index < 0 || index >= numChildren()) {
        return nullptr;
    }
    {
        WalkGuard guard;
        DisplayObject* child = children_[static_cast<size_t>(index)].get();
        if (child->leaving_) {
            // A listener of this child's removal asks for it again: the removal under way finishes it.
            return nullptr;
        }
        rt::ObjectHandle self = handle();
        // Marks the removal as under way; a nested takeChild() for the same child returns null
        // instead of sending the events twice.
        child->leaving_ = true;
        Event removed(Event::REMOVED, true);
        child->dispatchEvent(removed);
        if (stage()) {
            Event fromStage(Event::REMOVED_FROM_STAGE);
            dispatchToSubtree(*child, fromStage);
        }
        child->leaving_ = false;
        // A listener may have moved the child already; find it again when it is not where it was.
        if (getChildAt(index) != child) {
            // If a listener took out an earlier sibling, a child once at 3 is now at 2; -1 means
            // it has left this list.
            index = getChildIndex(child);
        }
        if (!self || index < 0) {
            return nullptr;
        }
    }
    // Ownership moves out before the erase, which would otherwise destroy the child with its slot.
    Owned<DisplayObject> out = std::move(children_[static_cast<size_t>(index)]);
    children_.erase(children_.begin() + index);
    out->parent_ = nullptr;
    return out;
}

Owned<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child)
{
    // An object that is not a child gives -1, which takeChild() turns into null without events.
    return takeChild(getChildIndex(child));
}

Owned<DisplayObject> DisplayObjectContainer::removeChildAt(int index)
{
    return takeChild(index);
}

void DisplayObjectContainer::removeChildren(int begin, int end)
{
    // A negative or too large `end` means the last child: with four children, (1, -1) takes 3, 2
    // and 1.
    if (end < 0 || end >= numChildren()) {
        end = numChildren() - 1;
    }
    for (int i = end; i >= std::max(begin, 0); --i) {
        // Going backwards keeps the lower indexes valid, but listeners may have shortened the
        // list, so each is checked again.
        if (i < numChildren()) {
            takeChild(i);
        }
    }
}

DisplayObject* DisplayObjectContainer::moveChildTo(DisplayObject* child, DisplayObjectContainer& target)
{
    // The removal events are sent in full before the target sees the child; null comes back when
    // nothing was removed.
    Owned<DisplayObject> owned = removeChild(child);
    return owned ? target.addChild(std::move(owned)) : nullptr;
}

DisplayObject* DisplayObjectContainer::getChildByName(const std::string& name) const
{
    for (const auto& child : children_) {
        if (child->name() == name) {
            return child.get();
        }
    }
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const
{
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index)
{
    const int from = getChildIndex(child);
    if (from < 0) {
        return;
    }
    // The index is the final position, as the child is taken out before it is put back: moving A
    // to 2 in A, B, C, D gives B, C, A, D. No events are sent.
    index = std::clamp(index, 0, numChildren() - 1);
    if (from == index) {
        return;
    }
    Owned<DisplayObject> owned = std::move(children_[static_cast<size_t>(from)]);
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(owned));
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b)
{
    swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void DisplayObjectContainer::swapChildrenAt(int a, int b)
{
    // Also catches the -1 that swapChildren() passes for an object that is not a child, leaving
    // the order alone.
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren()) {
        return;
    }
    std::swap(children_[static_cast<size_t>(a)], children_[static_cast<size_t>(b)]);
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const
{
    // The climb starts at the object itself, so a container contains itself; accepts() relies on
    // this to refuse self-insertion.
    for (const DisplayObject* o = object; o; o = o->parent()) {
        if (o == this) {
            return true;
        }
    }
    return false;
}

} // namespace kestrum::display
