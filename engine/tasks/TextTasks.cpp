// Text, dialogue, screen and menu tasks: PANEL (a timed text balloon), TALK (a dialogue of the dialogue
// manager), SCREEN (a full-screen clip of the root), MENUSCENE and MENUINV (the two context menus) and
// XFILESTEXT (a text typed out letter by letter that then fades). Each hands itself to the presentation,
// which finishes it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/DialogWindow.h"
#include "engine/presentation/Dialogs.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/Screens.h"
#include "engine/presentation/TaskTexts.h"
#include "engine/tasks/Task.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Pools.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"
#include "platform/Stage.h"

namespace {

// The first text field inside a clip.
rt::TextField* FindTextField(rt::DisplayObject* clip) {
    // Null is accepted, so a look-up result or a child can be passed unchecked. The search is
    // depth first in child order: a field nested inside the first child wins over a field that is
    // itself the second child.
    if (!clip) return nullptr;
    if (rt::TextField* field = clip->asTextField()) return field;
    rt::Container* c = clip->asContainer();
    if (!c) return nullptr;
    for (const auto& child : c->children())
        if (rt::TextField* field = FindTextField(child.get())) return field;
    return nullptr;
}

// The UTF-8 text cut into its characters.
std::vector<std::string> Characters(const std::string& text) {
    // The lead byte gives the length. For the bytes 61 C3 A9 the first turn cuts one byte, and the
    // second, since C3 lies between C0 and E0, cuts two. A byte below C0, a stray continuation
    // byte included, becomes a piece of its own. If the text ends inside a character, substr
    // returns what is left and i passes the size, which ends the loop.
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The typed-text box's field: the document's GetXFilesTextField, else the box's first text field.
rt::TextField* XFilesField(rt::DisplayObject* box) {
    // The result of the document's operation counts only when it is a text field; otherwise the
    // search inside the box decides. The outcome can still be null, so callers have to check it.
    rt::Clip* root = document().Root.get();
    if (root && root->hasOperation("GetXFilesTextField")) {
        auto field = root->callOperation("GetXFilesTextField").asDisplay();
        if (field && field->asTextField()) return field->asTextField();
    }
    return FindTextField(box);
}

}  // namespace

// The order matters: a phrase drawn from the pool replaces expression, position and text, so it
// must be taken before the character is placed and posed and before the balloon is shown from this
// task's fields.
void objTask::PerformPanel() {
    Engine& e = engine();
    // 1
    if (ToText(Subtype) == "CANCEL") {
        if (InFreeFlow()) ClosePanelFreeFlow(false);
        else ClosePanel(false);
        FinishTask();
        return;
    }
    // 2: a missing pool, or one without phrases, leaves the task's own text.
    if (!CommentSource.isUnset()) {
        const std::string name = ToText(CommentSource);
        objPool* pool = FindPool(name);
        objFrasePool* phrase = pool ? pool->GetFrase() : nullptr;
        if (!pool) {
            WriteLog("WARNING: no existe el pool de frases: " + name + " (tarea " + ID + ")");
        } else if (!phrase) {
            WriteLog("WARNING: el pool de frases " + name + " no tiene frases (tarea " + ID + ")");
        } else {
            Expresion = phrase->Expresion;
            Position = phrase->Position;
            PanelText = phrase->Texto;
        }
    }
    // 3
    if (!Position.empty()) {
        // The speaking character's own scene comes before the current one, so the character is
        // placed where it belongs even when another scene is on show.
        objScene* scene = ItemCharacter && ItemCharacter->Scene ? ItemCharacter->Scene : e.curScene;
        if (scene) scene->StandCharacter(Position, ItemCharacter, false);
    }
    // 4, 5
    ApplyExpresion();
    if (!ItemCharacter && Item.isUnset()) Item = "CURRENT_CHARACTER";
    // 6, 7
    ShowPanel(this, "");
    // With NO_WAIT the flow goes on while the balloon is still up; with other subtypes the task
    // stays open until the balloon's end finishes it.
    if (ToText(Subtype) == "NO_WAIT") FinishTask();
}

void objTask::PerformTalk() {
    Engine& e = engine();
    // 2
    if (InFreeFlow()) {
        if (rt::DisplayObject* popUp = RootChild("mcPopUp2"); popUp && popUp->visible()) {
            WriteLog("1.HidePopUp desde PerformTalk");
            HidePopUp("PANEL", true);
        }
    } else if (rt::DisplayObject* popUp = RootChild("mcPopUp"); popUp && popUp->visible()) {
        WriteLog("2.HidePopUp desde PerformTalk");
        HidePopUp("PANEL", false);
    }
    // 3 to 7
    RemoveAction("DIALOG_CANCELED");
    LockDialogs(LockDialog);
    e.DialogTask = this;
    ApplyExpresion();
    ShowSystemPointer();
    // 8
    objBlockAdmin* admin = BlockAdmin();
    // The dialogue manager is what carries the talk to its end. Without it the task would hold its
    // flow forever, so it finishes here.
    if (!admin) {
        WriteLog("WARNING: no existe el administrador de dialogos; se finaliza la tarea " + ID);
        FinishTask();
        return;
    }
    // With no current scene the manager gets a null clip, and an unset block name reaches it as
    // empty text. Started is cleared last, once the new clip and block are in place.
    admin->MainMovie = e.curScene ? e.curScene->Personaje : nullptr;
    admin->BlockName = BlockName.isUnset() ? "" : ToText(BlockName);
    admin->Started = false;
}

void objTask::PerformScreen() {
    Engine& e = engine();
    const std::string sub = ToText(Subtype);
    if (sub == "END") {
        FinishTask();
        return;
    }
    if (!sub.empty() && sub != "START") return;
    // Only a positive frame count puts the task into stepping; without one, StepScreen does
    // nothing and the screen has no time limit of its own.
    if (ScreenFrames > 0) {
        CurScreenDelay = 0;
        State = TASK_STEPPING;
    }
    ShowSystemPointer();
    HidePopUp("PANEL");
    objTask* shown = e.ScreenTask;
    e.ScreenTask = this;
    if (!ShowScreen(this)) {
        // Nothing to wait for: the flow goes on, and the screen still shown keeps its task.
        e.ScreenTask = shown;
        FinishTask();
        return;
    }
    // The view is stored and the inventory hidden only after the screen has really come up, so a
    // failed ShowScreen leaves both untouched.
    if (KeepScenePosition && e.curScene) e.curScene->StoreView();
    if (HideInventory) Inventario::SetVisible(false);
}

void objTask::StepScreen() {
    if (ScreenFrames <= 0) return;
    // The count is tested before it is raised: with ScreenFrames 3, three steps take it from 0 to
    // 3 and the fourth finishes the task.
    if (CurScreenDelay >= ScreenFrames) FinishTask();
    else ++CurScreenDelay;
}

void objTask::PerformMenuScene() {
    Engine& e = engine();
    ShowSystemPointer();
    e.MenuSceneTask = this;
    HidePopUp("PANEL");
    if (e.curScene && e.curScene->CurCharacterItem)
        ApplyExpresion(e.curScene->CurCharacterItem->NormalExpresion, true, e.curScene->CurCharacterItem);
    // A task without a parent flow opens the menu with a null item. The scene menu gets just the
    // flow's target item, while PerformMenuInv passes on the whole flow.
    ShowMenuScene(ParentFlow ? ParentFlow->TargetItem : nullptr, this);
}

void objTask::PerformMenuInv() {
    Engine& e = engine();
    ShowSystemPointer();
    e.MenuInvTask = this;
    HidePopUp("PANEL");
    if (e.curScene && e.curScene->CurCharacterItem)
        ApplyExpresion(e.curScene->CurCharacterItem->NormalExpresion, true, e.curScene->CurCharacterItem);
    ShowMenuInv(ParentFlow, this);
}

void objTask::PerformXFilesText() {
    rt::DisplayObject* box = RootChild("mcXFiles");
    // The box becomes visible at alpha 0 with its field emptied, so text from an earlier run
    // cannot flash up; the first step makes it opaque. If the box is missing the task still goes
    // into stepping, and its first step finishes it.
    if (box) {
        box->setAlpha(0);
        box->setVisible(true);
        if (rt::TextField* field = XFilesField(box)) field->setText("");
    } else {
        WriteLog("WARNING: no existe el movie mcXFiles (tarea " + ID + ")");
    }
    TextoXFilesCurDelay = 0;
    // -1 marks the step that shows the box before a letter is typed; from 0 on, the value is the
    // index of the next character.
    curCharXFiles = -1;
    State = TASK_STEPPING;
}

void objTask::StepXFilesText() {
    rt::DisplayObject* box = RootChild("mcXFiles");
    if (!box) {
        FinishTask();
        return;
    }
    rt::TextField* field = XFilesField(box);
    // The text is expanded and cut again on each step, and working on whole characters keeps a
    // multi-byte letter from being appended in halves.
    const std::vector<std::string> chars = Characters(XFilesText.isUnset() ? "" : ToText(XFilesText));
    const int length = static_cast<int>(chars.size());
    int next = static_cast<int>(ToNumber(curCharXFiles));
    const double hold = XFilesHoldFrames.isUnset() ? 40 : ToNumber(XFilesHoldFrames);
    const double fade = (DeltaAlpha.isUnset() ? 10 : ToNumber(DeltaAlpha)) / 100;
    // 1
    if (box->alpha() < 1 && next == -1) box->setAlpha(1);
    // 2 to 4
    if (next <= length - 1) {
        // For a text of two characters, step 1 only shows the box (-1 to 0), step 2 adds the first
        // character, and step 3 adds the second and restarts the delay. An empty text passes
        // through here once, at -1, and then goes on to the hold.
        if (next >= 0 && field) field->setText(field->text() + chars[next]);
        if (next == length - 1) TextoXFilesCurDelay = 0;
        curCharXFiles = next + 1;
    } else if (ToNumber(TextoXFilesCurDelay) >= hold) {
        // With the defaults, 40 steps of holding are followed by ten that lower alpha from 1 to 0
        // by 0.1 each. The step after that finds 0 and finishes, so the box is fully faded before
        // the flow goes on.
        if (box->alpha() <= 0) {
            box->setAlpha(0);
            FinishTask();
        } else {
            // Whole hundredths keep the steps exact, so that the fade reaches 0.
            box->setAlpha(std::max(0.0, std::round((box->alpha() - fade) * 100) / 100));
        }
    } else {
        TextoXFilesCurDelay = ToNumber(TextoXFilesCurDelay) + 1;
    }
}
