/*
 * Turns pointer presses, key presses and Back events into engine actions. The Key functions keep a
 * table of held keys, filled by stage listeners and read through isDown. A press on the root can
 * skip a spoken line or close a timed text; both closing functions share CloseRecordedPanel, told
 * apart by a flag. Back handling is a small state machine over BackKeyRepeat: an ordinary press
 * calls HandleBackPressed at once, while a quick second one swaps the key-down listeners for a
 * key-up listener, which makes the call and swaps them back. Listeners are removed by the id they
 * were added under, so both names must match.
 */
#include "engine/core/Input.h"

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MainLoop.h"
#include "engine/core/PauseControl.h"
#include "engine/persistence/SavedGame.h"
#include "engine/presentation/DialogManager.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/TaskTexts.h"
#include "engine/tasks/Task.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/WalkGridTools.h"
#include "platform/Display.h"
#include "platform/Stage.h"

namespace {

constexpr double kBackRepeatMs = 100;
constexpr int kKeyTableSize = 257;

std::vector<bool>& KeyStates() {
    static std::vector<bool> states(kKeyTableSize, false);
    return states;
}

rt::Stage* MainStage() {
    if (auto* stage = document().MainStage) return stage;
    return rt::Stage::current();
}

// The running application: the stage receives its Back key and life-cycle events.
rt::Stage* App() {
    if (auto* app = engine().NativeApp) return app;
    return MainStage();
}

bool ExitMenuVisible() {
    auto* menu = RootChild("mcExit");
    return menu && menu->visible();
}

bool PressOnSetupButton(const rt::Event& e) {
    auto* setup = RootChild("mcSetupGame");
    return setup && setup->hitTestPoint(e.stageX, e.stageY, true);
}

void Consume(rt::Event& e) {
    e.preventDefault();
    e.stopImmediatePropagation();
}

void SetRootAlpha(double alpha) {
    if (auto& root = document().Root) root->setAlpha(alpha);
}

bool IsBackKey(const rt::Event& e) { return e.type == rt::events::BackKey || e.keyCode == rt::keys::Back; }

// The main flow's text counts the frames of the running main flow, a free flow's text those of its own.
bool MayCloseByPress(bool freeFlow) {
    // With PassedFrames at 2 a press is still refused, at 3 it may close the text. A missing task
    // or flow also gives false, so after a true result callers use the panel task without a null
    // check.
    const Engine& e = engine();
    const objTask* task = freeFlow ? e.PanelTaskFreeFlow : e.PanelTask;
    const objFriend* flow = freeFlow ? (task ? task->ParentFlow : nullptr) : e.curFlowFriend;
    return task && flow && flow->PassedFrames > 2 && PanelTextShown(freeFlow) && !PanelTextJustShown(freeFlow) &&
           (task->ClickToClose || document().FastTesting);
}

// The runtime's Back event carries no release: a press that waits for its release is released at once.
void OnBackEvent(rt::Event& e) {
    onBackKeyDown(e);
    if (engine().BackKeyRepeat) onBackKeyUp(e);
}

void OnBackKeyCodeDown(rt::Event& e) {
    // While an ad shows, other keys are passed on too, because onBackKeyDown consumes them before
    // it looks at the key.
    if (e.keyCode == rt::keys::Back || engine().ShowingAd) onBackKeyDown(e);
}

void AttachBackKeyUp() {
    if (auto* app = App()) app->addEventListener(rt::events::KeyUp, EngineListenerId("onBackKeyUp"), onBackKeyUp);
}

void DetachBackKeyDown() {
    if (auto* app = App()) {
        // Both listeners share one id and differ by event type. Both have to go: one left behind
        // would still deliver presses during the wait for the release.
        app->removeEventListener(rt::events::BackKey, EngineListenerId("onBackKeyDown"));
        app->removeEventListener(rt::events::KeyDown, EngineListenerId("onBackKeyDown"));
    }
}

}  // namespace

namespace Key {

void Setup() {
    KeyStates().assign(kKeyTableSize, false);
    if (auto* stage = MainStage()) {
        stage->addEventListener(rt::events::KeyDown, EngineListenerId("Key.KeyDownHandler"), KeyDownHandler);
        stage->addEventListener(rt::events::KeyUp, EngineListenerId("Key.KeyUpHandler"), KeyUpHandler);
    }
}

bool isDown(int code) {
    const auto& states = KeyStates();
    return code >= 0 && code < static_cast<int>(states.size()) && states[code];
}

void KeyDownHandler(rt::Event& event) {
    if (event.keyCode < 0) return;
    auto& states = KeyStates();
    // Code 300, for instance, grows the table to 301 entries, so the write below stays in range. A
    // release needs no growth, since a code past the end already reads as up.
    if (event.keyCode >= static_cast<int>(states.size())) states.resize(event.keyCode + 1, false);
    states[event.keyCode] = true;
}

void KeyUpHandler(rt::Event& event) {
    auto& states = KeyStates();
    if (event.keyCode >= 0 && event.keyCode < static_cast<int>(states.size())) states[event.keyCode] = false;
}

}  // namespace Key

void AddMouseEvents() {
    auto& root = document().Root;
    if (!root) return;
    if (auto* map = root->getChildByName("btnShowMap"))
        map->addEventListener(rt::events::Click, EngineListenerId("OnShowMapClick"), OnShowMapClick);
    if (!engine().LoadSavedGame) AddMouseDownEvent();
    root->addEventListener(rt::events::MouseUp, EngineListenerId("OnMouseUp"), OnMouseUp);
    root->addEventListener(rt::events::MouseMove, EngineListenerId("OnMouseMove"), OnMouseMove);
}

void AddMouseDownEvent() {
    if (auto& root = document().Root)
        root->addEventListener(rt::events::MouseDown, EngineListenerId("OnMouseDown"), OnMouseDown);
}

void RemoveMouseListeners() {
    auto& root = document().Root;
    if (!root) return;
    root->removeEventListener(rt::events::MouseDown, EngineListenerId("OnMouseDown"));
    root->removeEventListener(rt::events::MouseUp, EngineListenerId("OnMouseUp"));
    root->removeEventListener(rt::events::MouseMove, EngineListenerId("OnMouseMove"));
}

void OnMouseDown(rt::Event& event) {
    Engine& e = engine();
    // These presses belong to the exit menu or the setup button; going on would also close a text
    // with the same press.
    if (ExitMenuVisible() || PressOnSetupButton(event)) return;
    if (e.DialogTask) SkipSpokenLineOnPress();
    if (MayCloseByPress(false)) {
        WriteLog("Se oculto el panel NORMAL por click en mcMain.onMouseDown");
        ClosePanel(e.PanelTask->FinishFlowOnClose);
    }
    if (MayCloseByPress(true)) ClosePanelFreeFlow(e.PanelTaskFreeFlow->FinishFlowOnClose);
    Inventario::EndDrag();
}

void OnMouseUp(rt::Event&) {
    if (ExitMenuVisible()) return;
    engine().LastMouseUpFrame = engine().NewVersion;
    Inventario::HideTargetCaptions();
}

// The runtime draws every frame, so a move needs no redraw of its own.
void OnMouseMove(rt::Event&) {}

namespace {

// Finishes the recorded text task of a pop-up, closes the pop-up and stops its counter.
void CloseRecordedPanel(bool freeFlow, bool finishFlow) {
    Engine& e = engine();
    // A reference to the engine's own field, while task keeps the pointer held on entry; the
    // comparison at the end needs both.
    objTask*& slot = freeFlow ? e.PanelTaskFreeFlow : e.PanelTask;
    objTask* task = slot;
    if (!task) return;
    task->FinishTask();
    // Each kind of flow has its own pair of counters: with curDelay at 40, curDelayTexto becomes
    // 41 and the free flow's pair stays untouched.
    ClosePopUp(freeFlow);
    (freeFlow ? e.curDelayTextoFreeFlow : e.curDelayTexto) = (freeFlow ? e.curDelayFreeFlow : e.curDelay) + 1;
    if (finishFlow) FinishFlow(task->ParentFlow);
    // Ending the flow may have started a delayed flow whose first text now holds the slot.
    if (slot == task) slot = nullptr;
}

}  // namespace

void ClosePanel(bool finishFlow) { CloseRecordedPanel(false, finishFlow); }

void ClosePanelFreeFlow(bool finishFlow) { CloseRecordedPanel(true, finishFlow); }

void OnKeyDown(rt::Event& event) {
    if (event.keyCode != rt::keys::Control) return;
    HandleBackPressed();
    Consume(event);
}

void OnSetupGameMouseDown(rt::Event& event) {
    // Presses elsewhere are left unconsumed, so other listeners still receive them.
    if (engine().ShowingAd || !PressOnSetupButton(event)) return;
    HandleBackPressed();
    Consume(event);
}

// Tells a new press from a repeat by the time since the previous one. After a long rest, a press
// at 1000 ms makes the request at once; another at 1060 ms comes 60 ms later, under the limit of
// 100, so it dims the root to 0.5 and leaves the request to onBackKeyUp. A gap of exactly 100 ms
// counts as a new press.
void onBackKeyDown(rt::Event& event) {
    Engine& e = engine();
    if (e.ShowingAd) {
        Consume(event);
        return;
    }
    if (!IsBackKey(event)) return;
    if (e.GameOver) {
        if (!e.ExitOnBack) return;  // not consumed: the platform's own Back action takes place
        WriteLog("Salimos con Keyboard Back porque ya grabo datos", true);
        SaveLogFile();
        if (auto* app = App()) app->requestExit(0);
        Consume(event);
        return;
    }
    Date now = NowDate();
    double elapsed = static_cast<double>(now - e.LastBackKeyTime);
    e.LastBackKeyTime = now;
    if (elapsed < kBackRepeatMs) {
        ++e.nBackKeyRepeats;
        e.BackKeyRepeat = true;
        DetachBackKeyDown();
        AttachBackKeyUp();
        SetRootAlpha(0.5);
    }
    WriteLog("Presiono tecla BACK!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!", true);
    if (!e.BackKeyRepeat) HandleBackPressed();
    Consume(event);
}

void onBackKeyUp(rt::Event& event) {
    Engine& e = engine();
    if (e.ShowingAd) {
        Consume(event);
        return;
    }
    // Releases of other keys during the wait are just consumed; the listener, the flag and the
    // dimmed root stay until Back itself is released.
    if (IsBackKey(event)) {
        if (auto* app = App()) app->removeEventListener(rt::events::KeyUp, EngineListenerId("onBackKeyUp"));
        AttachBackKeyDown();
        e.nBackKeyRepeats = 0;
        e.BackKeyRepeat = false;
        HandleBackPressed();
        SetRootAlpha(1);
    }
    Consume(event);
}

void AttachBackKeyDown() {
    auto* app = App();
    if (!app) return;
    app->addEventListener(rt::events::BackKey, EngineListenerId("onBackKeyDown"), OnBackEvent);
    app->addEventListener(rt::events::KeyDown, EngineListenerId("onBackKeyDown"), OnBackKeyCodeDown);
}

