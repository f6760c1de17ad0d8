#pragma once
// The stage and the frame cycle. One tick of the player runs, in this order:
//   1. deliver queued input (pointer, keys, the Back key, application events) and finished sounds, in
//      arrival order (the sound mixer first moves on by one frame's time, so sounds that ended in it
//      report now);
//   2. advance every playing clip on the display list by one frame (depth-first, parent before children,
//      children in index order);
//   3. dispatch enter-frame to its listeners, in registration order;
//   4. run the scripts of the frames entered in step 2, in the order of step 2;
//   5. dispatch exit-frame to its listeners;
//   6. render, when there is a renderer.
// The whole order lives in Stage::tick().
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"

namespace rt {

class Renderer;

struct InputEvent {
    enum class Type { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Back, Activate, Deactivate, Exiting };
    Type type = Type::PointerMove;
    double x = 0, y = 0;  // stage coordinates
    int keyCode = 0;
    bool ctrl = false;
};

class Stage : public Container {
public:
    Stage(double width = 800, double height = 600, double frameRate = 20);
    ~Stage() override;

    double stageWidth() const { return width_; }
    double stageHeight() const { return height_; }
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps) { frameRate_ = fps; }
    uint64_t frameCount() const { return frames_; }  // ticks run so far

    // The pointer, in stage coordinates.
    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }
    // The bounds of everything shown, in stage coordinates.
    Rect contentBounds() const;

    // Input arrives here from the hosts (and tests) and is delivered at the start of the next tick.
    void queueInput(const InputEvent& e);
    // Work to run in step 1 after the input (finished sounds, HTTP completions), in arrival order.
    void queueTask(std::function<void()> fn);
    // Delivers the queued input now, between ticks (the window host does, as input arrives, so that a game
    // paused at 1 frame per second still answers a click at once); queued work keeps its turn in step 1.
    void deliverInput();

    // One tick of the frame cycle (see the top of this file).
    void tick();
    void setRenderer(Renderer* r) { renderer_ = r; }

    // The topmost object under a stage point that pointer switches allow, or null.
    DisplayObject* hitTarget(double x, double y);
    // One object at a time follows the pointer: every pointer move shifts it by the pointer's move, in its
    // parent's space (so moves made by code in between are kept). Starting another drag ends the first.
    void startDrag(DisplayObject* object);
    void stopDrag();
    DisplayObject* dragged() const { return dragged_.lock().get(); }
    // Pointer cursor shown or hidden (the window host reads it).
    bool pointerVisible() const { return pointerVisible_; }
    void setPointerVisible(bool v) { pointerVisible_ = v; }
    // Keep the screen awake while the application runs (the window host follows it).
    bool keepAwake() const { return keepAwake_; }
    void setKeepAwake(bool v) { keepAwake_ = v; }
    // The device's touch-screen type as the host reports it: "none", or "finger" when one is present.
    const std::string& touchscreenType() const { return touchscreenType_; }
    void setTouchscreenType(std::string type) { touchscreenType_ = std::move(type); }
    // Application exit requested by the game (the hosts end the run with this code).
    void requestExit(int code) { exitRequested_ = true; exitCode_ = code; }
    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }

    // Frame listeners of every object, on the display list or not, in registration order (EventTarget
    // registers them here). They are run-wide, so listeners added before the stage exists count too.
    static void registerFrameListener(EventTarget* target, const std::string& type, const ListenerId& id);
    static void unregisterFrameListener(EventTarget* target, const std::string& type, const ListenerId& id);
    static void unregisterFrameListeners(EventTarget* target);

    // Does the object under the pointer (or an ancestor) ask for the hand cursor? (buttons always do)
    bool handCursorShown() const;

    static Stage* current();  // the stage of this run (one per process at a time)

private:
    double width_, height_, frameRate_;
    uint64_t frames_ = 0;
    double mouseX_ = 0, mouseY_ = 0;
    bool pointerVisible_ = true;
    bool keepAwake_ = false;
    std::string touchscreenType_ = "none";
    bool exitRequested_ = false;
    int exitCode_ = 0;
    Renderer* renderer_ = nullptr;
    // Input and tasks share one queue, so that they are delivered in arrival order.
    struct Queued {
        InputEvent input;
        std::function<void()> task;  // set for a task
    };
    std::deque<Queued> queue_;
    bool pointerDown_ = false;
    std::weak_ptr<DisplayObject> dragged_;               // follows the pointer
    Point dragPointer_;                                  // the pointer in its parent's space, last seen
    void followPointer();
    std::weak_ptr<DisplayObject> pressed_;               // got the pointer-down
    bool pressedStage_ = false;                          // ... or the stage did
    std::vector<std::weak_ptr<DisplayObject>> hovered_;  // under the pointer: target, then ancestors
    // Clips that entered a frame in step 2, kept alive until their scripts ran in step 4.
    using Entered = std::vector<std::shared_ptr<Clip>>;
    // The steps of tick().
    void deliverQueued();
    void advanceClips(DisplayObject& object, Entered& entered);
    void runFrameScripts(const Entered& entered);
    static void dispatchFrameEvent(const std::string& type);
    void deliver(const InputEvent& e);
    DisplayObject* pointerTarget(double x, double y);  // hitTarget, else the stage
    void updateHover(DisplayObject* target);
    void showButtonStates();
    void dispatchOnStage(Event& e);
};

// Dispatches a bubbling event from `target` through its ancestors to the stage.
void dispatchBubbling(DisplayObject* target, Event& e);

}  // namespace rt
