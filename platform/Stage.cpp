#include "platform/Stage.h"

#include <algorithm>
#include <exception>

#include "platform/LogSink.h"
#include "platform/Renderer.h"
#include "platform/Services.h"
#include "platform/Sound.h"

namespace rt {

namespace {

Stage* currentStage = nullptr;

// Enter- and exit-frame listeners of the whole run, one entry per listener, in registration order.
struct FrameEntry {
    EventTarget* target;
    ListenerId id;
    bool removed = false;
};
struct FrameRegistry {
    std::vector<FrameEntry> enter, exit;
    int dispatching = 0;
    std::vector<FrameEntry>& of(const std::string& type) { return type == events::EnterFrame ? enter : exit; }
    void compact() {
        if (dispatching > 0) return;
        for (auto* list : {&enter, &exit})
            list->erase(std::remove_if(list->begin(), list->end(), [](const FrameEntry& e) { return e.removed; }),
                        list->end());
    }
};

FrameRegistry& frameRegistry() {
    static auto* r = new FrameRegistry();  // never destroyed: targets may go away while the process ends
    return *r;
}

std::shared_ptr<DisplayObject> keepAlive(DisplayObject* o) { return o ? o->weak_from_this().lock() : nullptr; }

bool isInteractive(Kind k) {
    return k == Kind::Clip || k == Kind::Button || k == Kind::Container || k == Kind::TextField || k == Kind::Stage;
}

struct Pick {
    bool hit = false;
    DisplayObject* target = nullptr;
};

// The pointer's target under a point given in the parent's space. Hidden objects and masks take no
// pointer; an object that is hit but may not be the target (mouseEnabled off, a shape) lets its parent take
// the hit; a container with mouseChildren off takes the hits of its children.
Pick pick(DisplayObject& o, Point parentPoint, Point stagePoint) {
    if (!o.visible() || o.isMask()) return {};
    Point p = o.matrix().inverted().apply(parentPoint);
    if (o.mask() && !o.mask()->hitTestPoint(stagePoint.x, stagePoint.y, true)) return {};
    if (o.kind() == Kind::Button) {
        Clip* button = o.asClip();
        if (!button->enabled() || !button->hitsButtonArea(p)) return {};
        return {true, o.mouseEnabled() ? &o : nullptr};
    }
    bool hit = false;
    if (Container* c = o.asContainer()) {
        const auto& kids = c->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            Pick r = pick(**it, p, stagePoint);
            if (r.target && c->mouseChildren()) return r;
            if (r.hit) {
                hit = true;
                if (!c->mouseChildren()) break;
            }
        }
    }
    if (!hit) hit = o.hitsOwnShape(p);
    if (!hit) return {};
    return {true, (isInteractive(o.kind()) && o.mouseEnabled()) ? &o : nullptr};
}

}  // namespace

Stage::Stage(double width, double height, double frameRate)
    : Container(Kind::Stage), width_(width), height_(height), frameRate_(frameRate) {
    currentStage = this;
}

Stage::~Stage() {
    if (currentStage == this) currentStage = nullptr;
}

Stage* Stage::current() { return currentStage; }

Rect Stage::contentBounds() const { return boundsIn(matrix(), true, true); }

void Stage::queueInput(const InputEvent& e) { queue_.push_back({e, nullptr}); }

void Stage::queueTask(std::function<void()> fn) {
    if (fn) queue_.push_back({InputEvent{}, std::move(fn)});
}

// The frame cycle: the order of the list at the top of Stage.h.
void Stage::tick() {
    deliverQueued();                         // 1. input, Back key, application events, finished sounds
    Entered entered;
    advanceClips(*this, entered);            // 2. every playing clip one frame on
    dispatchFrameEvent(events::EnterFrame);  // 3. enter-frame listeners
    runFrameScripts(entered);                // 4. scripts of the frames entered in step 2
    dispatchFrameEvent(events::ExitFrame);   // 5. exit-frame listeners
    if (renderer_) renderer_->render(*this); // 6. draw
    ++frames_;
}

// Step 1. The sound mixer first moves on by one frame's time, so that sounds that finished within it report
// their completion (queued as tasks) now; what arrives during delivery waits for the next tick.
void Stage::deliverQueued() {
    if (SoundMixer* mixer = services().sound.get()) mixer->frameAdvanced(frameRate_ > 0 ? 1000.0 / frameRate_ : 0);
    for (size_t n = queue_.size(); n > 0 && !queue_.empty(); --n) {
        Queued q = std::move(queue_.front());
        queue_.pop_front();
        if (!q.task) {
            deliver(q.input);
            continue;
        }
        try {
            q.task();
        } catch (const std::exception& e) {
            logLine(std::string("Queued task failed: ") + e.what());
        }
    }
}

void Stage::deliverInput() {
    std::deque<Queued> work;
    while (!queue_.empty()) {
        Queued q = std::move(queue_.front());
        queue_.pop_front();
        if (q.task) work.push_back(std::move(q));
        else deliver(q.input);
    }
    queue_ = std::move(work);
}

// Step 2, depth-first, parent before children. A clip that no tick has visited yet enters its frame 1 here
// instead of advancing (its frame-1 script then runs in step 4). Nothing but timelines runs during this
// walk, so the child lists only change under the clip being advanced.
void Stage::advanceClips(DisplayObject& object, Entered& entered) {
    if (Clip* clip = object.asClip()) {
        bool enteredFrame = clip->takeFresh() || clip->advance();
        // Every clip met here is a child, so a shared_ptr owns it.
        if (enteredFrame && clip->scriptDue()) entered.push_back(std::static_pointer_cast<Clip>(keepAlive(clip)));
    }
    if (Container* c = object.asContainer()) {
        const auto& kids = c->children();
        for (size_t i = 0; i < kids.size(); ++i) advanceClips(*kids[i], entered);
    }
}

// Step 4. A goto in step 3 already ran the script of the frame it went to; runPendingScript skips those.
void Stage::runFrameScripts(const Entered& entered) {
    for (const auto& clip : entered) clip->runPendingScript();
}

// Steps 3 and 5: every listener in registration order. One removed during the broadcast does not run;
// one added during it runs from the next broadcast on.
void Stage::dispatchFrameEvent(const std::string& type) {
    FrameRegistry& reg = frameRegistry();
    std::vector<FrameEntry>& list = reg.of(type);
    ++reg.dispatching;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        if (list[i].removed) continue;
        EventTarget* target = list[i].target;
        ListenerId id = list[i].id;
        auto* object = dynamic_cast<DisplayObject*>(target);
        auto keep = keepAlive(object);
        Event e;
        e.type = type;
        e.target = e.currentTarget = object;
        target->invokeListener(e, id);
    }
    --reg.dispatching;
    reg.compact();
}

void Stage::registerFrameListener(EventTarget* target, const std::string& type, const ListenerId& id) {
    frameRegistry().of(type).push_back({target, id});
}

void Stage::unregisterFrameListener(EventTarget* target, const std::string& type, const ListenerId& id) {
    FrameRegistry& reg = frameRegistry();
    for (FrameEntry& e : reg.of(type))
        if (!e.removed && e.target == target && e.id == id) {
            e.removed = true;
            break;
        }
    reg.compact();
}

void Stage::unregisterFrameListeners(EventTarget* target) {
    FrameRegistry& reg = frameRegistry();
    for (auto* list : {&reg.enter, &reg.exit})
        for (FrameEntry& e : *list)
            if (e.target == target) e.removed = true;
    reg.compact();
}

// ---------------------------------------------------------------------------------------------------------
// Input

DisplayObject* Stage::hitTarget(double x, double y) {
    Pick r = pick(*this, {x, y}, {x, y});
    return r.target == this ? nullptr : r.target;
}

DisplayObject* Stage::pointerTarget(double x, double y) {
    DisplayObject* t = hitTarget(x, y);
    return t ? t : this;
}

void dispatchBubbling(DisplayObject* target, Event& e) {
    if (!target) return;
    std::vector<DisplayObject*> path;
    std::vector<std::shared_ptr<DisplayObject>> keep;  // a listener may remove objects of the path
    for (DisplayObject* o = target; o; o = o->parent()) {
        path.push_back(o);
        keep.push_back(keepAlive(o));
        if (!e.bubbles) break;
    }
    e.target = target;
    for (DisplayObject* o : path) {
        e.currentTarget = o;
        Point local = o->globalToLocal({e.stageX, e.stageY});
        e.localX = local.x;
        e.localY = local.y;
        o->invokeListeners(e);
        if (e.propagationStopped) break;
    }
}

namespace {
Event pointerEvent(const char* type, const InputEvent& in, bool bubbles) {
    Event e;
    e.type = type;
    e.stageX = in.x;
    e.stageY = in.y;
    e.ctrlKey = in.ctrl;
    e.bubbles = bubbles;
    return e;
}
}  // namespace

// Roll-out goes to every object the pointer left (innermost first), roll-over to every object it entered
// (outermost first); neither bubbles. The stage takes neither.
void Stage::updateHover(DisplayObject* target) {
    std::vector<DisplayObject*> now;
    std::vector<std::shared_ptr<DisplayObject>> keepNow;  // roll listeners may remove objects
    for (DisplayObject* o = target; o && o != this; o = o->parent()) {
        now.push_back(o);
        keepNow.push_back(keepAlive(o));
    }
    std::vector<std::shared_ptr<DisplayObject>> before;
    for (auto& w : hovered_)
        if (auto o = w.lock()) before.push_back(o);
    auto inNow = [&](DisplayObject* o) { return std::find(now.begin(), now.end(), o) != now.end(); };
    auto wasBefore = [&](DisplayObject* o) {
        return std::any_of(before.begin(), before.end(), [&](auto& b) { return b.get() == o; });
    };
    hovered_.assign(keepNow.begin(), keepNow.end());
    InputEvent at{InputEvent::Type::PointerMove, mouseX_, mouseY_};
    for (auto& o : before) {
        if (inNow(o.get())) continue;
        if (Clip* c = o->asClip(); c && c->isButton()) c->setButtonState(1);
        Event e = pointerEvent(events::RollOut, at, false);
        dispatchBubbling(o.get(), e);
    }
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        if (wasBefore(*it)) continue;
        Event e = pointerEvent(events::RollOver, at, false);
        dispatchBubbling(*it, e);
    }
}

// Buttons under the pointer show "over", or "down" while the press that started on them lasts.
void Stage::showButtonStates() {
    auto pressed = pressed_.lock();
    for (auto& w : hovered_) {
        auto o = w.lock();
        Clip* c = o ? o->asClip() : nullptr;
        if (c && c->isButton() && c->enabled()) c->setButtonState(pointerDown_ && pressed == o ? 3 : 2);
    }
}

bool Stage::handCursorShown() const {
    for (auto& w : hovered_) {
        auto o = w.lock();
        if (!o) continue;
        if (o->useHandCursor() || (o->kind() == Kind::Button && o->asClip()->enabled())) return true;
    }
    return false;
}

void Stage::dispatchOnStage(Event& e) {
    e.target = e.currentTarget = this;
    invokeListeners(e);
}

namespace {
Point pointerIn(const DisplayObject& object, double x, double y) {
    const DisplayObject* parent = object.parent();
    return parent ? parent->globalToLocal({x, y}) : Point{x, y};
}
}  // namespace

void Stage::startDrag(DisplayObject* object) {
    dragged_ = keepAlive(object);
    if (object) dragPointer_ = pointerIn(*object, mouseX_, mouseY_);
}

void Stage::stopDrag() { dragged_.reset(); }

void Stage::followPointer() {
    std::shared_ptr<DisplayObject> object = dragged_.lock();
    if (!object) return;
    const Point p = pointerIn(*object, mouseX_, mouseY_);
    object->setX(object->x() + (p.x - dragPointer_.x));
    object->setY(object->y() + (p.y - dragPointer_.y));
    dragPointer_ = p;
}

void Stage::deliver(const InputEvent& in) {
    using T = InputEvent::Type;
    switch (in.type) {
        case T::PointerMove:
        case T::PointerDown:
        case T::PointerUp: {
            mouseX_ = in.x;
            mouseY_ = in.y;
            followPointer();
            DisplayObject* target = pointerTarget(in.x, in.y);
            auto keep = keepAlive(target);
            updateHover(target);
            if (in.type == T::PointerMove) {
                showButtonStates();
                Event e = pointerEvent(events::MouseMove, in, true);
                dispatchBubbling(target, e);
            } else if (in.type == T::PointerDown) {
                pointerDown_ = true;
                pressed_ = keepAlive(target);
                pressedStage_ = target == this;
                showButtonStates();
                Event e = pointerEvent(events::MouseDown, in, true);
                dispatchBubbling(target, e);
            } else {
                pointerDown_ = false;
                std::shared_ptr<DisplayObject> pressed = pressed_.lock();
                DisplayObject* down = pressedStage_ ? this : pressed.get();
                pressed_.reset();
                pressedStage_ = false;
                showButtonStates();
                Event up = pointerEvent(events::MouseUp, in, true);
                dispatchBubbling(target, up);
                // The click goes to the object that got the press, when the release is over it.
                Container* downBox = down ? down->asContainer() : nullptr;
                if (down && (down == target || (downBox && downBox->contains(target)))) {
                    Event click = pointerEvent(events::Click, in, true);
                    dispatchBubbling(down, click);
                }
            }
            break;
        }
        case T::KeyDown:
        case T::KeyUp: {
            Event e;
            e.type = in.type == T::KeyDown ? events::KeyDown : events::KeyUp;
            e.keyCode = in.keyCode;
            e.ctrlKey = in.ctrl;
            dispatchOnStage(e);
            break;
        }
        case T::Back:
        case T::Activate:
        case T::Deactivate: {
            Event e;
            e.type = in.type == T::Back ? events::BackKey : in.type == T::Activate ? events::Activate : events::Deactivate;
            dispatchOnStage(e);
            break;
        }
        case T::Exiting: {
            // Closing is cancelable: a listener that prevents the default keeps the application running.
            Event e;
            e.type = events::Exiting;
            e.cancelable = true;
            dispatchOnStage(e);
            if (!e.defaultPrevented) requestExit(0);
            break;
        }
    }
}

}  // namespace rt
