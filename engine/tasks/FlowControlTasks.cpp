// Flow-control tasks: DUMMY, LUNCHER, DELAY, GOTO_FLOW, FREE_FLOW, FINISH_MAIN_FLOW, WAIT_FOR_ACTION and
// FLOW_MESSAGE. They steer flows rather than the scene.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/GameLife.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/PopUps.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"

void objTask::PerformDummy() { FinishTask(); }

void objTask::PerformLuncher() {
    // The task is finished before its children are started by hand.
    FinishTask();
    if (!ParentFlow) return;
    const std::vector<objTask*> tasks = ParentFlow->Tasks;  // a started task may not change the list
    for (objTask* t : tasks) {
        bool child = false;
        // A task is a child when either list names this ID. Both searches feed one flag, so a task
        // named in both lists is started once.
        for (const auto& name : t->ParentNames) child = child || name == ID;
        for (const auto& name : t->FinishParentNames) child = child || name == ID;
        if (child) StartTask(t->ID);
    }
}

// Also the launch step of a fired EVENT task, called from PerformEvent. A missing item or flow is
// only logged: the delay is still set and the task still finishes.
void objTask::PerformDelay() {
    Engine& e = engine();
    const std::string flowLabel = ParentFlow ? ParentFlow->Name : "";
    if (Type == "EVENT") {
        WriteLog("Se alcanzó el check event: " + flowLabel + " de tipo: " + ToText(Subtype));
        WriteLog("Se agendó el delay: " + ToText(FriendToLunch));
        e.LastCheckEventDelayFrame = e.NewVersion;
    }
    const std::string itemName = ToText(ExpandVars(ItemName));
    objItem* item = FindItem(itemName, rt::Value(), this);
    if (!item) {
        WriteLog("FATAL ERROR .....No se encontró el item: " + itemName + "!!!!!!!!!!!!!!!!!!!!!!");
    } else {
        const std::string flowName = ToText(ExpandVars(FriendToLunch));
        objFriend* flow = item->FindFriend(flowName);
        if (!flow) {
            WriteLog("FATAL ERROR .....No se encontró el Flujo: " + flowName + " para el item: " + itemName +
                     "!!!!!!!!!!!!!!!!!!!!!!");
        } else if (!LaunchNow) {
            // The engine has a single slot for the queued flow, so a later delay replaces an
            // earlier one that has not launched yet.
            e.FriendToLunch = flow;
            // The queued flow inherits the target and dragged items of the running one, because
            // that flow may be over by the time the launch comes. Without a target item the queued
            // flow keeps its own values.
            if (e.curFlowFriend && e.curFlowFriend->TargetItem) {
                flow->TargetItem = e.curFlowFriend->TargetItem;
                flow->DragItem = e.curFlowFriend->DragItem;
            }
        } else {
            // An immediate launch skips the slot and starts the flow the same way as the START
            // subtype of PerformFreeFlow.
            InitTasks(flow, rt::Value(), nullptr, true);
        }
    }
    e.curFramesDelay = 0;
    double frames = DelayFrames.isUnset() ? 0 : ToNumber(DelayFrames);
    // Text that is no number converts to NaN, which must not reach the integer cast below. An
    // unset value has already become 0.
    if (std::isnan(frames)) {
        WriteLog("WARNING: la tarea DELAY " + ID + " no tiene un numero de frames valido; se usara 0");
        frames = 0;
    }
    DelayFrames = frames;
    // The main loop counts whole frames; a fractional total waits the frame that completes it.
    e.TotalFramesDelay = static_cast<int>(std::ceil(frames));
    FinishTask();
}

void objTask::PerformGotoFlow() {
    TargetItemName = UpperCase(TargetItemName);
    TargetFlowName = UpperCase(TargetFlowName);
    objItem* item = FindItem(TargetItemName, rt::Value(), this);
    objFriend* target = item ? item->FindFriend(TargetFlowName) : nullptr;
    // The target is looked up first, then this flow ends, and only then does the target start. In
    // the reverse order a jump to the task's own flow would end what it had just started. If the
    // target is missing, the current flow has ended all the same.
    FinishTask();
    FinishFlow(ParentFlow);
    if (!target) return;
    if (StartTaskName.empty()) {
        // An empty start name has no task to start at: the flow starts at its root task.
        WriteLog("GOTO_FLOW " + ID + ": sin StartTaskName, el flujo " + target->Name + " empieza en START");
        InitTasks(target);
    } else {
        InitTasks(target, StartTaskName);
    }
}

void objTask::PerformFreeFlow() {
    objItem* item = FindItem(ItemName, rt::Value(), this);
    if (!item) {
        WriteLog("¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡FATAL ERROR!!!!!!! .... el item : " + ToText(ItemName) + " no está definido");
        // Here an undefined item or flow also removes the engine's listeners, where PerformDelay
        // only logs the problem.
        FinishTask();
        RemoveEngineListeners();
        return;
    }
    const std::string flowName = ToText(FriendToLunch);
    objFriend* flow = item->FindFriend(flowName);
    if (!flow) {
        WriteLog("¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡FATAL ERROR!!!!!!! .... el nombre del flujo : " + flowName + " no está definido");
        WriteLog("¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡¡REVISAR!!!!!!! .... el nombre del flujo : " + flowName + " no está definido");
        FinishTask();
        RemoveEngineListeners();
        return;
    }
    const std::string sub = ToText(Subtype);
    if (sub == "START") {
        InitTasks(flow, rt::Value(), nullptr, true);
    } else if (sub == "END") {
        // Ending a flow that is not running is silently ignored.
        if (IsFreeFlowRunning(flow)) FinishFlow(flow, true);
    }
    FinishTask();
}

void objTask::PerformFinishMainFlow() {
    FinishTask();
    // The main flow is read after FinishTask, since finishing this task can change which flow is
    // current. With none left, only a drag in progress is cancelled.
    if (engine().curFlowFriend) {
        StopAllTasks(true, false, engine().curFlowFriend);
    } else {
        Inventario::CancelDrag();
    }
}

// Only prepares the wait. The action is first looked for in StepWaitForAction, even if it is
// present already.
void objTask::PerformWaitForAction() {
    CurWaitForActionFrames = 0;
    WriteLog(ToText(val));
    State = TASK_STEPPING;
}

void objTask::StepWaitForAction() {
    // The name is expanded on every step, so a variable that changes during the wait changes the
    // action waited for.
    if (HasAction(ToText(ExpandVars(val)))) {
        // Success and timeout finish alike, and the flow cannot tell them apart. With a maximum of
        // 3, steps one to three count up and the fourth gives up.
        FinishTask();
    } else if (CurWaitForActionFrames >= MaxWaitForActionFrames) {
        FinishTask();
    } else {
        ++CurWaitForActionFrames;
    }
}

void objTask::PerformFlowMessage() {
    objItem* owner = nullptr;
    // The item the flow is acting on takes precedence over the item that owns the flow.
    if (ParentFlow) owner = ParentFlow->TargetItem ? ParentFlow->TargetItem : ParentFlow->Item;
    objFriend* flow = owner ? owner->FindFriend(ToText(FlowName)) : nullptr;
    if (flow && ToText(Subtype) == "CHANGE_MESSAGE") {
        const int language = engine().LanguageIndex;
        // Entries count from 1, and a language without its own message falls back to the first:
        // language 3 of a flow with 2 messages changes entry 1.
        const int entry = (language >= 1 && flow->nMessages >= language) ? language : 1;
        flow->Messages.Set(entry, NewMessage);
        RefreshCaption();
    }
    FinishTask();
}
