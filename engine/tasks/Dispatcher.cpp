// The task life cycle: PerformTask hands a task to the performer of its type, ProcessFrame steps the
// tasks that run every frame, FinishTask does the type's clean-up and moves the task to its final state
// (possibly through a frame wait and a re-block of the walk grid).
#include "engine/tasks/Dispatcher.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/PauseControl.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHelpers.h"
#include "engine/presentation/DialogWindow.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/PopUps.h"
#include "engine/world/Characters.h"
#include "engine/world/Conditions.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "platform/Display.h"
#include "platform/Stage.h"

namespace {

using Performer = TaskPerformer;

// The 56 task types and their performers, one line per type. EVENT's is called by name. A type whose
// performer is null (a test may put one there) is logged as not supported and finished, so that its flow
// goes on.
std::unordered_map<std::string, Performer>& PerformerTable() {
    // Built on first use. The table can be changed because ReplaceTaskPerformer swaps entries in
    // it. Types may share a performer, as DISABLE_EVENTS and DISABLE_ITEM_EVENTS do.
    static std::unordered_map<std::string, Performer> table = {
        {"WALK", &objTask::PerformWalk},
        {"TALK", &objTask::PerformTalk},
        {"SCREEN", &objTask::PerformScreen},
        {"PANEL", &objTask::PerformPanel},
        {"MOVE", &objTask::PerformMove},
        {"INVENTORY", &objTask::PerformInventory},
        {"ACTION", &objTask::PerformAction},
        {"MOVIE", &objTask::PerformMovie},
        {"ITEM", &objTask::PerformMovieItem},
        {"FLOW_MESSAGE", &objTask::PerformFlowMessage},
        {"DUMMY", &objTask::PerformDummy},
        {"SCENE", &objTask::PerformScene},
        {"MENUSCENE", &objTask::PerformMenuScene},
        {"MENUINV", &objTask::PerformMenuInv},
        {"SOUND", &objTask::PerformSound},
        {"DELAY", &objTask::PerformDelay},
        {"DECIDE", &objTask::PerformDecide},
        {"EXPRESION", &objTask::PerformExpresion},
        {"ENABLE", &objTask::PerformEnable},
        {"ORIENT", &objTask::PerformOrient},
        {"FINISH_GAME", &objTask::PerformFinishGame},
        {"GOTO_FLOW", &objTask::PerformGotoFlow},
        {"EVENT", nullptr},                // PerformEvent (receives TickOnly; called by name below)
        {"START_DRAG", &objTask::PerformStartDrag},
        {"WATCH", &objTask::PerformWatch},
        {"SORT_RULE", &objTask::PerformSortRule},
        {"FUNCTION", &objTask::PerformFunction},
        {"CHECKTASK_ENABLE", &objTask::EnableEventTask},
        {"ALIGN", &objTask::PerformAlign},
        {"XFILESTEXT", &objTask::PerformXFilesText},
        {"FREEZE", &objTask::PerformFreeze},
        {"ITEM_RESTRICTION", &objTask::PerformItemRestriction},
        {"ZOOM", &objTask::PerformZoom},
        {"CHARACTER", &objTask::PerformCharacter},
        {"DISABLE_EVENTS", &objTask::PerformDisableEvents},
        {"DISABLE_ITEM_EVENTS", &objTask::PerformDisableEvents},
        {"ENABLE_ITEM_EVENTS", &objTask::PerformEnableEvents},
        {"CHARACTER_POSITION", &objTask::PerformCharacterPosition},
        {"PROXIMITY", &objTask::PerformProximity},
        {"VISIBILITY", &objTask::PerformVisibility},
        {"VARIABLE", &objTask::PerformVariable},
        {"POOL", &objTask::PerformPool},
        {"SCORE_TIMER", &objTask::PerformScoreTimer},
        {"TEST_MODE", &objTask::PerformTestMode},
        {"FREE_FLOW", &objTask::PerformFreeFlow},
        {"FINISH_MAIN_FLOW", &objTask::PerformFinishMainFlow},
        {"DATA", &objTask::PerformData},
        {"MASK", &objTask::PerformMask},
        {"SHOW_AD", &objTask::PerformShowAd},
        {"REQUEST_AD", &objTask::PerformRequestAd},
        {"FACEBOOK_SHARE", &objTask::PerformFacebookShare},
        {"MAP", &objTask::PerformMap},
        {"LUNCHER", &objTask::PerformLuncher},
        {"DISFRAZ", &objTask::PerformDisfraz},
        {"WAIT_FOR_ACTION", &objTask::PerformWaitForAction},
        {"LINK_YOUTUBE", &objTask::PerformLinkYoutube},
    };
    return table;
}

// Read-only access for the lookups; ReplaceTaskPerformer is the one function that goes to the
// changeable table.
const std::unordered_map<std::string, Performer>& Performers() { return PerformerTable(); }

// Entries into the event and sound families that the scheduler uses.
const Performer kEnableEventTask = &objTask::EnableEventTask;
const Performer kDisableEventTask = &objTask::DisableEventTask;
const Performer kCheckSoundStall = &objTask::CheckSoundStall;
// Per-frame steps by type (and subtype where the step depends on it).
const Performer kStepScreen = &objTask::StepScreen;
const Performer kStepMove = &objTask::StepMove;
const Performer kStepXFilesText = &objTask::StepXFilesText;
const Performer kStepAlpha = &objTask::StepAlpha;
const Performer kStepGotoAndPlay = &objTask::StepGotoAndPlay;
const Performer kStepResize = &objTask::StepResize;
const Performer kStepZoom = &objTask::StepZoom;

void Call(objTask& task, Performer p) {
    // A null performer is passed over silently, and the task keeps the state it had.
    if (p) (task.*p)();
}

// Withdraws the permission of the exit-frame handler while a task finishes; puts it back on every way out.
class ExitFrameWithdrawal {
public:
    // The old value is saved instead of assumed to be true: when one withdrawal lies inside
    // another, the inner one puts back false and only the outer one restores the permission.
    ExitFrameWithdrawal() : saved_(engine().CanProcessExitFrame) { engine().CanProcessExitFrame = false; }
    ~ExitFrameWithdrawal() { engine().CanProcessExitFrame = saved_; }
    // Not copyable, since the destructor of a copy would write the saved flag back a second time,
    // at a moment of its own.
    ExitFrameWithdrawal(const ExitFrameWithdrawal&) = delete;
    ExitFrameWithdrawal& operator=(const ExitFrameWithdrawal&) = delete;

private:
    bool saved_;
};

// The item a task's Item field names: the item itself, or an ID / alias text.
objItem* ItemOf(const rt::Value& v, objTask* task) {
    // A field that holds the item itself needs no lookup. Unset or empty fields give null, which
    // is the normal case for tasks without an item, so FinishTask has to test the result before
    // using it.
    if (objItem* item = v.asObject<objItem>()) return item;
    if (v.isText() && !v.asText().empty()) return FindItem(v, rt::Value(), task);
    return nullptr;
}

void StopAndMarkIdle(rt::DisplayObject* clip) {
    if (!clip) return;
    // A display object that is not a clip has no timeline to stop but is still marked as not
    // playing.
    if (rt::Clip* c = clip->asClip()) c->stop();
    clip->props().set("IsPlaying", false);
}

// The end of a walk: characters that walked to each other face each other, and a walker that is not the
// scene's player character blocks its base again.
void FinishWalk(objTask& t, objItem* walker) {
    Engine& e = engine();
    const std::string action = walker ? walker->FaceToFaceAction : "";
    // The walker's last action decides both sides. After WALK_CHARACTER_RIGHT the walker is stood
    // LEFT and the target is turned RIGHT; after WALK_CHARACTER_LEFT it is the other way round.
    // With no walker the action is empty and nobody is turned.
    const bool right = action == "WALK_CHARACTER_RIGHT";
    if (ToText(t.Subtype) == "CHARACTER" && t.FaceToFace && (right || action == "WALK_CHARACTER_LEFT")) {
        if (e.curScene) e.curScene->StandCharacter(right ? "LEFT" : "RIGHT", walker, true);
        rt::DisplayObject* targetClip = t.TargetCharMovie.get();
        objItem* target = OwnerOf(targetClip);
        // With TurnTarget the target is stood through the scene of the task's character. Without
        // it the target's clip is only mirrored.
        if (t.TurnTarget) {
            objScene* scene = t.ItemCharacter ? t.ItemCharacter->Scene : nullptr;
            if (target && scene) scene->StandCharacter(right ? "RIGHT" : "LEFT", target, true);
        } else if (targetClip) {
            const std::string side = (target && target->MovieCharacter) ? target->MovieCharacter->LateralSide : "";
            // Takes the size without its sign, so that the sign alone sets the facing. After
            // WALK_CHARACTER_RIGHT, a target at scale -0.8 becomes 0.8 if its LateralSide is
            // "RIGHT" and stays at -0.8 otherwise, also when it has no known side.
            const double size = std::abs(targetClip->scaleX());
            targetClip->setScaleX(side == (right ? "RIGHT" : "LEFT") ? size : -size);
        }
    }
    objItem* player = e.curScene ? OwnerOf(e.curScene->Personaje.get()) : nullptr;
    // Without a player item in the current scene there is nothing to compare the walker with, and
    // its base is left as it is. The block goes into the walker's own scene, which need not be the
    // current one.
    if (walker && player && player != walker) BlockItemBase(walker->Scene, walker, true);
}

std::string EndLine(const objTask& task) {
    return (task.InFreeFlow() ? "######Finaliza la Tarea : " : "---Finaliza la Tarea : ") + task.ID;
}

}  // namespace

// Ready and finished tasks are outside this set, and so is TASK_REBLOCK_AFTER_ANIMATION, which
// FinishTask can set. PerformTask uses the test to decide whether an earlier dialogue still has to
// be finished.
bool IsActiveTaskState(int state) {
    return state == TASK_RUNNING || state == TASK_REBLOCK || state == TASK_WAIT_AT_END || state == TASK_STEPPING;
}

// Known means listed in the table, even with a null performer; IsSupportedTaskType tells whether
// the type can also run.
bool IsKnownTaskType(const std::string& type) { return Performers().count(type) > 0; }

bool IsSupportedTaskType(const std::string& type) {
    auto it = Performers().find(type);
    if (it == Performers().end()) return false;
    // EVENT has a null entry yet runs through PerformEvent, so it must be answered before the
    // pointer is looked at.
    if (type == "EVENT") return true;
    return it->second != nullptr;
}

// Returns the previous performer so that the caller can put it back. A null result is ambiguous:
// the type is unknown and nothing was changed, or its entry was null before. New types cannot be
// added this way. Swapping the entry of EVENT or CHECKTASK_ENABLE does not alter what PerformTask
// runs, because it calls those two by name.
TaskPerformer ReplaceTaskPerformer(const std::string& type, TaskPerformer performer) {
    auto it = PerformerTable().find(type);
    if (it == PerformerTable().end()) return nullptr;
    return std::exchange(it->second, performer);
}

void EnableEventTaskOf(objTask& task) { Call(task, kEnableEventTask); }
void DisableEventTaskOf(objTask& task) { Call(task, kDisableEventTask); }
void CheckSoundStallOf(objTask& task) { Call(task, kCheckSoundStall); }
bool IsAllowedFlowOf(objTask& task) { return task.IsAllowedFlow(); }

// ---- Starting ----

void objTask::PerformTask(bool TickOnly) {
    if (Type == "NULL_TASK") return;
    Engine& e = engine();
    // An EVENT is performed without the start bookkeeping: no log line, no new StartFrame and no
    // reset of a sibling task.
    if (Type != "EVENT") {
        ResolveSceneNameVar();
        if (InFreeFlow()) {
            WriteLog("######Empieza la tarea:  " + ID + " de Tipo: " + Type + " y Subtipo:" + ToText(Subtype));
        } else {
            WriteLog("---Empieza la tarea:  " + ID + " de Tipo: " + Type + " y Subtipo:" + ToText(Subtype) +
                     " State=" + std::to_string(State));
        }
        // FinishTask compares NewVersion with this mark to tell whether a FINISH_AT_ONCE play is
        // being finished in the same frame in which it started.
        StartFrame = e.NewVersion;
        if (!ResetTaskOnStart.empty()) {
            // Only the sibling's state is set back; it is not started here.
            if (objTask* t = FindSiblingTask(ResetTaskOnStart)) t->State = TASK_READY;
        }
    }
    // Makes a replay possible: the end of this method turns only READY into RUNNING, so a state
    // left at FINISHED would stay there while the task runs again.
    if (State == TASK_FINISHED) State = TASK_READY;
    // ItemName is filled in only while it is unset, so later runs keep the first name. An item
    // object contributes its ID; a text is taken over as it is.
    if (!Item.isUnset() && ItemName.isUnset()) {
        objItem* item = Item.asObject<objItem>();
        ItemName = item ? rt::Value(item->ID) : Item;
    }
    if (Type != "WALK" && Type != "WATCH" && Type != "EVENT") {
        // For the other types the item doubles as the character unless the record names one.
        // FinishTask later stands this character in the task's Position.
        if (!ItemName.isUnset() && CharacterName.empty()) CharacterName = ToText(ItemName);
    }
    if (!CharacterName.empty()) {
        // A failed lookup is logged but does not stop the task; it goes on with a null
        // ItemCharacter, and its end Position then applies to the current scene's character.
        ItemCharacter = FindItem(CharacterName, rt::Value(), this);
        if (!ItemCharacter) WriteLog("1..El Item " + CharacterName + " NO EXISTE!!!");
    }

    auto it = Performers().find(Type);
    if (it == Performers().end()) {
        // Stays running as the record says (DATA-like content relies on it), but names the type.
        WriteLog("WARNING: tipo de tarea desconocido: " + Type + " (tarea " + ID + "); queda en ejecucion");
    } else if (Type == "TALK") {
        // A dialogue replaces the running text balloon of its kind of flow.
        objTask*& panel = InFreeFlow() ? e.PanelTaskFreeFlow : e.PanelTask;
        // The old dialogue has to finish before the new performer runs, or its clean-up could hide
        // the window that the new one has just opened. A dialogue that is started again does not
        // finish itself here.
        if (panel && panel != this && IsActiveTaskState(panel->State)) panel->FinishTask();
        Call(*this, it->second);
    } else if (Type == "SOUND") {
        // Without working sound the task waits its design frames plus the muted frames, recomputed on
        // every run so that replays do not keep adding to the wait and sound found later waits no more.
        if (MutedWaitFrames > 0) WaitFramesAtEnd = WaitFramesAtEndDesign + (e.AudioDetected ? 0 : MutedWaitFrames);
        // With a design wait of 5 frames and 40 muted frames, the task waits 45 frames without
        // audio and 5 with it. Without audio the performer is skipped, and FinishTask begins the
        // wait, or ends the task at once if there is none.
        if (e.AudioDetected) Call(*this, it->second);
        else FinishTask();
    } else if (Type == "EVENT") {
        PerformEvent(TickOnly);
    } else if (Type == "CHECKTASK_ENABLE") {
        EnableEventTask();
    } else if (IsSupportedTaskType(Type)) {
        Call(*this, it->second);
    } else {
        WriteLog("WARNING: la tarea " + ID + " de tipo " + Type + " aun no esta soportada; se finaliza");
        FinishTask();
    }

    // A performer may already have finished the task or put it in another state; only a task that
    // is still READY becomes RUNNING.
    if (State == TASK_READY) State = TASK_RUNNING;
    // UnblockAllOnStart counts only in a flow that blocks input. As this comes after the
    // performer, blocks that the performer itself has set are lifted too.
    if (ParentFlow && ParentFlow->BlockInput.asBool() && UnblockAllOnStart) {
        e.MouseDisabled = false;
        e.MenuSceneBlocked = false;
        e.InventoryBlocked = false;
        e.WalkBlocked = false;
    }
    // Setting SkipMouseOnStart to any value, even false, turns both flags off. Unblocking comes
    // first, so a task with both flags ends up blocked.
    if (SkipMouseOnStart.isUnset()) {
        if (UnblockMouseOnStart) UnblockMouse();
        if (BlockMouseOnStart) BlockMouse();
    }
}

void objTask::StartTask(const std::string& id) {
    // An id without a match in the flow is ignored without a log line. The found task runs at
    // once, inside this call.
    if (objTask* t = FindSiblingTask(id)) t->PerformTask();
}

void objTask::ProcessFrame() {
    // A type or subtype without a branch here does nothing per frame. The performer table covers
    // only the start of a task, so a new type that needs frames must be added in both places.
    const std::string sub = ToText(Subtype);
    if (Type == "SCREEN") Call(*this, kStepScreen);
    else if (Type == "MOVE") Call(*this, kStepMove);
    else if (Type == "XFILESTEXT") Call(*this, kStepXFilesText);
    else if (Type == "ITEM" && (sub == "ALPHA" || sub == "ALPHA_TWEEN")) Call(*this, kStepAlpha);
    else if (Type == "ITEM" && sub == "GOTOANDPLAY") Call(*this, kStepGotoAndPlay);
    else if (Type == "ITEM" && sub == "RESIZE_TWEEN") Call(*this, kStepResize);
    else if (Type == "MOVIE" && (sub == "ALPHA" || sub == "ALPHA_TWEEN")) Call(*this, kStepAlpha);
    else if (Type == "ZOOM") Call(*this, kStepZoom);
    else if (Type == "WAIT_FOR_ACTION") StepWaitForAction();
}

void objTask::ApplyMouseOnFinish() {
    // FinishTask calls this method once the state is TASK_FINISHED, so a frame wait keeps the
    // pointer as it was until the wait is over. Any value in SkipMouseOnFinish, even false, leaves
    // the pointer alone.
    if (!SkipMouseOnFinish.isUnset()) return;
    if (UnblockMouseOnFinish) UnblockMouse();
    // A task finished again after its flow ended must not block the pointer: nothing would unblock it.
    if (BlockMouseOnFinish && !(ParentFlow && ParentFlow->State == 0)) BlockMouse();
}

// ---- Finishing ----

void objTask::FinishTask(bool Interrupted) {
    if (Type == "NULL_TASK") return;
    ExitFrameWithdrawal withdrawal;
    Engine& e = engine();
    const std::string sub = ToText(Subtype);
    // State 0 counts as an ended flow. A task without a parent flow never meets this condition.
    const bool flowEnded = ParentFlow && ParentFlow->State == 0;
    objItem* item = ItemOf(Item, this);

    // Effects of every call, before the state changes.
    if (Type == "ACTION" || Type == "SCENE") {
        // The effects in this first section run on each call, hence twice for a task with a frame
        // wait: when the wait begins and when it ends.
        RefreshDisfraces(Type, true);
        tasks::RequestDepthSort(*this);
    }
    if (Type == "ITEM") {
        auto personaje = e.curScene ? e.curScene->Personaje : nullptr;
        if (item && personaje && item->IsCharacter && item->mc != personaje) ApplyExpresion(rt::Value(), false, item);
        if (sub == "GOTOANDPLAY" || sub == "GOTOANDPLAYMC") {
            // The owner comes from the target clip's "objOwner" property, so it can be another
            // item than the one the task names.
            objItem* owner = mcTarget ? mcTarget->props().get("objOwner").asObject<objItem>() : nullptr;
            if (owner) {
                if (owner->IsCharacter && owner->MovieCharacter) {
                    RefreshDisfraces("GOTOANDPLAY", false, owner->MovieCharacter);
                } else {
                    RefreshDisfraces("GOTOANDPLAY", false, nullptr, owner);
                }
                owner->UpdateRectMovieRef();
            }
            // A FINISH_AT_ONCE task can be finished while its clip still plays. When the clip's
            // segment end calls FinishTask again, the state is already FINISHED and only the clip
            // is left to stop; going on would repeat the log line, the sibling reset and the
            // pointer flags.
            if (WaitMode == "FINISH_AT_ONCE" && (State == TASK_FINISHED || flowEnded)) {
                // A finished play-through only stops its clip at the segment end.
                if (!FindCurrentItem(false)) return;
                StopAndMarkIdle(mcTarget.get());
                return;
            }
        } else if ((sub == "GOTOANDSTOP" || sub == "GOTOANDSTOPMC") && item) {
            item->UpdateRectMovieRef();
            RefreshDisfraces("GOTOANDSTOP", false, nullptr, item);
        } else if (item && OneOf(sub, {"STOP", "RESTORE_VISUAL_PROPERTIES", "SINCRO_POSITION", "ORIENTATION",
                                       "RESIZE_TWEEN", "RESIZE_DIRECT", "PLAY", "CHANGE_GRAPH_FRAME"})) {
            item->UpdateRectMovieRef();
            RefreshDisfraces(sub, false, nullptr, item);
        }
    }
    if (Type == "FACEBOOK_SHARE") {
        e.ShareTask = nullptr;
        if (rt::DisplayObject* share = RootChild("mcFacebookShare")) share->setVisible(false);
        PutOffAutoSave(60);
    }
    if (Type == "MOVIE" && sub == "GOTOANDPLAY" && WaitMode == "FINISH_AT_ONCE" &&
        (State == TASK_FINISHED || flowEnded)) {
        // Same rule as for the ITEM play-through, with the clip taken from the movie lookup. If no
        // movie is found there is nothing to stop.
        if (!FindCurrentMovie(false)) return;
        StopAndMarkIdle(CurrentMovie.get());
        return;
    }
    if (AniMovieTarget && (sub == "GOTOANDPLAY" || sub == "GOTOANDPLAYMC") && !e.ProcessingExitFrame) {
        // A FINISH_AT_ONCE task that finishes in the frame of its start must leave the clip
        // running, since the play has only begun. With StartFrame 120, a NewVersion of 120 leaves
        // the clip alone and 121 stops it. Other wait modes stop it in either case.
        if (WaitMode != "FINISH_AT_ONCE" || e.NewVersion > StartFrame) StopAndMarkIdle(AniMovieTarget.get());
    }

    // The state step.
    auto resetOnFinish = [this] {
        // Called only after the state has become TASK_FINISHED, so with a frame wait the sibling
        // is reset when the wait ends, not when it begins.
        if (objTask* t = FindSiblingTask(ResetTaskOnFinish); t && !ResetTaskOnFinish.empty()) t->State = TASK_READY;
    };
    auto hideTypedText = [this] {
        if (Type != "XFILESTEXT") return;
        if (rt::DisplayObject* x = RootChild("mcXFiles")) x->setVisible(false);
    };
    // With a frame wait, finishing takes two calls. The first sets the counter to 0, enters
    // TASK_WAIT_AT_END and goes on to the one-time clean-up. The second finds that state, takes
    // the final step and returns, so the clean-up by type is not repeated.
    if (WaitFramesAtEnd > 0) {
        if (State == TASK_READY) State = TASK_RUNNING;
        if (State != TASK_WAIT_AT_END) {
            curWaitFramesAtEnd = 0;
            State = TASK_WAIT_AT_END;
        } else {
            State = TASK_FINISHED;
            hideTypedText();
            if (Type != "EVENT") WriteLog(EndLine(*this));
            ApplyMouseOnFinish();
            resetOnFinish();
            return;
        }
    } else {
        if (Type != "EVENT") WriteLog(EndLine(*this));
        hideTypedText();
        State = TASK_FINISHED;
        resetOnFinish();
    }

    // One-time clean-up by type.
    // The task's character stands in its own scene (in no scene, it does not stand); without one, the
    // current scene's character does.
    auto stand = [this, &e] {
        if (ItemCharacter) {
            if (ItemCharacter->Scene) ItemCharacter->Scene->StandCharacter(Position, ItemCharacter, true);
        } else if (e.curScene) {
            e.curScene->StandCharacter(Position, nullptr, true);
        }
    };
    if (Type == "ORIENT") tasks::RequestDepthSort(*this);
    if (Type == "MOVE" && MovingClip) {
        // The clip has moved, so what its owner derives from its position is computed again. A
        // clip without an owner needs nothing.
        if (objItem* owner = MovingClip->props().get("objOwner").asObject<objItem>()) {
            owner->CalcFrontBounds();
            owner->UpdateRectMovieRef();
        }
    }
    if (Type == "ITEM") {
        if (!item) {
            WriteLog("La tarea no se ejecutará porque el item no existe ... " + ID);
            // Overrides a frame wait that may just have begun, so a missing item does not hold up
            // its flow. The rest of the clean-up is not run for such a task.
            State = TASK_FINISHED;
            return;
        }
        if (OneOf(sub, {"RESTORE_VISUAL_PROPERTIES", "SINCRO_POSITION", "ORIENTATION", "RESIZE_TWEEN",
                        "RESIZE_DIRECT", "SCALE"})) {
            item->CalcFrontBounds();
        }
        rt::Clip* movie = CurrentMovie ? CurrentMovie->asClip() : nullptr;
        if (movie && OneOf(sub, {"GOTOANDSTOP", "GOTOANDPLAY", "GOTOANDSTOPMC", "GOTOANDPLAYMC",
                                 "CHANGE_GRAPH_FRAME"})) {
            SyncItemParts(movie);
            // A front with a single frame cannot change when the item jumps to another frame, so
            // the bounds are computed again only for a front with several.
            rt::DisplayObject* front = movie->getChildByName("mcFront");
            if (front && front->asClip() && front->asClip()->totalFrames() > 1) item->CalcFrontBounds();
        }
        if (movie && (sub == "GOTOANDPLAY" || sub == "GOTOANDSTOP")) {
            rt::DisplayObject* graph = movie->getChildByName("mcGraph");
            rt::DisplayObject* graphShadow =
                (graph && graph->asContainer()) ? graph->asContainer()->getChildByName("mcSombra") : nullptr;
            rt::DisplayObject* shadow = movie->getChildByName("mcSombra");
            // The item's own shadow is shown only if its graph does not bring one along; otherwise
            // two shadows would be drawn.
            if (!graphShadow && shadow) shadow->setVisible(true);
        }
        tasks::RequestDepthSort(*this);
        if (!Position.empty()) stand();
        if (CurrentMovie) {
            if (objItem* linked = CurrentMovie->props().get("LinkedItem").asObject<objItem>()) linked->HideHelpers();
        }
    }
    if (Type == "MENUSCENE") {
        HideMenuScene();
        e.MenuSceneTask = nullptr;
    }
    if (Type == "WALK") {
        // The flow is told only about walks for which CanStop answers true.
        if (CanStop() && ParentFlow) ParentFlow->LastWalkTask = true;
        RefreshCaption();
        // The walker can be null; FinishWalk then turns nobody and blocks no base.
        FinishWalk(*this, item);
    }
    if (Type == "MENUINV") {
        HideMenuInv();
        e.MenuInvTask = nullptr;
    }
    if (Type == "SCENE" && OneOf(sub, {"CHANGE", "CHANGE_PREVIOUS", "CHANGE_ACTIVATED", "CHANGE_FAMILY"})) {
        // SCENE tasks of other subtypes leave the recorded scene change as it is.
        e.SceneChangeTask = nullptr;
    }
    if (Type == "SCREEN") {
        if (e.ScreenTask != this && sub != "END") {
            // A newer screen replaced this one, or this one never showed: only this task's own clip goes
            // away. (An "END" task closes the screen of the recorded ScreenTask.)
            if (rt::DisplayObject* own = RootChild(MovieName); own && own != e.curMovieScreen.get()) {
                // Not reached when the clip is also the current screen's, because hiding it would
                // take away the newer screen.
                own->setVisible(false);
            }
        } else {
            HideMovieScreen();
            if (KeepScenePosition && e.curScene) e.curScene->RestoreView();
            if (HideInventory) Inventario::SetVisible(true);
            e.ScreenTask = nullptr;
            ShowSystemPointer();
        }
    }
    // A dialogue started meanwhile (a delayed flow that the cancelled dialogue's end let in) keeps its window.
    if (Type == "TALK" && (!e.DialogTask || e.DialogTask == this)) {
        if (e.DialogWindow) e.DialogWindow->setVisible(false);
        SetDialogWindowVisible(false);
        HideDialogOptions();
        ShowSystemPointer();
        e.DialogTask = nullptr;
    }
    if (Type == "MOVIE") {
        // From here on a segment end of this clip finds no task to finish, and OnClipFirstFrame
        // stops the clip again.
        if (AniMovieTarget) AniMovieTarget->props().remove("Task");
        if (!Position.empty()) stand();
        tasks::RequestDepthSort(*this);
    }
    // Interrupted holds back only this stand; those of ITEM and MOVIE above do not test it. The
    // listed types and the subtype CHANGE are left out, so their Position is not applied here.
    if (Type != "SCENE" && Type != "ORIENT" && Type != "PANEL" && sub != "CHANGE" && !Position.empty() &&
        !Interrupted) {
        stand();
        tasks::RequestDepthSort(*this);
    }
    if (Type == "PANEL" && RestoreExpresion && e.curScene && e.curScene->CurCharacterItem) {
        // The expression goes to the scene's character item at the moment of finishing, which need
        // not be the one that was current when the panel opened.
        objItem* speaker = e.curScene->CurCharacterItem;
        ApplyExpresion(speaker->NormalExpresion, true, speaker);
    }

    // Re-block request: the scheduler re-blocks the item's base and passes the task on to 4 or 3.
    const bool reblockExempt =
        Type == "ITEM" && OneOf(sub, {"VISIBLE", "UNBLOCK_BASE", "BLOCK_BASE", "ALWAYS_BACKWARD", "ALWAYS_FORWARD",
                                      "ALWAYS_WALKABLE", "BRING_FORWARD", "ALPHA"});
    // Replaces the FINISHED or waiting state set above, so a task that still has terrain to
    // refresh does not count as finished yet and its pointer flags are not applied in this call.
    if (!reblockExempt && pRefreshTerrain) {
        State = WaitTerrainUntilFinish ? TASK_REBLOCK_AFTER_ANIMATION : TASK_RUNNING;
    }

    if (e.curScene && e.curScene->Personaje) {
        // Done at the end of each finish that gets this far, whatever the task's type.
        if (rt::DisplayObject* graph = e.curScene->Personaje->getChildByName("mcGraph")) graph->setVisible(false);
    }

    // Not met while a frame wait or a re-block is pending. After a frame wait the second call
    // applies the pointer flags in its own branch.
    if (State == TASK_FINISHED) ApplyMouseOnFinish();
}

// ---- Clip callback protocol ----

objTask* ClipTask(const rt::DisplayObject& clip) { return clip.props().get("Task").asObject<objTask>(); }

void SetClipTask(rt::DisplayObject& clip, objTask* task) {
    // A null task removes the property instead of storing a null. OnClipFirstFrame asks only
    // whether "Task" exists, so a stored null would look like a task and let the clip run on.
    if (task) {
        clip.props().set("Task", rt::Value::object(task));
    } else {
        clip.props().remove("Task");
    }
}

void OnClipFirstFrame(rt::Clip& clip) {
    // Both clip callbacks do nothing while a game is being loaded, so clips that reach these
    // frames meanwhile neither stop here nor finish a task.
    if (engine().IsLoadingGame) return;
    // A clip rests on its first frame unless a task is attached to it. A performer therefore has
    // to attach its task before the clip passes this frame.
    if (!clip.props().has("Task")) clip.stop();
}

void OnClipSegmentEnd(rt::Clip& clip) {
    if (engine().IsLoadingGame) return;
    // DefaultTask ignores the call (FinishTask of NULL_TASK returns at once).
    if (objTask* task = ClipTask(clip)) task->FinishTask();
}
