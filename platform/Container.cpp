/*
 * Keeps an ordered list of shared children in step with each child's raw pointer back to its
 * parent. Adding ends in addChildAt, which takes the child out of its former parent first;
 * removing and swapping by object look up an index and go on to the by-index calls. Edits that
 * alter the list finish with markChanged, while calls with a bad index or a stranger leave it
 * alone and answer null, false or -1.
 */
#include "platform/Display.h"

#include <algorithm>

#include "platform/LogSink.h"

namespace rt {

Container::Container(Kind kind) : DisplayObject(kind) {}

Container::~Container() {
    // Children may outlive the container through other shared pointers, so their raw back pointers
    // are cleared before it goes.
    for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObject* Container::addChild(std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

DisplayObject* Container::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) return nullptr;
    DisplayObject* raw = child.get();
    if (raw->parent_ == this) {
        // The list does not grow here, so the last valid index is one less than the count:
        // addChild on one of 3 children passes 3, which becomes 2 and moves it to the end.
        setChildIndex(raw, std::clamp(index, 0, numChildren() - 1));
        return raw;
    }
    if (raw == this || (raw->asContainer() && raw->asContainer()->contains(this))) {
        logLine("Cannot add '" + raw->name() + "' inside itself ('" + name() + "')");
        return nullptr;
    }
    if (raw->parent_) raw->parent_->removeChild(raw);
    assignInstanceName(*raw);
    raw->parent_ = this;
    raw->placement_ = -1;
    // A new child may also go one past the end: with 3 children, 10 becomes 3 and appends, and -2
    // becomes 0.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, std::move(child));
    markChanged();
    return raw;
}

std::shared_ptr<DisplayObject> Container::removeChild(DisplayObject* child) {
    return removeChildAt(getChildIndex(child));
}

std::shared_ptr<DisplayObject> Container::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    std::shared_ptr<DisplayObject> c = children_[index];
    children_.erase(children_.begin() + index);
    c->parent_ = nullptr;
    markChanged();
    return c;
}

DisplayObject* Container::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c.get();
    return nullptr;
}

DisplayObject* Container::getChildAt(int index) const {
    return (index >= 0 && index < numChildren()) ? children_[index].get() : nullptr;
}

int Container::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

bool Container::setChildIndex(DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0 || index < 0 || index >= numChildren()) return false;
    if (from == index) return true;
    auto keep = children_[from];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(keep));
    markChanged();
    return true;
}

bool Container::swapChildren(DisplayObject* a, DisplayObject* b) {
    return swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

bool Container::swapChildrenAt(int i, int j) {
    if (i < 0 || j < 0 || i >= numChildren() || j >= numChildren()) return false;
    if (i == j) return true;
    std::swap(children_[i], children_[j]);
    markChanged();
    return true;
}

bool Container::contains(const DisplayObject* descendant) const {
    for (const DisplayObject* o = descendant; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

std::shared_ptr<Container> makeContainer() {
    auto c = std::make_shared<Container>();
    assignInstanceName(*c);
    return c;
}

}  // namespace rt
