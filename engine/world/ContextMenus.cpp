/*
 * Runs the verb menu, the inventory option menu and the pop-ups, and answers whether the pointer
 * is over a menu or an item. ShowMenuScene places the verb menu at the pointer and stores the task
 * on the menu clip; the click handlers read that Task property from the clicked clip's parent. A
 * choice starts the chosen task or an inventory drag and then finishes the menu's own task.
 * Pop-ups exist in two independent sets, selected by freeFlow, each with its own source tag and
 * visible flag.
 */
#include "engine/world/ContextMenus.h"

#include <cmath>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Lookups.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/Conditions.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/Walking.h"
#include "platform/Display.h"
#include "platform/Stage.h"

namespace {

objTask* TaskOf(const rt::DisplayObject* clip) { return clip ? clip->props().get("Task").asObject<objTask>() : nullptr; }

bool PointerOnShape(const std::string& menuName) {
    rt::DisplayObject* menu = RootChild(menuName);
    if (!menu) return false;
    const rt::Point p = RootPointer();
    return menu->hitTestPoint(p.x, p.y, true);
}

// Puts the head of the scene's current character on its normal expression (missing labels ignored).
void NormalHead(objScene* scene) {
    // Both the clip and the item are needed: one holds the head, the other names the normal
    // expression.
    if (!scene || !scene->Personaje || !scene->CurCharacterItem) return;
    const std::string& label = scene->CurCharacterItem->NormalExpresion;
    if (rt::Clip* head = ChildClip(scene->Personaje.get(), "mcCabeza")) head->gotoAndStop(label);
    // Stored on the clip as well, so that a later StandCharacter restores this expression and not
    // an earlier one.
    scene->Personaje->props().set("Expresion", label);
}

// Keeps the text of an option's field while the option changes frame.
void ShowOptionFrame(rt::Event& e, const char* frameProperty) {
    rt::DisplayObject* target = e.currentTarget ? e.currentTarget : e.target;
    rt::Clip* option = target ? target->asClip() : nullptr;
    if (!option) return;
    rt::DisplayObject* field = option->getChildByName("txtOpcion");
    // Read before the frame changes, because the new frame may bring its own txtOpcion with other
    // text.
    const std::string text = field && field->asTextField() ? field->asTextField()->text() : "";
    option->gotoAndStop(static_cast<int>(option->props().get(frameProperty).asNumber()));
    // Looked up again, since the field found earlier may not belong to the frame now shown.
    field = option->getChildByName("txtOpcion");
    if (rt::TextField* tf = field ? field->asTextField() : nullptr) {
        tf->setAutoSize(rt::AutoSize::Left);
        tf->setText(text);
    }
}

}  // namespace

void ShowMenuScene(objItem* /*target*/, objTask* task) {
    rt::DisplayObject* menu = RootChild("mcMenuScene");
    // Done before the menu is tested, so the pop-up is dealt with even when there is no menu clip.
    HidePopUp();
    if (!menu) return;
    menu->setVisible(true);
    const rt::Point p = RootPointer();
    rt::DisplayObject* anchor = menu->asContainer() ? menu->asContainer()->getChildByName("mcTarget") : nullptr;
    // Shifts the menu so that its mcTarget child lies under the pointer: pointer x 300 and anchor
    // x 40 put the menu at 260.
    double x = p.x - (anchor ? anchor->x() : 0);
    double y = p.y - (anchor ? anchor->y() : 0);
    const rt::Stage* stage = document().MainStage;
    const rt::Rect content = stage ? stage->contentBounds() : rt::Rect{};
    // Corrections apply only once an edge is crossed: y 3 stays, y -3 becomes 10. Sideways the
    // menu may overhang by 5; with content width 800 and menu width 120, x 750 becomes 800 - 120 +
    // 5 = 685. The right and bottom tests come last, so they win for a menu larger than the
    // content.
    if (x < 0) x = -5;
    if (x + menu->width() > content.width) x = content.width - menu->width() + 5;
    if (y < 0) y = 10;
    if (y + menu->height() > content.height) y = content.height - menu->height() - 10;
    menu->setX(x);
    menu->setY(y);
    // The link goes both ways: the click handler finds the task through the menu, and the task
    // finds the menu through mcMenuScene.
    menu->props().set("Task", rt::Value::object(task));
    if (task) task->mcMenuScene = rt::Value(menu->self());
}

void AddVerbClick(rt::DisplayObject* verb) {
    if (verb) verb->addEventListener(rt::events::Click, {nullptr, "OnMenuSceneClick"}, OnMenuSceneClick);
}

void OnMenuSceneClick(rt::Event& e) {
    Engine& eng = engine();
    rt::DisplayObject* verb = e.currentTarget ? e.currentTarget : e.target;
    // The verb must be a direct child of the clip that carries the Task property; otherwise the
    // click is ignored.
    objTask* task = verb && verb->parent() ? TaskOf(verb->parent()) : nullptr;
    if (!task) return;
    objScene* scene = eng.curScene;
    NormalHead(scene);
    rt::Clip* character = scene && scene->Personaje ? scene->Personaje.get() : nullptr;
    objItem* characterItem = scene ? scene->CurCharacterItem : nullptr;
    objItem* target = task->ParentFlow ? task->ParentFlow->TargetItem : nullptr;
    // Worked out before any task is started or finished, while the flow's target item is still at
    // hand.
    const rt::Value side = GetFacingDirection(character, target);
    // The character turns only if it is not frozen, the task asks for it through FaceItem, and a
    // direction was found.
    if (character && characterItem && !characterItem->Frozen && task->FaceItem && side.isText()) {
        const objMovieCharacter* who = FindMovieCharacter(character->name());
        // Without a character record the defaults are a single lateral drawing facing left.
        const bool single = who ? who->SingleLateral : true;
        const bool sideRight = who && who->LateralSide == "RIGHT";
        const std::string& word = side.asText();
        std::string label;
        if (word == "BACK" || word == "FRONT") {
            SetMirror(character, true);
            label = word == "BACK" ? "Stand_Back" : "Stand_Front";
        } else if (word == "RIGHT") {
            label = single ? "Stand_Lateral" : "Stand_Lateral_D";
            // With art drawn to the left, sideRight is false, so turning right mirrors the clip;
            // art drawn to the right keeps a positive scale.
            SetMirror(character, sideRight);
        } else if (word == "LEFT") {
            label = single ? "Stand_Lateral" : "Stand_Lateral_I";
            SetMirror(character, !sideRight);
        }
        if (!label.empty()) character->gotoAndStop(label);
        // The clip now rests on a standing frame, so the unforced costume pass should no longer
        // follow it.
        character->props().set("IsPlaying", false);
    }
    // Repeated because the frame change above may have altered the head; the first call came
    // before it.
    if (character && ChildClip(character, "mcCabeza")) NormalHead(scene);
    const std::string name = verb->name();
    if (name == "mcMouth" || name == "mcTouchMouth") task->StartTask(task->TalkTaskName);
    else if (name == "mcHand" || name == "mcTouchHand") task->StartTask(task->TakeTaskName);
    else if (name == "mcEye" || name == "mcTouchEye") task->StartTask(task->LookTaskName);
    // The chosen task is started before the menu's task finishes. A verb with any other name
    // starts nothing but still ends the menu.
    task->FinishTask();
    // If the item has no MovieCharacter, the call names no owner and force makes it refresh all
    // registered costume owners.
    if (characterItem) RefreshDisfraces("MENU_STAND", true, characterItem->MovieCharacter);
}

void SetupMenuInvOption(rt::DisplayObject* option, int outFrame, int overFrame, int number) {
    if (!option) return;
    // The frame numbers and the index travel on the clip itself, so the same three handlers serve
    // any number of options.
    option->props().set("OutFrame", outFrame);
    option->props().set("OverFrame", overFrame);
    option->props().set("OptionIndex", number);
    option->addEventListener(rt::events::Click, {nullptr, "OnMenuInvOptionClick"}, OnMenuInvOptionClick);
    option->addEventListener(rt::events::RollOver, {nullptr, "OnMenuOptionOver"}, OnMenuOptionOver);
    option->addEventListener(rt::events::RollOut, {nullptr, "OnMenuOptionOut"}, OnMenuOptionOut);
    option->setUseHandCursor(true);
    // With its children closed to the mouse, the option itself is the event target and not its
    // text field.
    if (rt::Container* c = option->asContainer()) c->setMouseChildren(false);
}

void OnMenuInvOptionClick(rt::Event& e) {
    rt::DisplayObject* option = e.currentTarget ? e.currentTarget : e.target;
    objTask* task = option && option->parent() ? TaskOf(option->parent()) : nullptr;
    if (!task) return;
    const int index = static_cast<int>(option->props().get("OptionIndex").asNumber());
    // Options count from 1 and slot 0 is never chosen: with a MenuItems size of 4, the indices 1
    // to 3 are accepted. An index outside that range or an empty slot starts nothing, yet the
    // menu's task still finishes.
    const objMenuItem* entry =
        index >= 1 && index < static_cast<int>(task->MenuItems.size()) ? task->MenuItems[index].get() : nullptr;
    if (entry) {
        // This name is a command rather than a task: it starts dragging the flow's DragMovie.
        if (entry->TargetTask == "MENU_START_DRAG") {
            Inventario::StartItemDrag(task->ParentFlow ? task->ParentFlow->DragMovie : nullptr, true);
        } else {
            task->StartTask(entry->TargetTask);
        }
    }
    task->FinishTask();
}

void OnMenuOptionOver(rt::Event& e) { ShowOptionFrame(e, "OverFrame"); }
void OnMenuOptionOut(rt::Event& e) { ShowOptionFrame(e, "OutFrame"); }

bool MouseOverMenuScene() { return PointerOnShape("mcMenuScene"); }
bool MouseOverMenuInv() { return PointerOnShape("mcMenuInv"); }

bool MouseOverAnyItem() {
    const objScene* scene = engine().curScene;
    if (!scene) return false;
    const rt::Point p = RootPointer();
    for (objItem* item : scene->Items) {
        // Hidden items, items of type "T" and items without mouse events do not count as being
        // under the pointer.
        if (!item || !item->mc || !item->mc->visible() || item->Tipo == "T" || !item->HasMouseEvents) continue;
        rt::Clip* graph = item->Graph();
        // The test without the shape flag comes first, so the shape test runs only for graphics
        // that pass it.
        if (graph && graph->hitTestPoint(p.x, p.y, false) && graph->hitTestPoint(p.x, p.y, true)) return true;
    }
    return false;
}

// Returns 1 when the pop-up was closed and 0 when it was kept. A pop-up whose source is "PANEL"
// gives way only to a call with that same tag.
int HidePopUp(const std::string& tag, bool freeFlow) {
    Engine& e = engine();
    const std::string& source = freeFlow ? e.LastPopUpSourceFreeFlow : e.LastPopUpSource;
    if (tag != "PANEL" && source == "PANEL") return 0;
    if (tag == "PANEL") {
        // Sets the text delay one past the current delay: with curDelay at 7, curDelayTexto
        // becomes 8. Each set has its own pair of counters.
        if (freeFlow) e.curDelayTextoFreeFlow = e.curDelayFreeFlow + 1;
        else e.curDelayTexto = e.curDelay + 1;
    }
    ClosePopUp(freeFlow);
    return 1;
}

// Closes without regard to the source. The flag and the source tag are reset even when the clip is
// not found, so the recorded state does not claim an open pop-up.
void ClosePopUp(bool freeFlow) {
    Engine& e = engine();
    if (freeFlow) {
        if (rt::DisplayObject* popUp = RootChild("mcPopUp2")) popUp->setVisible(false);
        e.LastPopUpSourceFreeFlow.clear();
        e.mcPopUp2_visible = false;
    } else {
        if (rt::DisplayObject* popUp = RootChild("mcPopUp")) popUp->setVisible(false);
        e.mcPopUp_visible = false;
        e.LastPopUpSource.clear();
    }
}
