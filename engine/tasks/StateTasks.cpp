// State and switch tasks: ACTION, VARIABLE, ENABLE, FREEZE, ITEM_RESTRICTION, VISIBILITY, PROXIMITY,
// SCORE_TIMER, TEST_MODE, FUNCTION, EXPRESION, MASK, FINISH_GAME and DATA, and ApplyExpresion, which puts an
// expression label on a character's head. All but DATA finish in the frame they are performed.
#include <cmath>

#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/GameLife.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/persistence/SceneSnapshots.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHelpers.h"
#include "engine/world/Characters.h"
#include "engine/world/Conditions.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGridTools.h"
#include "platform/Display.h"

namespace {

// An empty label is ignored as well, so callers can pass a text that may be empty without checking
// it first.
void ShowOnHead(rt::Clip* head, const std::string& label) {
    if (head && !label.empty()) head->gotoAndStop(label);  // a missing label leaves the head as it was
}

}  // namespace

// ExpandVars runs on the name first, so the content can take the action's name from a variable.
// Any subtype other than ADD or DELETE changes no action, yet the task still finishes and the flow
// goes on.
void objTask::PerformAction() {
    const std::string name = ToText(ExpandVars(ActionName));
    const std::string sub = ToText(Subtype);
    if (sub == "ADD") {
        AddAction(name);
        AddActions(name);
    } else if (sub == "DELETE") {
        RemoveAction(name);
        RemoveActions(name);
    }
    FinishTask();
}

// The variable's name comes from val when val holds text, otherwise from VarName. The old value is
// read once, before any branch writes, and the arithmetic subtypes work from that reading.
void objTask::PerformVariable() {
    Engine& e = engine();
    const std::string sub = ToText(Subtype);
    if (!val.isUnset() && ToText(val) != "") VarName = ToText(val);
    const rt::Value current = GetDynamicVar(VarName, sub != "ASSIGN" && sub != "SAVE_STOCK");
    // An unset variable counts as NaN, not 0, so INC, DEC and ADD leave it alone. A variable
    // holding 4 goes to 5 with INC, while one never assigned stays unset.
    const double number = current.isUnset() ? NAN : ToNumber(current);

    if (sub == "ASSIGN") {
        SetDynamicVar(VarName, ExpandVars(VarValue));
    } else if (sub == "SAVE_STOCK") {
        const std::string name = ToText(ExpandVars(ItemName));
        // When the item is missing the variable keeps its old value. It is not set to 0, so a
        // script can't tell this case from the variable alone.
        if (objItem* item = FindItem(name, rt::Value(), this)) {
            SetDynamicVar(VarName, item->InvMultipleCount);
        } else {
            WriteLog("2...El item: " + name + " NO EXISTE!!!!");
        }
    } else if (sub == "SAVE_DRAGGED_ITEM") {
        // Before any item was used on a target there is nothing to store: the variable stays.
        if (objItem* last = Inventario::LastItemDragged) SetDynamicVar(VarName, last->ID);
    } else if (sub == "SAVE_CURRENT_SCENE") {
        if (e.curScene) SetDynamicVar(VarName, e.curScene->Name);
    } else if (sub == "INC") {
        if (!std::isnan(number)) SetDynamicVar(VarName, number + 1);
    } else if (sub == "ADD") {
        const double add = ToNumber(ExpandVars(VarValue));
        // A value that is not a number would turn the variable into NaN: it stays as it was.
        if (!std::isnan(number) && !std::isnan(add)) SetDynamicVar(VarName, number + add);
    } else if (sub == "DEC") {
        if (!std::isnan(number)) SetDynamicVar(VarName, number - 1);
    } else {
        // With any other subtype, the subtype itself is the variable's name and val its new value.
        // Subtype "doorOpen" with val 1 sets doorOpen to 1. Neither is expanded here, unlike
        // VarValue in ASSIGN.
        SetDynamicVar(Subtype, val);
    }
    FinishTask();
}

// The subtype picks which engine switches change. For WALK, MENUSCENE, INVENTORY and ALL the
// direction comes from EnableValue; for the subtypes DISABLED and ENABLED the task's own block
// flags are copied and EnableValue is not used.
void objTask::PerformEnable() {
    Engine& e = engine();
    const std::string sub = ToText(Subtype);
    const std::string value = ToText(EnableValue);
    // Two separate flags, because a value that is neither word must leave the block switches as
    // they are instead of counting as "not disabled".
    const bool enabled = value == "ENABLED";
    const bool disabled = value == "DISABLED";
    if (sub == "WALK") {
        if (enabled || disabled) e.WalkBlocked = disabled;
    } else if (sub == "MENUSCENE") {
        if (enabled || disabled) {
            e.MenuSceneBlocked = disabled;
            // The list holds exceptions to the block, so it is filled only while the menu is
            // blocked and emptied when it opens again.
            e.EnabledMenuItems = disabled ? EnabledMenuItems : "";
        }
    } else if (sub == "INVENTORY") {
        if (enabled || disabled) {
            e.InventoryBlocked = disabled;
            e.DraggableItems = disabled ? DraggableItems : "";
            // Called after the flag and the list are both written, so that a drag in progress is
            // judged by the new settings. The other branches that can block the inventory keep the
            // same order.
            if (disabled) Inventario::CancelDragIfNotAllowed();
        }
    } else if (sub == "ALL") {
        // Cleared before the value is looked at, so an ALL block leaves no draggable exceptions,
        // not even those of an earlier INVENTORY task.
        e.DraggableItems = "";
        if (enabled || disabled) {
            e.InventoryBlocked = e.MouseDisabled = e.MenuSceneBlocked = e.WalkBlocked = disabled;
            if (disabled) Inventario::CancelDragIfNotAllowed();
        }
    } else if (sub == "DISABLED") {
        // The three flags are copied as they stand, so a DISABLED task can block walking and leave
        // the inventory open. The draggable list comes from DisabledDraggableItems here, not from
        // DraggableItems as in the INVENTORY branch.
        e.WalkBlocked = WalkBlocked;
        e.MenuSceneBlocked = MenuSceneBlocked;
        e.InventoryBlocked = InventoryBlocked;
        e.EnabledMenuItems = EnabledMenuItems;
        e.DraggableItems = DisabledDraggableItems;
        e.DisabledMenuItems = DisabledMenuItems;
        e.NotDraggableItems = NotDraggableItemList;
        if (e.InventoryBlocked) Inventario::CancelDragIfNotAllowed();
    } else if (sub == "ENABLED") {
        // The same flags are copied as for DISABLED, but both exception lists are emptied. The
        // lists of disabled menu items and of items that can't be dragged still come from the
        // task.
        e.WalkBlocked = WalkBlocked;
        e.MenuSceneBlocked = MenuSceneBlocked;
        e.InventoryBlocked = InventoryBlocked;
        e.EnabledMenuItems = "";
        e.DraggableItems = "";
        e.DisabledMenuItems = DisabledMenuItems;
        e.NotDraggableItems = NotDraggableItemList;
    }
    FinishTask();
}

// A named character wins; without a name the scene's current character is used. If neither gives
// an item, the failure is logged and the task still finishes, so a wrong name does not hold up the
// flow.
void objTask::PerformFreeze() {
    Engine& e = engine();
    objItem* item = nullptr;
    if (!CharacterName.empty()) {
        item = FindItem(CharacterName, rt::Value(), this);
    } else if (e.curScene && e.curScene->CurCharacter) {
        item = FindItem(*e.curScene->CurCharacter, rt::Value(), this);
    }
    const std::string sub = ToText(Subtype);
    if (!item) {
        WriteLog("FREEZE: no existe el item: " + CharacterName);
    } else if (sub == "START") {
        item->Frozen = true;
    } else if (sub == "END") {
        item->Frozen = false;
    }
    FinishTask();
}

void objTask::PerformItemRestriction() {
    const std::string sub = ToText(Subtype);
    if (sub == "START") {
        // The engine keeps a pointer to this task after it has finished, until an END clears it or
        // another START replaces it. The task object must therefore outlive its own run.
        engine().ItemRestrictionTask = this;
    } else if (sub == "END") {
        engine().ItemRestrictionTask = nullptr;
    } else if (sub == "ADD") {
        AddAllowedItem(ToText(val));
    } else if (sub == "DELETE") {
        RemoveAllowedItem(ToText(val));
    }
    FinishTask();
}

// ENABLED and DISABLED switch the state at once, while PROCESS only raises a flag and does no
// checking here. Other subtypes change nothing.
void objTask::PerformVisibility() {
    const std::string sub = ToText(Subtype);
    if (sub == "ENABLED") engine().VisibilityDisabled = false;
    else if (sub == "DISABLED") engine().VisibilityDisabled = true;
    else if (sub == "PROCESS") engine().CheckVisibilityEnterFrame = true;
    FinishTask();
}

void objTask::PerformProximity() {
    // Everything except the exact text "ENABLED" switches the check off, including an empty or
    // misspelled subtype.
    engine().CheckProximity = ToText(Subtype) == "ENABLED";
    FinishTask();
}

void objTask::PerformScoreTimer() {
    const std::string sub = ToText(Subtype);
    if (sub == "START") engine().ProcessScoreTimer = true;
    else if (sub == "STOP") engine().ProcessScoreTimer = false;
    FinishTask();
}

void objTask::PerformTestMode() {
    SetShowHelpers(Truthy(val));
    FinishTask();
}

void objTask::PerformFunction() {
    Engine& e = engine();
    const std::string sub = ToText(Subtype);
    rt::Clip* root = document().Root.get();
    if (sub == "SHOWMAP") {
        ShowWalkGrid();
    } else if (sub == "SHOWSKIP" || sub == "HIDESKIP") {
        const bool show = sub == "SHOWSKIP";
        show ? ShowSkipIntro() : HideSkipIntro();
        if (rt::DisplayObject* version = root ? root->getChildByName("txtVersion") : nullptr) {
            // The version text and the skip control are shown in turn: showing one hides the
            // other. A root without that text is accepted.
            version->setVisible(!show);
        }
    } else if (sub == "STOPALLSOUNDS") {
        ::StopAllSounds();
    } else if (sub == "CALL_FUNCTION") {
        // The path names an operation of a clip: its last part is the operation, the rest the clip.
        const std::string path = DotsToSlashes(ToText(FunctionName));
        // For "hud/map/open" the operation is "open" on the clip "hud/map". A path without a
        // slash, such as "open", is called on the root itself.
        const size_t cut = path.rfind('/');
        const std::string opName = cut == std::string::npos ? path : path.substr(cut + 1);
        rt::DisplayObject* owner = root;
        if (cut != std::string::npos) owner = EvalClip(root, path.substr(0, cut));
        if (owner && !opName.empty() && owner->hasOperation(opName)) {
            owner->callOperation(opName);
        } else {
            WriteLog("FATAL ERROR: No se pudo encontrar la funcion:" + ToText(FunctionName));
        }
    } else if (sub == "SWAPDEPTHS") {
        rt::Clip* scene = (e.curScene && e.curScene->Movie) ? e.curScene->Movie.get() : nullptr;
        rt::DisplayObject* a = scene ? scene->getChildByName(SwapMovie1) : nullptr;
        rt::DisplayObject* b = scene ? scene->getChildByName(SwapMovie2) : nullptr;
        if (!a || !b) {
            WriteLog("SWAPDEPTHS: no existe el movie " + (a ? SwapMovie2 : SwapMovie1));
        } else if (scene->getChildIndex(a) < scene->getChildIndex(b)) {
            // Swaps only when the first clip has the lower child index, so the task ends with
            // SwapMovie1 above SwapMovie2 however often it runs. Indexes 2 and 5 are exchanged; 5
            // and 2 stay.
            scene->swapChildren(a, b);
        }
    }
    FinishTask();
}

// Works out whose clip is meant, sets or clears the lock on the matching items, then lets
// ApplyExpresion show the result. The lock must change first, because ApplyExpresion puts a locked
// label before everything else.
void objTask::PerformExpresion() {
    Engine& e = engine();
    if (CharacterMovieName.empty()) {
        // The task's own character comes before the scene's current one. The name found is stored
        // in the task, so a later run of the same task uses it again without asking the scene.
        objItem* who = ItemCharacter ? ItemCharacter : (e.curScene ? e.curScene->CurCharacterItem : nullptr);
        if (who && who->mc) CharacterMovieName = who->mc->name();
    }
    const std::string sub = ToText(Subtype);
    if (sub == "LOCK" || sub == "UNLOCK") {
        const std::string label = ToText(val);
        // The loop does not stop at the first match, because several item records may have a clip
        // of that name and all of them must agree on the lock.
        for (objItem* item : e.Items) {
            if (!item->mc || item->mc->name() != CharacterMovieName || CharacterMovieName.empty()) continue;
            item->LockedExpresion = sub == "LOCK" ? label : "";
            item->NormalExpresion = sub == "LOCK" ? label : "Normal";
        }
        // Replaces the label taken from val, so that unlocking shows "Normal" and not the label
        // named in the task.
        if (sub == "UNLOCK") Expresion = "Normal";
    }
    ApplyExpresion();
    FinishTask();
}

// Finds the character's clip and its head, then picks the label in a fixed order: the item's lock,
// the expresion argument, the task's Expresion, the label stored on the clip, and last the item's
// NormalExpresion. The store flag matters only for the argument; without it the label is shown but
// not remembered on the clip.
void objTask::ApplyExpresion(const rt::Value& expresion, bool store, objItem* item) {
    Engine& e = engine();
    objItem* target = item;
    rt::Clip* clip = item ? item->mc.get() : nullptr;
    if (!item) {
        // For a WALK task with subtype CHARACTER, CharacterName is passed over and the scene's
        // current character is used.
        if (!CharacterName.empty() && !(Type == "WALK" && ToText(Subtype) == "CHARACTER")) {
            target = FindItem(CharacterName, rt::Value(), this);
            if (!target) {
                WriteLog("3.El item : " + CharacterName + " NO EXISTE!!!!!!!!");
                return;
            }
            clip = target->mc.get();
        } else if (e.curScene) {
            target = e.curScene->CurCharacterItem;
            clip = e.curScene->Personaje.get();
        }
    }
    if (!clip) return;
    rt::Clip* head = ChildClip(clip, "mcCabeza");
    if (!head) {
        rt::Clip* graph = ChildClip(clip, "mcGraph");
        // Neither a head nor a graphic holding one: there is nothing to put an expression on.
        if (!graph) return;
        // This can still be null; ShowOnHead accepts that, and the label is stored on the clip all
        // the same.
        head = ChildClip(graph, "mcCabeza");
    }
    rt::Properties& props = clip->props();
    auto textOf = [](const rt::Value& v) { return v.isUnset() ? std::string() : ToText(v); };

    // A lock overrides even a label passed by the caller, and it is also written to the clip's
    // properties, replacing what was stored there.
    if (target && !target->LockedExpresion.empty()) {
        props.set("Expresion", target->LockedExpresion);
        ShowOnHead(head, target->LockedExpresion);
    } else if (expresion.isUnset()) {
        if (!textOf(Expresion).empty()) {
            props.set("Expresion", textOf(Expresion));
            ShowOnHead(head, textOf(Expresion));
        } else if (!textOf(props.get("Expresion")).empty()) {
            ShowOnHead(head, textOf(props.get("Expresion")));
        } else if (target) {
            props.set("Expresion", target->NormalExpresion);
            ShowOnHead(head, target->NormalExpresion);
        }
    } else {
        // An argument that is set but empty leaves the head unchanged and does not fall back to
        // the other sources.
        ShowOnHead(head, textOf(expresion));
        if (store) props.set("Expresion", textOf(expresion));
    }

    if (target && target->IsCharacter) {
        RefreshDisfraces("APPLY_EXPRESION", false, target->MovieCharacter, target->MovieCharacter ? nullptr : target);
    }
}

// Keeps two engine lists in step: the entry at one index in MaskedMovies is the clip, and the same
// index in MaskMovies is its mask. Indexes start at 1 and nMasks is the last one used.
void objTask::PerformMask() {
    Engine& e = engine();
    const std::string sub = ToText(Subtype);
    const rt::Value name = ExpandVars(val);
    rt::DisplayObject* clip = e.curScene ? e.curScene->FindSceneMovie(name) : nullptr;
    if (!clip) {
        WriteLog("ERROR!!!! .... No se encontró el movie: " + ToText(name) + " " + std::string(32, '!'));
        FinishTask();
        return;
    }
    auto unmask = [&] {
        // The count and both lists must shrink together, or the next START would write its pair
        // past the end. The clip's mask is cleared even when no entry was found.
        if (const int index = FindMaskIndex(clip); index >= 1) {
            e.nMasks -= 1;
            e.MaskedMovies.RemoveAt(index);
            e.MaskMovies.RemoveAt(index);
        }
        clip->setMask(nullptr);
    };
    if (sub == "START") {
        // curScene needs no check here, because a clip was found only through it.
        rt::DisplayObject* mask = e.curScene->FindSceneMovie(ExpandVars(rt::Value(MovieName)));
        // setMask is tried before the lists are touched, so a refused mask leaves both the clip
        // and its entry as they were.
        if (mask && !clip->setMask(mask->self())) {
            WriteLog("WARNING: la mascara " + MovieName + " contiene al movie " + clip->name() + "; queda como estaba");
        } else if (mask) {
            // A clip is masked once: a new START replaces its entry instead of adding a second one.
            const int index = FindMaskIndex(clip);
            if (index >= 1) {
                e.MaskMovies.Set(index, mask->self());
            } else {
                e.nMasks += 1;
                e.MaskedMovies.Set(e.nMasks, clip->self());
                e.MaskMovies.Set(e.nMasks, mask->self());
            }
        } else {
            WriteLog("WARNING: no existe la mascara: " + MovieName + "; el movie " + clip->name() + " queda sin mascara");
            unmask();
        }
    } else if (sub == "END" && clip->mask()) {
        unmask();
    }
    FinishTask();
}

void objTask::PerformFinishGame() {
    Engine& e = engine();
    // Finishes itself before StopAllTasks, so this task has already ended normally when the others
    // are stopped.
    FinishTask();
    e.FinishLabel = FinishLabel.empty() ? std::string("Ganaste") : FinishLabel;
    e.FinishScene = FinishScene.empty() ? std::string("Scene2") : FinishScene;
    StopAllTasks(true);
    // An absent StopAllSounds counts as yes; only a value that was set and is false keeps the
    // sounds playing.
    FinishGame(StopAllSounds.isUnset() ? true : Truthy(StopAllSounds));
}

// DATA is accepted and stays running; neither it nor its subtype "REMOVE" has an effect in this engine.
void objTask::PerformData() {}
