#pragma once
// Events and listeners. A listener is identified by (type, id): adding the same pair twice is a no-op,
// and removing uses the same pair.
#include <functional>
#include <string>
#include <vector>

namespace rt {

class DisplayObject;

namespace events {
// Pointer events (down, up, click and move bubble; roll-over and roll-out go to each object entered or left).
inline constexpr const char* MouseDown = "mouseDown";
inline constexpr const char* MouseUp = "mouseUp";
inline constexpr const char* Click = "click";
inline constexpr const char* MouseMove = "mouseMove";
inline constexpr const char* RollOver = "rollOver";
inline constexpr const char* RollOut = "rollOut";
// Frame events (broadcast to every listener, in registration order).
inline constexpr const char* EnterFrame = "enterFrame";
inline constexpr const char* ExitFrame = "exitFrame";
// Keys (dispatched on the stage).
inline constexpr const char* KeyDown = "keyDown";
inline constexpr const char* KeyUp = "keyUp";
// Application (dispatched on the stage).
inline constexpr const char* BackKey = "backKey";
inline constexpr const char* Activate = "activate";
inline constexpr const char* Deactivate = "deactivate";
inline constexpr const char* Exiting = "exiting";  // cancelable
}  // namespace events

namespace keys {
inline constexpr int Back = 8;  // the device Back key when delivered as a key code
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Alt = 18;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40;
// Letters and digits are their upper-case character codes ('A' 65 .. 'Z' 90, '0' 48 .. '9' 57).
}  // namespace keys

struct Event {
    std::string type;
    DisplayObject* target = nullptr;         // where the event was dispatched
    DisplayObject* currentTarget = nullptr;  // whose listener runs now
    double stageX = 0, stageY = 0;           // pointer events, stage coordinates
    double localX = 0, localY = 0;           // pointer events, in currentTarget's space
    int keyCode = 0;                         // key events
    bool ctrlKey = false;
    bool bubbles = false;
    bool cancelable = false;

    void stopPropagation() { propagationStopped = true; }
    void stopImmediatePropagation() { propagationStopped = immediateStopped = true; }
    void preventDefault() { defaultPrevented = true; }

    bool propagationStopped = false;
    bool immediateStopped = false;
    bool defaultPrevented = false;
};

using Listener = std::function<void(Event&)>;

// Identity of a listener: its owner and a name that is unique for that owner ("onRelease").
struct ListenerId {
    const void* owner = nullptr;
    std::string name;
    bool operator==(const ListenerId& o) const { return owner == o.owner && name == o.name; }
};

// Anything that listeners can be attached to.
class EventTarget {
public:
    virtual ~EventTarget();
    void addEventListener(const std::string& type, ListenerId id, Listener fn);
    void removeEventListener(const std::string& type, const ListenerId& id);
    bool hasEventListener(const std::string& type) const;
    void removeAllEventListeners();
    // Runs this target's listeners for event.type (no bubbling); honours stopImmediatePropagation.
    void invokeListeners(Event& e);
    // Runs one listener (the frame broadcast calls listeners one by one, in registration order).
    void invokeListener(Event& e, const ListenerId& id);

private:
    struct Entry {
        std::string type;
        ListenerId id;
        Listener fn;
        bool removed = false;
    };
    std::vector<Entry> listeners_;
    int dispatching_ = 0;
    int frameListeners_ = 0;  // enter- and exit-frame entries, also registered with the stage
    void compact();
    static void call(Entry& entry, Event& e);
};

}  // namespace rt
