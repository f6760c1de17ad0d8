// EVENT tasks (watchers tested once per frame while armed, firing a flow like a DELAY task), the countdown
// timer, arming and disarming through actions, and the small tasks about items' pointer listeners.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHelpers.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Groups.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

using namespace tasks;

namespace {

std::string FlowLabel(const objTask& t) { return t.ParentFlow ? t.ParentFlow->Name : ""; }

std::string FrameSuffix() { return " (ENTERFRAME=" + std::to_string(engine().NewVersion) + ")"; }

// Cuts the text at each semicolon without trimming, and keeps empty pieces: "A;;B" gives "A", ""
// and "B", and a closing semicolon adds one last empty entry. Empty text gives an empty list.
rt::List SplitList(const std::string& text) {
    rt::List list;
    if (text.empty()) return list;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(';', start);
        list.push_back(rt::Value(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) return list;
        start = at + 1;
    }
}

// Matches whole names, case included. A value that is not a list, such as the unset one stored for
// an empty flow text, holds no name.
bool ListHas(const rt::Value& list, const std::string& name) {
    if (!list.isList()) return false;
    for (const rt::Value& v : list.asList()) {
        if (v.isText() && v.asText() == name) return true;
    }
    return false;
}

// Paths resolved here start at the document's root clip. An empty path or a missing root gives
// null, which the tests below read as "not hit".
rt::DisplayObject* FromRoot(const std::string& path) {
    rt::DisplayObject* root = document().Root.get();
    return root && !path.empty() ? EvalClip(root, path) : nullptr;
}

// Takes the point clip's origin to stage coordinates first, because the two clips may have
// different parents. A missing clip on either side counts as no hit.
bool OriginOnShape(rt::DisplayObject* point, rt::DisplayObject* target) {
    if (!point || !target) return false;
    const rt::Point p = point->localToGlobal({0, 0});
    return target->hitTestPoint(p.x, p.y, true);
}

// Both ends belong to the range: with 10 and 12, frames 10, 11 and 12 pass. A path that leads to
// nothing, or to an object that is not a clip, fails.
bool FrameInRange(const std::string& path, double minFrame, double maxFrame) {
    rt::DisplayObject* obj = FromRoot(path);
    rt::Clip* clip = obj ? obj->asClip() : nullptr;
    if (!clip) return false;
    const int frame = clip->currentFrame();
    return frame >= minFrame && frame <= maxFrame;
}

void ShowTimerText(objTask& t) {
    if (!t.mcTimer) return;
    if (rt::DisplayObject* field = ChildOf(t.mcTimer.get(), "txtTimer"); field && field->asTextField()) {
        field->asTextField()->setText(t.TimerText());
    }
}

}  // namespace

// ---- Gates ----

bool objTask::ActionsMatch() {
    // An empty name sets no condition, so an event with neither name always passes. With both
    // given, the required action must be present and the forbidden one absent.
    if (!RequiredAction.empty() && !HasAction(RequiredAction)) return false;
    if (!ForbiddenAction.empty() && HasAction(ForbiddenAction)) return false;
    return true;
}

bool objTask::OrientationMatches() {
    // A clip mirrored horizontally has a negative scaleX, and that sign is the orientation
    // compared here. Any sign text other than "POSITIVE" asks for the mirrored state. No clip name
    // means no condition, but a named clip that cannot be found fails the gate.
    if (OrientationMovie.empty()) return true;
    rt::DisplayObject* clip = FindMovie(OrientationMovie);
    if (!clip) return false;
    return OrientationSign == "POSITIVE" ? clip->scaleX() >= 0 : clip->scaleX() < 0;
}

// The text and its parsed list must stay in step, so change them through this setter:
// IsBlockedByFlow reads only the list.
void objTask::SetBlockingFlows(const std::string& text) {
    BlockingFlows = text;
    BlockingFlowList = text.empty() ? rt::Value() : rt::Value(SplitList(text));
}

void objTask::SetAllowedFlows(const std::string& text) {
    AllowedFlows = text;
    AllowedFlowList = text.empty() ? rt::Value() : rt::Value(SplitList(text));
}

// With no main flow running nothing can block the event; the same absence makes IsAllowedFlow
// answer false.
bool objTask::IsBlockedByFlow() {
    objFriend* main = engine().curFlowFriend;
    return main && ListHas(BlockingFlowList, main->Name);
}

bool objTask::IsAllowedFlow() {
    objFriend* main = engine().curFlowFriend;
    return main && ListHas(AllowedFlowList, main->Name);
}

// ---- The test ----

void objTask::PerformEvent(bool TickOnly) {
    // One pass runs in a fixed order: disable request, pause request, countdown, gates, test,
    // launch. Each earlier stage can end the pass before the later ones run.
    Engine& e = engine();
    const std::string sub = ToText(Subtype);
    const bool timer = sub == "TIMER";
    // A disable request is taken here only while the event is armed. One that arrives earlier
    // stays set until EnableEventTask, which then gives up the arming.
    if (HasDisableAction && Waiting) {
        WriteLog("***************SE DESACTIVA EL TIMER : " + FlowLabel(*this) + FrameSuffix());
        DisableEventTask();
        return;
    }
    // The pause action is used up when read, so each pause needs a new one. The frame that reads
    // it neither counts down nor tests. Arming the event again is what resumes a paused timer.
    if (!PauseAction.empty() && Waiting && HasAction(PauseAction)) {
        RemoveAction(PauseAction);
        if (TimerState == "E") {
            if (timer) PauseTimer();
            TimerState = "P";
        }
        return;
    }
    // The countdown runs ahead of the gates, so it goes on during a blocking flow or a scene
    // change. A timer that reaches zero there stays at zero and fires on the first pass that gets
    // through.
    if (timer) TickTimer();
    if (TickOnly) return;
    if (IsBlockedByFlow() || e.SceneChangeTask) return;

    bool fired = false;
    if (sub == "HIT_CHAR") {
        if (ActionsMatch() && OrientationMatches() && e.curScene && e.curScene->Personaje) {
            rt::DisplayObject* target = FindMovie(HitMovieName);
            if (!target) {
                WriteLog("EL MOVIE :" + HitMovieName + " no existe");
            } else {
                fired = OriginOnShape(ChildOf(e.curScene->Personaje.get(), "mcBase"), target);
            }
        }
    } else if (sub == "HIT_MOVIE") {
        fired = ActionsMatch() && OrientationMatches() &&
                OriginOnShape(FindMovie(HitPointMovie), FindMovie(HitTargetMovie));
    } else if (sub == "MATCH_FRAME") {
        fired = ActionsMatch() && OrientationMatches() && FrameInRange(FrameMovie, MinFrame, MaxFrame);
    } else if (sub == "HIT_MOVIE_FRAME") {
        if (FrameInRange(FrameMovie, MinFrame, MaxFrame)) {
            rt::DisplayObject* a = FromRoot(HitPointMovie);
            rt::DisplayObject* b = FromRoot(HitTargetMovie);
            // HitByPoint narrows the test to the first clip's origin; otherwise the two objects
            // are tested against each other, which needs both to exist.
            if (HitByPoint) {
                fired = OriginOnShape(a, b);
            } else {
                fired = a && b && a->hitTestObject(*b);
            }
        }
    } else if (sub == "FAMILY_COMPLETE") {
        objFamily* family = FindItemFamily(Family);
        fired = ActionsMatch() && family && family->IsComplete();
    } else if (sub == "X_VALUE") {
        rt::DisplayObject* clip = FromRoot(XValueMovie);
        // The clip only has to come within 50 units, limits excluded, since a clip that moves in
        // steps may never stand on the exact value. With XValue 300, 251 fires and 250 does not.
        fired = ActionsMatch() && clip && std::abs(clip->x() - XValue) < 50;
    } else if (sub == "HAVE_ACTION") {
        // The action gate is itself the condition here.
        fired = ActionsMatch();
    } else if (timer) {
        // TickTimer lowers the counter by one at a time and stops at zero, so a whole TimerSeconds
        // ends on exactly 0.
        fired = ActionsMatch() && TimerCounter == 0;
    }
    // Finishing here leaves Waiting set, so an event whose condition fails remains armed.
    if (!fired) {
        FinishTask();
        return;
    }

    // Disarmed before anything is launched: one arming gives one firing.
    Waiting = false;
    if (timer) {
        if (mcTimer) mcTimer->setVisible(false);
        if (document().IsLocal) {
            for (const char* b : {"btnTimerAlcanzar", "btnTimerPausar", "btnTimerContinuar"}) SetRootChildVisible(b, false);
            e.TimerTask = nullptr;
        }
        WriteLog("***************TIMER ALCANZADO :" + FlowLabel(*this) + FrameSuffix());
        // A callback takes the place of both the launch and the stopping of tasks; the trigger
        // actions below are added either way.
        if (OnTimerReached.isCallable()) {
            OnTimerReached.call();
        } else {
            WriteLog("*************Se agendo el Delay:" + ToText(FriendToLunch));
            PerformDelay();
            StopTasksOnEvent();
        }
    } else {
        PerformDelay();
        StopTasksOnEvent();
    }
    CheckCode = 5;
    if (!TriggerAction.empty()) AddAction(TriggerAction);
    AddActions(TriggerActions);
}

// With LaunchNow, PerformDelay has already started the flow, and stopping tasks now could end it.
// Otherwise the choice is between all tasks and those of the main flow, and without a main flow
// the narrower choice stops nothing.
void objTask::StopTasksOnEvent() {
    if (LaunchNow) return;
    Engine& e = engine();
    if (!StopOnlyMainFlow) {
        StopAllTasks(true);
    } else if (e.curFlowFriend) {
        StopAllTasks(true, false, e.curFlowFriend);
    }
}

// ---- Arming and disarming ----

void objTask::EnableEventTask() {
    HasEnableAction = false;
    // The pending disable request is read before the actions are cleared, and it wins over the
    // arming. Even then the trigger, disable and enable actions are removed, so a later arming
    // does not meet old ones.
    const bool abort = HasDisableAction;
    if (!TriggerAction.empty()) RemoveAction(TriggerAction);
    RemoveActions(TriggerActions);
    if (!DisableAction.empty()) RemoveAction(DisableAction);
    if (!EnableAction.empty()) RemoveAction(EnableAction);
    if (abort) {
        HasDisableAction = false;
        WriteLog("*************SE ABORTA EL INICIO  DEL TIMER :" + FlowLabel(*this) + FrameSuffix());
        return;
    }
    const bool timer = ToText(Subtype) == "TIMER";
    // Only a paused timer keeps its remaining time. A running one is reset and starts again from
    // TimerSeconds: paused at 12 of 30 it goes on from 12, running at 12 it returns to 30.
    if (timer && TimerState != "P") ResetTimer();
    FinishTask();
    Waiting = true;
    if (timer) {
        if (TimerState == "S") {
            StartTimer();
        } else if (TimerState == "P") {
            ResumeTimer();
        }
    }
}

void objTask::DisableEventTask() {
    Engine& e = engine();
    HasDisableAction = false;
    const bool timer = ToText(Subtype) == "TIMER";
    if (timer && TimerState == "S") return;
    if (timer) StopTimer();
    Waiting = false;
    FinishTask();
    // The event may have fired already and left its flow queued for launch. That launch is
    // withdrawn if the queued flow has the same name; another event's flow stays queued.
    if (!e.FriendToLunch) return;
    objItem* item = FindItem(ExpandVars(ItemName), rt::Value(), this);
    objFriend* flow = item ? item->FindFriend(ToText(ExpandVars(FriendToLunch))) : nullptr;
    if (flow && flow->Name == e.FriendToLunch->Name) e.FriendToLunch = nullptr;
}

// ---- Countdown ----

void objTask::ResetTimer() {
    // TimerState is "S" when stopped, "E" while counting and "P" when paused; TickTimer counts
    // only in "E".
    TimerCounter = TimerSeconds;
    TimerFrameCounter = 0;
    TimerState = "S";
}

void objTask::StartTimer() {
    Engine& e = engine();
    TimerCounter = TimerSeconds;
    TimerFrameCounter = 0;
    if (document().IsLocal) {
        SetRootChildVisible("btnTimerAlcanzar", true);
        SetRootChildVisible("btnTimerPausar", true);
        SetRootChildVisible("btnTimerContinuar", false);
        e.TimerTask = this;
    }
    if (mcTimer) {
        mcTimer->setVisible(true);
        // Draws the full time at once; the next redraw comes only when the counter first drops.
        ShowTimerText(*this);
    }
    TimerState = "E";
}

void objTask::StopTimer() {
    TimerState = "S";
    if (mcTimer) mcTimer->setVisible(false);
    if (document().IsLocal) {
        for (const char* b : {"btnTimerAlcanzar", "btnTimerPausar", "btnTimerContinuar"}) SetRootChildVisible(b, false);
        engine().TimerTask = nullptr;
    }
}

void objTask::PauseTimer() {
    TimerState = "P";
    if (document().IsLocal) {
        SetRootChildVisible("btnTimerPausar", false);
        SetRootChildVisible("btnTimerContinuar", true);
        engine().TimerTask = this;
    }
}

// Both counters are left alone, so the countdown continues in the middle of the second where it
// stopped.
void objTask::ResumeTimer() { TimerState = "E"; }

// Twenty-five calls fill the frame counter and the next one lowers TimerCounter, so a unit lasts
// 26 calls: 3 reaches zero on call 78. The text is redrawn only when the value changes.
void objTask::TickTimer() {
    if (TimerState != "E" || TimerCounter <= 0) return;
    if (TimerFrameCounter < 25) {
        ++TimerFrameCounter;
        return;
    }
    TimerFrameCounter = 0;
    --TimerCounter;
    ShowTimerText(*this);
}

// Rounds to the nearest second and never shows less than zero. 125 gives "02:05"; minutes are not
// carried into hours, so 3725 gives "62:05".
std::string objTask::TimerText() const {
    const long total = std::lround(std::max(0.0, TimerCounter));
    const long minutes = total / 60, seconds = total % 60;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02ld:%02ld", minutes, seconds);
    return buffer;
}

// ---- Pointer listeners of items ----

void objTask::PerformDisableEvents() {
    // A missing item is logged, and the task still finishes so that its flow can go on.
    if (objItem* item = FindItem(ItemName, rt::Value(), this)) {
        item->RemoveItemEvents();
    } else {
        WriteLog("No existe el item:" + ToText(ItemName));
    }
    FinishTask();
}

void objTask::PerformEnableEvents() {
    if (objItem* item = FindItem(ItemName, rt::Value(), this)) item->AddItemEvents();
    FinishTask();
}
