#pragma once
// Small helpers of the shell's clip behaviours: named children, click wiring, the waiting task.
#include <string>

#include "engine/tasks/Dispatcher.h"
#include "engine/tasks/Task.h"
#include "platform/Display.h"

namespace app {

inline rt::DisplayObject* ChildOf(rt::DisplayObject* parent, const std::string& name) {
    auto* container = parent ? parent->asContainer() : nullptr;
    return container ? container->getChildByName(name) : nullptr;
}

inline rt::Clip* ChildClipOf(rt::DisplayObject* parent, const std::string& name) {
    auto* child = ChildOf(parent, name);
    return child ? child->asClip() : nullptr;
}

// The listener identity of a shell clip's handler (one per clip and name).
inline rt::ListenerId ClipListener(const void* owner, const std::string& name) { return {owner, name}; }

// Sends clicks of a child to `fn` (a second wiring of the same handler is ignored); false when missing.
template <class Fn>
bool WireClick(rt::DisplayObject* parent, const std::string& childName, const std::string& handler, Fn fn,
               bool handCursor = true) {
    auto* child = ChildOf(parent, childName);
    if (!child) return false;
    child->addEventListener(rt::events::Click, ClipListener(parent, handler), [fn](rt::Event& e) { fn(e); });
    if (handCursor) child->setUseHandCursor(true);
    return true;
}

// Finishes the task waiting on a clip, when one is set.
inline void FinishClipTask(rt::DisplayObject& clip) {
    if (objTask* task = ClipTask(clip)) task->FinishTask();
}

}  // namespace app
