/*
 * Starts, steps and ends flows, which are groups of tasks run either as the single main flow
 * (curFlowFriend) or as free flows listed beside it. InitTasks resets a flow and performs its
 * first task; ProcessFlows, the per-frame pass, fires event tasks, polls the tasks of the listed
 * flows, starts those whose parents are done and ends a flow after two idle passes. StopAllTasks
 * forces the tasks held open by the engine to end and then goes through FinishFlow, which releases
 * what the flow held. Ending the main flow may start the delayed one at once, so curFlowFriend can
 * already be another flow when these calls return.
 */
#include "engine/core/FlowScheduler.h"

#include <algorithm>
#include <vector>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/GameLife.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/persistence/SavedGame.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/presentation/DialogManager.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/PopUps.h"
#include "engine/tasks/Dispatcher.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/WalkGrid.h"
#include "engine/world/WalkGridTools.h"
#include "engine/world/Walking.h"
#include "platform/Display.h"

namespace {

void Hide(rt::DisplayObject* clip) {
    // Null is accepted so that the result of a lookup by name can be passed straight in.
    if (clip) clip->setVisible(false);
}

void HideChildren(rt::DisplayObject* parent, std::initializer_list<const char*> names) {
    rt::Container* c = parent ? parent->asContainer() : nullptr;
    if (!c) return;
    for (const char* n : names) Hide(c->getChildByName(n));
}

void SetInputBlocks(bool on) {
    // The four flags change together: InitTasks sets them for a main flow with BlockInput, and
    // FinishFlow clears them for a flow with BlockInput.
    Engine& e = engine();
    e.MouseDisabled = on;
    e.MenuSceneBlocked = on;
    e.InventoryBlocked = on;
    e.WalkBlocked = on;
}

bool BlocksInput(const objFriend* flow) { return flow && flow->BlockInput.asBool(); }

std::string ItemIdOf(const objFriend* flow) { return (flow && flow->Item) ? flow->Item->ID : ""; }

}  // namespace

// ---- Start and stop ----

void InitTasks(objFriend* flow, const rt::Value& startTaskName, objItem* targetItem, bool freeFlow) {
    // The refusals come before the flow itself is changed. A free flow skips the test for a
    // running main flow, since it may run beside it, but is still subject to the item restriction.
    Engine& e = engine();
    if (!flow) {
        WriteLog("Se intentó invocar a InitTasks con Friend=undefined");
        return;
    }
    if (!freeFlow && e.curFlowFriend) {
        WriteLog("Hay un main flow en curso, salimos y dejamos que se cumplan las tareas del flow actual: " +
                 e.curFlowFriend->Name);
        return;
    }
    if (objTask* restriction = e.ItemRestrictionTask) {
        objItem* restrictionItem = FindItem(restriction->ItemName, rt::Value(), restriction);
        const std::string owner = ItemIdOf(flow);
        // Under a restriction a flow starts only if its item is on the exemption list or is the
        // restriction's own item. Otherwise the restriction's alternative flow is tried in its
        // place.
        if (!IsItemAllowed(owner) && !(restrictionItem && restrictionItem->ID == owner)) {
            WriteLog("Se lanza el flujo alternativo de Restricción porque el item: " + owner + " está restringido");
            objFriend* alternative =
                restrictionItem ? restrictionItem->FindFriend(ToText(restriction->FriendToLunch)) : nullptr;
            if (alternative) {
                // The alternative passes through the same checks, so its own item must also be
                // exempt or be the restriction's item.
                InitTasks(alternative);
            } else {
                WriteLog("WARNING: la restriccion no tiene flujo alternativo; no se inicia ningun flujo");
            }
            return;
        }
    }
    // Matched by name: starting a flow of that name uses up the delayed request, which would
    // otherwise start it again later. LaunchDelayedFlow relies on this line to clear the request
    // it serves.
    if (e.FriendToLunch && e.FriendToLunch->Name == flow->Name) e.FriendToLunch = nullptr;

    const std::string over = targetItem ? " sobre :" + targetItem->ID : "";
    if (freeFlow) {
        WriteLog("==========================Se inicia el Flujo Libre: " + flow->Name + over);
    } else {
        WriteLog("%%%%%%%%%%%%%%%%%%%%%%%%%%Se inicia el flujo: " + flow->Name + over);
    }
    // FinishFlow reads this flag to decide whether to leave the free list or the main slot.
    flow->FreeFlow = freeFlow;
    if (monitor().ShowHelpers && e.curScene && e.curScene->Movie) e.curScene->Movie->graphics().clear();
    if (!freeFlow) {
        e.MouseBlocked = true;
        if (BlocksInput(flow)) SetInputBlocks(true);
    }
    flow->FinishedTasks = 0;
    // Flow objects are reused, so results of an earlier run must go: a task still marked finished
    // would let its children start at once. A StartFrame of -1 also keeps WatchdogStops away from
    // the task.
    for (objTask* t : flow->Tasks) {
        t->State = TASK_READY;
        t->StartFrame = -1;
    }
    flow->LastWalkTask = false;

    auto enlist = [&] {
        if (freeFlow) {
            AddFreeFlow(flow);
        } else {
            e.curFlowFriend = flow;
        }
        // State 1 means running. StartReadyTasks performs no task of a flow in another state, and
        // FinishFlow sets it back to 0.
        flow->State = 1;
    };
    if (startTaskName.isUnset()) {
        flow->PassedFrames = 0;
        enlist();
        // FirstInvTask is chosen only when the target item is in the inventory and the flow's own
        // item is absent or has a Tipo other than "D". In the other cases the flow begins at
        // FirstTask.
        const bool useStart = !flow->TargetItem || !flow->TargetItem->InInventory ||
                              (flow->Item && flow->Item->Tipo == "D");
        if (useStart) {
            if (!flow->FirstTask) {
                WriteLog("CRITICAL ERROR!!!!!! NO SE HA DEFINIDO NINGUNA TAREA <START> PARA EL FLUJO: " + flow->Name);
                // The flow is already listed here, so it is taken out through StopAllTasks, which
                // also gives back the main slot and the input flags.
                StopAllTasks(true, false, flow);
                return;
            }
            flow->FirstTask->PerformTask();
        } else if (flow->FirstInvTask) {
            flow->FirstInvTask->PerformTask();
        }
    } else {
        // Listed before its first task runs, as without a name: a GOTO_FLOW in that task ends this flow
        // and the flow it starts stays the running one.
        enlist();
        const std::string name = ToText(startTaskName);
        if (objTask* first = flow->FindTask(name)) {
            first->PerformTask();
        } else {
            WriteLog("WARNING: el flujo " + flow->Name + " no tiene la tarea de inicio: " + name);
        }
    }
    // The first task can end the flow before PerformTask returns, which leaves the main slot empty
    // at this point.
    if (!freeFlow && !e.curFlowFriend) {
        WriteLog("El flujo se cancelo ni bien se inicio, pudo ser por un punto no caminable");
        Inventario::HideTargetCaptions();
    }
    // The idle count begins at 0 even if FinishFlow left it at 2 in an earlier run, so
    // ProcessFlows grants two idle passes before ending the flow.
    flow->conFinalizado = 0;
}

void LaunchDelayedFlow() {
    Engine& e = engine();
    // With a TotalFramesDelay of 30, calls return while curFramesDelay is 0 to 29 and the flow
    // starts once it reaches 30. FriendToLunch is not cleared here but in InitTasks.
    if (!e.FriendToLunch || e.curFramesDelay < e.TotalFramesDelay) return;
    e.curFramesDelay = 0;
    InitTasks(e.FriendToLunch);
}

void FinishFlow(objFriend* flow, bool stopTasks) {
    Engine& e = engine();
    // Null stands for the main flow; if none is running the call does nothing.
    if (!flow) flow = e.curFlowFriend;
    if (!flow) return;
    if (stopTasks) {
        // StopAllTasks ends by finishing this flow; running the steps below again would clear the main flow
        // after a delayed flow may already have started.
        StopAllTasks(true, false, flow);
        return;
    }
    const bool free = flow->FreeFlow;
    if (free) {
        WriteLog("==========================Termino el Flujo Libre: " + flow->Name);
    } else {
        WriteLog("%%%%%%%%%%%%%%%%%%%%%%%%%%Termino el flujo: " + flow->Name);
        if (document().IsLocal) WarnAnimatingClips();
    }
    SaveLogFile();
    if (!free && monitor().ShowHelpers && monitor().ShowMapAtFlowEnd) ShowWalkGrid();
    // Panels are matched by their owning flow, so one opened by another flow stays up. Main and
    // free flows have separate panel slots, and the second argument of HidePopUp follows that
    // split.
    if (!free && e.PanelTask && e.PanelTask->ParentFlow == flow) {
        WriteLog("1.El panel actual pertenece al flujo que se termina");
        HidePopUp("PANEL");
    } else if (free && e.PanelTaskFreeFlow && e.PanelTaskFreeFlow->ParentFlow == flow) {
        WriteLog("2.El panel actual pertenece al flujo que se termina");
        HidePopUp("PANEL", true);
    }
    Inventario::ItemRolled = nullptr;
    flow->LastWalkTask = false;
    if (BlocksInput(flow)) SetInputBlocks(false);
    // These must be set before LaunchDelayedFlow below. The delayed flow may be this same object,
    // and a later write would undo the State 1 of its new run.
    flow->State = 0;
    flow->conFinalizado = 2;
    if (free) {
        RemoveFreeFlow(flow);
    } else if (flow == e.curFlowFriend) {
        // The slot has to be empty first, because InitTasks refuses a main flow while one is set.
        // The mouse is also released before the launch, as the new flow blocks it again for
        // itself.
        e.curFlowFriend = nullptr;
        e.MouseBlocked = false;
        LaunchDelayedFlow();
    }
    RefreshCaption();
}

void FinishAllFlows() {
    Engine& e = engine();
    // A copy is walked because FinishFlow removes entries from FreeFlows and may start a delayed
    // flow. A flow started that way that is not in the copy keeps running.
    std::vector<objFriend*> flows;
    if (e.curFlowFriend) flows.push_back(e.curFlowFriend);
    for (objFriend* f : e.FreeFlows) flows.push_back(f);
    for (objFriend* f : flows) FinishFlow(f);
}

void StopAllTasks(bool, bool, objFriend* flow, bool, bool keepWalking) {
    Engine& e = engine();
    if (flow) {
        WriteLog("**********Detenemos el flujo: " + flow->Name + " con (StopAllTasks)!!!");
    } else {
        WriteLog("**********Detenemos todos los flujos con (StopAllTasks)!!!");
    }
    // A task belongs to the stopped flow by identity: many flows share a name.
    auto ofFlow = [flow](const objTask* t) { return t && (!flow || t->ParentFlow == flow); };

    // A change stopped in mid-fade may leave both scenes partly transparent. The old scene is
    // stored and hidden, and the current one is made visible at full opacity.
    if (ofFlow(e.SceneChangeTask)) {
        e.SceneChangeTask->FinishTask();
        WriteLog("Se agrego este parche para que las escenas no quedaran con alpha menor a 100");
        if (e.PrevScene) {
            e.PrevScene->StoreView();
            if (e.PrevScene->Movie) e.PrevScene->Movie->setVisible(false);
        }
        if (e.curScene && e.curScene->Movie) {
            e.curScene->Movie->setVisible(true);
            e.curScene->Movie->setAlpha(1);
        }
    }
    if (ofFlow(e.ScreenTask)) e.ScreenTask->FinishTask();  // forced, whatever StopWithAllTasks says
    if (ofFlow(e.PanelTask)) {
        objTask* panel = e.PanelTask;
        panel->FinishTask();
        // The slot is emptied so that FinishFlow, called at the end, does not find the panel again
        // and hide it a second time.
        e.PanelTask = nullptr;
        WriteLog("HidePopUp desde STOPALLTASKS");
        HidePopUp("PANEL");
    }
    if (ofFlow(e.PanelTaskFreeFlow)) {
        objTask* panel = e.PanelTaskFreeFlow;
        panel->FinishTask();
        e.PanelTaskFreeFlow = nullptr;
        WriteLog("HidePopUp desde STOPALLTASKS");
        HidePopUp("PANEL", true);
    }
    if (ofFlow(e.DialogTask)) CancelDialogOfManager();
    // This test does not depend on the flow: walking is stopped whichever flow ends, unless the
    // caller asks to keep it.
    if (!keepWalking && e.nWalkingMovieCharacters > 0) StopWalking(false);
    if (ofFlow(e.MenuSceneTask)) e.MenuSceneTask->FinishTask();
    if (ofFlow(e.MenuInvTask)) e.MenuInvTask->FinishTask();
    // Stopping a free flow leaves a drag in progress alone; stopping the main flow or all flows
    // cancels it.
    if (!flow || flow == e.curFlowFriend) Inventario::CancelDrag();
    if (flow) {
        FinishFlow(flow);
    } else {
        FinishAllFlows();
    }
}

// ---- Free flows (by identity) ----

void AddFreeFlow(objFriend* flow) {
    Engine& e = engine();
    // A free flow started again while listed restarts in place: listing it twice would process it twice
    // per frame and leave an entry behind after its end.
    if (IsFreeFlowRunning(flow)) return;
    e.FreeFlows.Add(flow);
    // nFreeFlows repeats the list's count, so each change of the list has to refresh it, as
    // RemoveFreeFlow does too.
    e.nFreeFlows = e.FreeFlows.Count();
}

bool IsFreeFlowRunning(const objFriend* flow) {
    for (objFriend* f : engine().FreeFlows) {
        if (f == flow) return true;
    }
    return false;
}

void RemoveFreeFlow(const objFriend* flow) {
    Engine& e = engine();
    // Positions run from 1 to Count(). Stopping at the first match is enough, because AddFreeFlow
    // refuses a flow that is already listed.
    for (int i = 1; i <= e.FreeFlows.Count(); ++i) {
        if (e.FreeFlows[i] == flow) {
            e.FreeFlows.RemoveAt(i);
            break;
        }
    }
    e.nFreeFlows = e.FreeFlows.Count();
}

// ---- Exemption list ----

bool AllowedItemExists(const std::string& id) {
    // Looks for the entry itself and gives '%' no special meaning: "KEY1" is not found when the
    // list holds only "KEY%". IsItemAllowed is the test that honours the wildcard.
    const std::string upper = UpperCase(id);
    for (const std::string& entry : engine().AllowedItems) {
        if (entry == upper) return true;
    }
    return false;
}

void AddAllowedItem(const std::string& id) {
    if (AllowedItemExists(id)) return;
    Engine& e = engine();
    // Entries are stored in upper case, which lets the lookups convert just the id they are given.
    e.AllowedItems.Add(UpperCase(id));
    e.nRestrictionExceptions = e.AllowedItems.Count();
}

void RemoveAllowedItem(const std::string& id) {
    Engine& e = engine();
    const std::string upper = UpperCase(id);
    for (int i = 1; i <= e.AllowedItems.Count(); ++i) {
        // The entry is blanked in place, so positions and nRestrictionExceptions stay valid. Only
        // the exact text matches: removing "KEY1" leaves "KEY%" in force.
        if (e.AllowedItems[i] == upper) e.AllowedItems.Set(i, "");
    }
}

bool IsItemAllowed(const std::string& id) {
    const std::string upper = UpperCase(id);
    for (const std::string& entry : engine().AllowedItems) {
        // The text before '%' is a prefix and anything after it is ignored. For "KEY%" mark is 3,
        // so "key_red" is allowed and "ke" is not; a lone "%" allows every id.
        const size_t mark = entry.find('%');
        if (mark == std::string::npos) {
            if (entry == upper) return true;
        } else if (upper.size() >= mark && upper.compare(0, mark, entry, 0, mark) == 0) {
            return true;
        }
    }
    return false;
}

// ---- Interface hiding ----

void HideMenuInv() { Hide(RootChild("mcMenuInv")); }

void HideMenuScene() { Hide(RootChild("mcMenuScene")); }

void HideDialogOptions() {
    HideChildren(engine().DialogWindow.get(), {"mcArrowUp", "mcArrowDown", "mcOption1", "mcOption2", "mcOption3"});
}

void HideMovieScreen() {
    Engine& e = engine();
    // The screen and its backdrop go together, and only if the screen's task asked for it with
    // HideAtEnd; otherwise both stay as they are.
    if (!e.curMovieScreen || !e.ScreenTask || !e.ScreenTask->HideAtEnd) return;
    e.curMovieScreen->setVisible(false);
    Hide(RootChild("mcFondo"));
}

// ---- Per-frame pass ----

namespace {

// Percent of opacity moved per frame. The default of 10 empties a full scene in 10 frames,
// ULTRA_SLOW takes 100, and FAST takes 7, the last step being clamped.
int FadeStepPercent(const std::string& speed) {
    if (speed == "SLOW") return 5;
    if (speed == "SUPER_SLOW") return 2;
    if (speed == "FAST") return 15;
    if (speed == "SUPER_FAST") return 25;
    if (speed == "ULTRA_SLOW") return 1;
    return 10;  // none, "NORMAL" and words outside the six
}

// Opacity in whole percent, so that a fade lands exactly on 0 and 100.
int Percent(const rt::DisplayObject& clip) { return static_cast<int>(RoundHalfUp(clip.alpha() * 100)); }

// Makes one cross-fade step per call while the old scene still has opacity; the call after that
// hides it and finishes the task. At step 10, from 100 and 0, ten calls fade and the eleventh
// finishes. If either scene has no clip, the first call finishes.
void StepSceneFade(objTask& task) {
    Engine& e = engine();
    rt::Clip* prev = (e.PrevScene && e.PrevScene->Movie) ? e.PrevScene->Movie.get() : nullptr;
    rt::Clip* cur = (e.curScene && e.curScene->Movie) ? e.curScene->Movie.get() : nullptr;
    if (prev && cur && Percent(*prev) > 0) {
        const int step = FadeStepPercent(task.FadeSpeed);
        prev->setAlpha(std::max(0, Percent(*prev) - step) / 100.0);
        const int rising = std::min(100, Percent(*cur) + step);
        cur->setAlpha(rising / 100.0);
        // The new scene can arrive before the old one is gone: starting at 50 with step 10 it is
        // full after five calls, while the old one is at 50. Zeroing the old one sends the next
        // call to the finishing part.
        if (rising >= 100) {
            cur->setAlpha(1);
            cur->setVisible(true);
            prev->setAlpha(0);
        }
        return;
    }
    if (e.PrevScene) e.PrevScene->StoreView();
    if (prev) {
        prev->setVisible(false);
        prev->setAlpha(0);
    }
    if (cur) {
        cur->setVisible(true);
        cur->setAlpha(1);
    }
    task.FinishTask();
}

void ReblockItemBase(objTask& task) {
    Engine& e = engine();
    objItem* item = task.ItemName.isUnset() ? nullptr : FindItem(task.ItemName, rt::Value(), &task);
    if (item && item->mc) {
        const objItem* player = e.curScene ? e.curScene->CurCharacterItem : nullptr;
        const bool walking = item->MovieCharacter && item->MovieCharacter->swWalking;
        // Only an item standing still in view takes up ground again. The player, always-walkable
        // items and characters still walking must not block the grid.
        if (item->mc->visible() && item != player && !item->AlwaysWalkable && !walking) {
            BlockItemBase(item->Scene, item, true);
        }
    }
    if (monitor().ShowHelpers && !monitor().ShowMapAtFlowEnd) ShowWalkGrid();
}

// The development watchdog's stop of a failed game; false when the pass goes on.
bool WatchdogStops(objFriend& flow, objTask& task) {
    Engine& e = engine();
    // Runs only in local mode. The -1 set by InitTasks exempts tasks that have not been given a
    // start frame, and EVENT tasks are exempt by type.
    if (!document().IsLocal || task.StartFrame <= 0 || task.State == TASK_FINISHED || task.Type == "EVENT") {
        return false;
    }
    const std::string sub = ToText(task.Subtype);
    // A mouse walk with a start frame that is ready again while no character walks is treated as a
    // failed game. Returning true makes ProcessFlows leave the whole pass.
    if (task.Type == "WALK" && sub == "MOUSE" && task.State == TASK_READY && e.nWalkingMovieCharacters == 0) {
        RemoveEngineListeners();
        Inventario::SetVisible(false);
        StopAllSounds();
        e.GameOver = true;
        WriteLog("Falló el zuvoz en la escena: " + (e.curScene ? e.curScene->Name : "") + std::string(48, '!'));
        SaveLogFile();
        if (rt::DisplayObject* notice = RootChild("mcMensajeFallaWalkTask")) notice->setVisible(true);
        return true;
    }
    // The limit is strict: a task started at frame 100 is still tolerated at 500, and its flow is
    // ended at 501.
    if ((task.Type == "ITEM" || task.Type == "MOVIE") && e.NewVersion - task.StartFrame > 400) {
        WriteLog("********************");
        WriteLog("*******La Tarea: " + task.ID + " no terminó se aborta el flujo");
        FinishFlow(&flow);
        // Clearing the start frame keeps this task from ending the flow again on a later poll.
        task.StartFrame = -1;
    }
    return false;
}

// Polls one task; false when the pass must end here.
bool PollTask(objFriend& flow, objTask& t) {
    // The blocks below read State afresh from top to bottom, so one poll can carry a task through
    // more than one step. Reordering them changes the number of frames a task takes.
    const std::string sub = ToText(t.Subtype);
    if (t.Type == "SOUND" && sub == "ASYNC" && t.State == TASK_RUNNING) CheckSoundStallOf(t);
    if (WatchdogStops(flow, t)) return false;
    if (t.State == TASK_STEPPING) t.ProcessFrame();
    if (t.Type == "ITEM" && (sub == "GOTOANDPLAY" || sub == "GOTOANDPLAYMC") && t.State == TASK_RUNNING) {
        t.ProcessFrame();
    }
    if (t.State == TASK_WAIT_AT_END) {
        // With WaitFramesAtEnd at 3 and the counter at 0, three polls count up and the fourth
        // finishes the task.
        if (t.curWaitFramesAtEnd >= t.WaitFramesAtEnd) {
            t.curWaitFramesAtEnd = 0;
            t.FinishTask();
        } else {
            ++t.curWaitFramesAtEnd;
        }
    }
    if (t.Type == "SCENE" && t.State == TASK_RUNNING) {
        if (t.WithFade && engine().FadeScenes) {
            StepSceneFade(t);
        } else {
            t.FinishTask();
        }
    }
    // Blocking the ground takes two polls: one moves the task to TASK_REBLOCK, the next blocks it
    // and then waits or finishes. WaitTerrainUntilFinish chooses the trigger, which is either the
    // running state or the state reached after the animation.
    if (t.pRefreshTerrain && t.State != TASK_READY) {
        if (t.State == TASK_REBLOCK) {
            ReblockItemBase(t);
            if (t.WaitFramesAtEnd > 0) {
                t.curWaitFramesAtEnd = 0;
                t.State = TASK_WAIT_AT_END;
            } else {
                t.State = TASK_FINISHED;
            }
        } else if (t.State == TASK_RUNNING && !t.WaitTerrainUntilFinish) {
            t.State = TASK_REBLOCK;
        } else if (t.State == TASK_REBLOCK_AFTER_ANIMATION && t.WaitTerrainUntilFinish) {
            t.State = TASK_REBLOCK;
        }
    }
    return true;
}

bool MayStart(const objTask& t) {
    // Finish parents are alternatives, while ordinary parents must all be done. One finished
    // finish parent is enough, even if ordinary parents are still running.
    bool finishParentDone = false;
    for (int i = 0; i < t.nFinishParents && !finishParentDone; ++i) {
        const objTask* fp = i < static_cast<int>(t.FinishParents.size()) ? t.FinishParents[i] : nullptr;
        if (!fp) {
            const std::string name = i < static_cast<int>(t.FinishParentNames.size()) ? t.FinishParentNames[i] : "";
            // An undefined finish parent is logged and passed over, whereas an undefined ordinary
            // parent below holds the task back.
            WriteLog("La tarea:" + t.ID + " tiene declarado un Finish Parent que no ha sido definido: " + name);
        } else if (fp->State == TASK_FINISHED) {
            finishParentDone = true;
        }
    }
    if (finishParentDone) return true;
    // Without this test the loop below would run zero times and report a task without parents as
    // ready, starting it on the first pass.
    if (t.nParents == 0) return false;
    for (int i = 0; i < t.nParents; ++i) {
        const objTask* p = i < static_cast<int>(t.Parents.size()) ? t.Parents[i] : nullptr;
        if (!p || p->State != TASK_FINISHED) return false;
    }
    return true;
}

void StartReadyTasks(objFriend& flow) {
    for (size_t i = 0; i < flow.Tasks.size(); ++i) {
        objTask* t = flow.Tasks[i];
        // State is read as the loop goes, so a task that finishes on being performed can release a
        // later one in the same pass; an earlier one waits for the next frame.
        if (t->State != TASK_READY || t->IsStartTask) continue;
        // A task with another start mode is considered only if it has finish parents.
        if (t->StartMode != "NORMAL" && t->nFinishParents == 0) continue;
        if (!MayStart(*t)) continue;
        // A task performed earlier in this loop may have ended the flow, so the state is checked
        // before each start.
        if (flow.State == 1) {
            t->PerformTask();
        } else {
            WriteLog("Se iba a lanzar la Tarea " + t->ID + " pero el flujo:" + flow.Name + " no está activo");
        }
    }
}

}  // namespace

void ProcessFlows() {
    Engine& e = engine();
    if (e.curScene) e.curScene->ProcessVoices();
    // Recomputed on each pass: it becomes true again only if a timer event is allowed to fire
    // below.
    e.TimerRunning = false;

    // Event tasks are held back while a delayed flow is pending.
    if (!e.FriendToLunch) {
        for (int s = 1; s <= e.nEventScenes; ++s) {
            objScene* scene = e.EventScenes[s];
            if (!scene) continue;
            for (int k = 1; k <= scene->nEventTasks; ++k) {
                objTask* task = scene->EventTasks[k];
                if (!task) continue;
                // Outside its own scene such a task is skipped entirely, including its enable and
                // disable actions. Scenes are compared by name.
                if (task->OnlyInParentScene && task->ParentScene &&
                    (!e.curScene || task->ParentScene->Name != e.curScene->Name)) {
                    continue;
                }
                if (task->HasEnableAction) {
                    EnableEventTaskOf(*task);
                } else if (task->HasDisableAction) {
                    DisableEventTaskOf(*task);
                }
                if (!task->Waiting) continue;
                const bool timer = ToText(task->Subtype) == "TIMER";
                // Only a main flow counts as busy; free flows do not hold back an idle-only event.
                // A busy main flow is tolerated when the task lists allowed flows and
                // IsAllowedFlowOf agrees.
                const bool mayFire = !task->OnlyWhenIdle || !e.curFlowFriend ||
                                     (!task->AllowedFlows.empty() && IsAllowedFlowOf(*task));
                if (mayFire) {
                    // Set back to ready so that an event that has fired before can be performed
                    // again.
                    task->State = TASK_READY;
                    if (timer) e.TimerRunning = true;
                    task->PerformTask();
                    if (task->CheckCode == 5) {
                        // This code ends the pass before flows are polled. It is cleared first so
                        // that the next frame does not stop on the old value.
                        task->CheckCode = 0;
                        return;
                    }
                } else if (timer) {
                    task->PerformTask(true);
                }
            }
        }
    }

    // FinishFlow tries the launch when a main flow ends. This call serves requests made while none
    // is running and those whose delay was not over then.
    if (!e.curFlowFriend) LaunchDelayedFlow();

    // The flows of this pass, fixed before it starts (kept between frames so the pass allocates nothing).
    static std::vector<objFriend*> flows;
    // The vector is shared by all calls, so a task must not call ProcessFlows itself: the inner
    // call would refill the list that the outer loop is walking.
    flows.clear();
    if (e.curFlowFriend) flows.push_back(e.curFlowFriend);
    for (objFriend* f : e.FreeFlows) flows.push_back(f);

    for (objFriend* flow : flows) {
        ++flow->PassedFrames;
        for (size_t i = 0; i < flow->Tasks.size(); ++i) {
            if (!PollTask(*flow, *flow->Tasks[i])) return;
        }
        // Starting comes after polling, so a task that finishes in this frame's poll releases its
        // children without losing a frame.
        StartReadyTasks(*flow);
        // A flow ended during this pass has been finished already.
        if (flow->State != 1) continue;
        // Two idle passes in a row end the flow: the first raises conFinalizado from 0 to 1, the
        // second to 2. A pass with an active task sets the count back to 0.
        const bool active = std::any_of(flow->Tasks.begin(), flow->Tasks.end(),
                                        [](const objTask* t) { return IsActiveTaskState(t->State); });
        if (active) {
            flow->conFinalizado = 0;
        } else if (++flow->conFinalizado >= 2) {
            FinishFlow(flow);
            Inventario::ShowBoxCaption();
        }
    }
}
