/*
 * Stores a target's listeners and runs them, while allowing listeners to add or remove entries
 * during a dispatch. Removal only flags an entry; compact() erases flagged entries once no
 * dispatch is running on the target, so loop indexes stay valid. Frame listeners are also
 * registered with Stage, and frameListeners_ counts them so that both sides can be cleared
 * together.
 */
#include "platform/Events.h"

#include <algorithm>
#include <exception>

#include "platform/LogSink.h"
#include "platform/Stage.h"

namespace rt {

namespace {
bool isFrameEvent(const std::string& type) { return type == events::EnterFrame || type == events::ExitFrame; }
}  // namespace

EventTarget::~EventTarget() {
    if (frameListeners_ > 0) Stage::unregisterFrameListeners(this);
}

void EventTarget::addEventListener(const std::string& type, ListenerId id, Listener fn) {
    // Flagged entries do not count as duplicates: a pair removed and added again during a dispatch
    // gets a new entry at the end.
    for (const Entry& e : listeners_)
        if (!e.removed && e.type == type && e.id == id) return;
    if (isFrameEvent(type)) {
        Stage::registerFrameListener(this, type, id);
        ++frameListeners_;
    }
    listeners_.push_back({type, std::move(id), std::move(fn), false});
}

void EventTarget::removeEventListener(const std::string& type, const ListenerId& id) {
    for (Entry& e : listeners_) {
        if (e.removed || e.type != type || !(e.id == id)) continue;
        e.removed = true;
        if (isFrameEvent(type)) {
            Stage::unregisterFrameListener(this, type, id);
            --frameListeners_;
        }
        break;
    }
    compact();
}

bool EventTarget::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Entry& e) { return !e.removed && e.type == type; });
}

void EventTarget::removeAllEventListeners() {
    for (Entry& e : listeners_) e.removed = true;
    if (frameListeners_ > 0) Stage::unregisterFrameListeners(this);
    frameListeners_ = 0;
    compact();
}

// `entry` is a copy: a listener may add listeners (the list grows) or remove itself while it runs.
void EventTarget::call(Entry& entry, Event& e) {
    try {
        entry.fn(e);
    } catch (const std::exception& ex) {
        // A listener that throws a std::exception is logged and the remaining listeners still run.
        logLine("Listener '" + entry.id.name + "' for " + e.type + " failed: " + ex.what());
    }
}

void EventTarget::invokeListeners(Event& e) {
    ++dispatching_;
    // Listeners added while this runs wait for the next dispatch.
    size_t n = listeners_.size();
    for (size_t i = 0; i < n && !e.immediateStopped; ++i) {
        // Tested just before each call, so a listener removed by an earlier one in this dispatch
        // no longer runs.
        if (listeners_[i].removed || listeners_[i].type != e.type) continue;
        Entry copy = listeners_[i];
        call(copy, e);
    }
    --dispatching_;
    compact();
}

void EventTarget::invokeListener(Event& e, const ListenerId& id) {
    ++dispatching_;
    // At most one live entry matches, so the loop ends after the first call.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_[i].removed || listeners_[i].type != e.type || !(listeners_[i].id == id)) continue;
        Entry copy = listeners_[i];
        call(copy, e);
        break;
    }
    --dispatching_;
    compact();
}

void EventTarget::compact() {
    // A nested dispatch on the same target returns here with the count still above 0; the
    // outermost one does the erasing.
    if (dispatching_ > 0) return;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return e.removed; }),
                     listeners_.end());
}

}  // namespace rt
