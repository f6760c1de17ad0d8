/*
 * Wires the option slots of the dialogue window to the pointer and turns a click into a step of
 * the dialogue. The handlers get no option directly: frames and option number lie as properties on
 * the slot clip, from which the over, out and click handlers read them back. A choice marks the
 * option, adds its action and then ends the dialogue, changes the block or says a phrase. The
 * per-frame hooks at the end drive the dialogue manager, the inventory captions and the heads of
 * the characters outside dialogues.
 */
#include "engine/presentation/DialogWindow.h"

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Dialogs.h"
#include "engine/presentation/FrameHooks.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

namespace {

const rt::ListenerId kClickId{nullptr, "OnOptionClick"};
const rt::ListenerId kOverId{nullptr, "OnOptionOver"};
const rt::ListenerId kOutId{nullptr, "OnOptionOut"};

// The clip named in the slot's mcButton property comes first; otherwise the sibling with "Button"
// after the slot's name, so mcOption2 leads to mcOption2Button.
rt::DisplayObject* TouchArea(rt::DisplayObject* option) {
    if (!option) return nullptr;
    if (auto button = option->props().get("mcButton").asDisplay()) return button.get();
    return ChildOf(option->parent(), option->name() + "Button");
}

// The slot of an event: the clip itself, or for a touch area the sibling named by its first 9 characters.
rt::Clip* SlotOf(rt::Event& event) {
    rt::DisplayObject* target = event.currentTarget ? event.currentTarget : event.target;
    if (!target) return nullptr;
    // A slot is told by its txtOpcion child. A touch area lacks it: from "mcOption2Button" the 9
    // characters "mcOption2" remain, which name the slot beside it.
    if (!ChildOf(target, "txtOpcion")) target = ChildOf(target->parent(), target->name().substr(0, 9));
    return target ? target->asClip() : nullptr;
}

// Shows a frame of the slot and keeps the text it had.
void ShowSlotFrame(rt::Clip* slot, const char* property) {
    if (!slot) return;
    rt::DisplayObject* field = ChildOf(slot, "txtOpcion");
    // The text is read before the frame changes and the field is looked up again afterwards,
    // because the new frame may hold another text field with its own authored content.
    const std::string text = field && field->asTextField() ? field->asTextField()->text() : "";
    slot->gotoAndStop(static_cast<int>(slot->props().get(property).asNumber()));
    field = ChildOf(slot, "txtOpcion");
    if (rt::TextField* tf = field ? field->asTextField() : nullptr) tf->setText(text);
}

// A character's head shows a label; a missing one is ignored without a word, as this runs every frame.
void ShowHead(rt::Clip* clip, const std::string& label) {
    if (label.empty()) return;
    rt::DisplayObject* head = ChildOf(clip, "mcCabeza");
    if (rt::Clip* h = head ? head->asClip() : nullptr; h && h->hasLabel(label)) h->gotoAndStop(label);
}

void UpdateHead(const objMovieCharacter& character, rt::Clip* sceneClip) {
    rt::DisplayObject* found = ChildOf(sceneClip, character.MovieName);
    rt::Clip* clip = found ? found->asClip() : nullptr;
    if (!clip) return;
    // The clip found by name only leads to its item; the head that changes is the one in the
    // item's own mc. A LockedExpresion wins over the Expresion property, which the dialogue code
    // writes when a line ends or is cancelled.
    const objItem* item = clip->props().get("objOwner").asObject<objItem>();
    if (!item || !item->mc || !ChildOf(item->mc.get(), "mcCabeza")) return;
    const std::string label =
        !item->LockedExpresion.empty() ? item->LockedExpresion : ToText(item->mc->props().get("Expresion"));
    ShowHead(item->mc.get(), label);
}

}  // namespace

void SetupOptionButton(rt::DisplayObject* option, int outFrame, int overFrame, int index) {
    if (!option) return;
    option->props().set("OutFrame", outFrame);
    option->props().set("OverFrame", overFrame);
    if (index != 0 || !option->props().has("OptionIndex")) option->props().set("OptionIndex", index);
    if (engine().TouchMode) {
        if (rt::DisplayObject* button = TouchArea(option)) {
            button->addEventListener(rt::events::Click, kClickId, OnOptionClick);
            button->setUseHandCursor(true);
        }
    } else {
        option->addEventListener(rt::events::RollOver, kOverId, OnOptionOver);
        option->addEventListener(rt::events::RollOut, kOutId, OnOptionOut);
        option->addEventListener(rt::events::Click, kClickId, OnOptionClick);
        option->setUseHandCursor(true);
        // With its children out of the mouse's reach, the slot itself receives the events, and
        // moving across its text field does not count as leaving it.
        if (rt::Container* c = option->asContainer()) c->setMouseChildren(false);
    }
    // ShowOptions reads this flag to find a slot whose handlers were taken off for a used option
    // and must be wired again.
    option->props().set("OptionEvents", true);
}

void RemoveOptionEvents(rt::DisplayObject* option, rt::DisplayObject* button) {
    if (!option) return;
    // Handlers are removed by the ids they were added with, and from the clip that the mode chose
    // in SetupOptionButton, so both calls must run in the same mode.
    if (engine().TouchMode) {
        if (!button) button = TouchArea(option);
        if (button) button->removeEventListener(rt::events::Click, kClickId);
    } else {
        option->removeEventListener(rt::events::RollOver, kOverId);
        option->removeEventListener(rt::events::RollOut, kOutId);
        option->removeEventListener(rt::events::Click, kClickId);
    }
    option->props().set("OptionEvents", false);
}

void OnOptionOver(rt::Event& event) { ShowSlotFrame(SlotOf(event), "OverFrame"); }
void OnOptionOut(rt::Event& event) { ShowSlotFrame(SlotOf(event), "OutFrame"); }

void OnOptionClick(rt::Event& event) {
    if (rt::Clip* slot = SlotOf(event)) ChooseDialogOption(static_cast<int>(slot->props().get("OptionIndex").asNumber()));
}

int ChooseDialogOption(int number) {
    Engine& e = engine();
    objBlockAdmin* admin = BlockAdmin();
    objBlock* block = admin ? admin->curBlock : nullptr;
    if (!block) return 1;
    // 1
    objOption* option = block->Option(3 * (block->curOptionPage - 1) + number);
    if (!option) {
        WriteLog("WARNING: no existe la opcion " + std::to_string(number) + " del bloque " + block->Name);
        return 1;
    }
    // 2
    block->MessageSelected = option->OptionText;
    // Used is set for one-time options alone; ShowOptions then keeps the option visible but
    // disabled. The text kept in MessageSelected is what ChangeBlock gives to a next block that
    // has no text of its own.
    if (option->UseOnce) option->Used = true;
    // Added before the jump is looked up below, since GetJumpBlock may test for an action.
    if (!option->Action.empty()) AddAction(option->Action);
    // 3
    if (option->FinishDialog || block->FinishDialog) {
        block->HideOptions();
        // An empty BlockName makes PerformTask return at once, so the block does not run again
        // while the task finishes. The counters go back to 0 for a later visit to the same block.
        admin->BlockName = "";
        block->curInitialDelay = block->curTalkDelay = block->curAditionalDelay = 0;
        if (admin->DialogWindow) admin->DialogWindow->setVisible(false);
        admin->DialogWindowVisible = false;
        if (e.DialogTask) e.DialogTask->FinishTask();
        return 0;
    }
    // 4
    std::string target = block->GetJumpBlock(option->NextCondition, option->NextConditionBlock);
    // A conditional jump goes before the option's fixed NextBlock, which serves only when the
    // condition names no block.
    if (target.empty()) target = option->NextBlock;
    // 5, 6
    if (!target.empty()) {
        block->HideOptions();
        admin->ChangeBlock(target);
    } else {
        // Without a target the options stay on screen and the option answers with its next phrase,
        // but not while mcPanel is visible: the text there would be replaced before its time.
        rt::DisplayObject* panel = ChildOf(document().Root.get(), "mcPanel");
        if (!(panel && panel->visible())) option->SayNextPhrase();
    }
    return 1;
}

void LockDialogs(bool locked) {
    Engine& e = engine();
    e.DialogsLocked = locked;
    rt::DisplayObject* window = e.DialogWindow.get();
    if (!window && BlockAdmin()) window = BlockAdmin()->DialogWindow.get();
    // Both language buttons are hidden first and only the current one is shown on unlocking, so a
    // change of Language cannot leave two of them visible. With Language "English" the name
    // becomes btnQuitDialogEnglish.
    SetVisible(ChildOf(window, "btnQuitDialogSpanish"), false);
    SetVisible(ChildOf(window, "btnQuitDialogEnglish"), false);
    if (locked) {
        SetVisible(ChildOf(window, "mcDialogHelp"), false);
    } else {
        SetVisible(ChildOf(window, "mcDialogHelp"), true);
        SetVisible(ChildOf(window, "btnQuitDialog" + document().Language), true);
    }
}

void SetDialogOptionFrames() {
    if (objBlockAdmin* admin = BlockAdmin()) {
        // Fallback frames for a slot at rest and under the pointer, used by ShowOptions when the
        // slot holds no frame of its own.
        admin->OptionFrame1 = 3;
        admin->OptionFrame2 = 4;
    }
}

void SetDialogWindowVisible(bool visible) {
    if (objBlockAdmin* admin = BlockAdmin()) admin->DialogWindowVisible = visible;
}

// ---- Per-frame hooks ----

void ProcessInventoryMouse() {
    Engine& e = engine();
    if (e.curFlowFriend) return;
    if (Inventario::Dragging) {
        // In mouse mode the carried copy is tested every frame for its caption; a touch is tested at the press.
        if (!e.TouchMode) Inventario::CheckDragHit();
        return;
    }
    // The carried item is dealt with above; box captions wait until the pop-up is gone.
    rt::DisplayObject* popUp = ChildOf(document().Root.get(), "mcPopUp");
    if (!(popUp && popUp->visible())) Inventario::ShowBoxCaption();
}

void ProcessDialogs() {
    if (objBlockAdmin* admin = BlockAdmin()) admin->PerformTask();
}

void UpdateCharacterHeads() {
    Engine& e = engine();
    objScene* scene = e.curScene;
    // During a dialogue StartLine and EndLine set the heads themselves; an update here on each
    // frame would overwrite the expression of the line being spoken.
    if (!e.DialogTask && scene && scene->Movie) {
        for (objMovieCharacter* character : e.MovieCharacters)
            if (character && character->CurrentScene == scene) UpdateHead(*character, scene->Movie.get());
    }
    objScene* prev = e.PrevScene;
    // The scene being left is updated as long as it is not fully transparent. CurrentScene is not
    // asked here, because a character may already belong to the new scene while its old clip still
    // shows.
    if (prev && prev != scene && prev->Movie && prev->Movie->alpha() > 0) {
        for (objMovieCharacter* character : e.MovieCharacters)
            if (character) UpdateHead(*character, prev->Movie.get());
    }
}
