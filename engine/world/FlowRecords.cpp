/*
 * Builds the flows of the content and the tasks in them. Adding a task first brings its type to
 * the engine's own name, then enters it in the engine's list and in the flow, and finally fills
 * the flow's start and event slots. PrepareTasks is the later step that links the tasks of a flow
 * and completes their events, and StartTask runs one by its ID. Captions and menu texts are kept
 * as numbered entries from which the language picks.
 */
#include "engine/world/FlowRecords.h"

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Languages.h"
#include "engine/tasks/Task.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

namespace {

// A subtype as the rename table reads it: no subtype counts as "".
std::string SubtypeText(const rt::Value& subtype) { return subtype.isUnset() ? "" : ToText(subtype); }

// A flow's caption text: a given, non-empty text fills entry 1; "" leaves the entry unset so that the
// item's own caption is shown instead, in the scene and in the inventory alike.
void SetFirstText(List1<rt::Value>& list, const rt::Value& text) {
    if (text.isUnset() || (text.isText() && text.asText().empty())) return;
    list.Set(1, text);
}

}  // namespace

TaskTypeName RenameTaskType(const std::string& type, const rt::Value& subtype) {
    struct Row {
        const char* given;
        const char* givenSubtype;  // null: any
        const char* type;
        const char* subtype;       // null: unchanged
    };
    // The first matching row wins and its result is not looked up again. "SCENE" without a subtype
    // becomes "SCENE" with "CHANGE", while "SCENE" with a subtype of its own matches no row and
    // passes unchanged.
    static const Row kRows[] = {
        {"INV", nullptr, "INVENTORY", nullptr},
        {"MENU_OPTIONS", nullptr, "MENUINV", nullptr},
        {"ITEM_MOVIE", nullptr, "ITEM", nullptr},
        {"CHANGE_SCENE_SOUND", nullptr, "SCENE", "CHANGE_SOUND"},
        {"SCENE", "", "SCENE", "CHANGE"},
        {"DIALOG", "TALK", "TALK", ""},
        {"RESUME_SCENE_SOUND", "", "SCENE", "RESUME_SOUND"},
        {"TURN", "", "ORIENT", ""},
        {"ANIMATION", nullptr, "ITEM", nullptr},
        {"GOTO_SCENE", nullptr, "FINISH_GAME", nullptr},
    };
    const std::string given = SubtypeText(subtype);
    for (const Row& row : kRows) {
        if (type != row.given) continue;
        // A null subtype in the row accepts anything; "" accepts only a missing or empty one.
        if (row.givenSubtype && given != row.givenSubtype) continue;
        TaskTypeName out{row.type, row.subtype ? rt::Value(row.subtype) : subtype};
        // The one case that needs both parts: "INV" with "SLOTS_VISIBLE" becomes "INVENTORY" with
        // "VISIBLE", though the row itself would keep the subtype.
        if (type == "INV" && given == "SLOTS_VISIBLE") out.Subtype = "VISIBLE";
        return out;
    }
    return {type, subtype};
}

objFriend::objFriend(const std::string& Name, const rt::Value& text, const rt::Value& text2) : Name(Name) {
    SetFirstText(Messages, text);
    SetFirstText(Messages2, text2);
}

rt::Value objFriend::Message() const { return TextInLanguage(Messages, nMessages); }

rt::Value objFriend::Message2() const { return TextInLanguage(Messages2, nMessages); }

void objFriend::AddMessage(const rt::Value& text, const rt::Value& text2) {
    // One counter serves both lists, so the two texts of a language share an entry number; a
    // missing second text still takes its place.
    ++nMessages;
    Messages.Set(nMessages, text);
    Messages2.Set(nMessages, text2);
}

objTask* objFriend::AddTask(const std::string& ID, const std::string& Type, const rt::Value& Subtype,
                            const rt::Value& val, const std::string& afterName) {
    Engine& e = engine();
    // Renamed before the task is made, so the tests for "SOUND" and "EVENT" below see the final
    // type.
    TaskTypeName name = RenameTaskType(Type, Subtype);
    objTask* task = e.Tasks.Emplace(ID, name.Type, name.Subtype, val, this, afterName);
    e.nTasks = e.Tasks.Count();
    task->Index = e.nTasks;
    // The engine's list creates the task; the flow stores a pointer to that same record.
    Tasks.push_back(task);
    nTasks = static_cast<int>(Tasks.size());
    if (task->Type == "SOUND") e.nSoundTasks = e.SoundTasks.Add(task);

    // The first task claiming a start slot keeps it. A second one is logged and raises FatalError,
    // but remains registered as a task.
    auto rootTask = [&](objTask*& slot, const char* kind) {
        if (!slot) {
            slot = task;
            return;
        }
        std::string owner = Item ? Item->ID : "";
        std::string scene = (Item && Item->Scene) ? Item->Scene->Name : "";
        WriteLog("FATAL ERROR: EL FLUJO: " + Name + " perteneciente al Item: " + owner + " de la escena: " + scene +
                 " tiene mas de una tarea " + kind);
        e.FatalError = true;
    };
    if (afterName == "START") rootTask(FirstTask, "START");
    else if (afterName == "START_INV") rootTask(FirstInvTask, "START_INV");

    if (task->Type == "EVENT") {
        task->Waiting = false;
        if (SubtypeText(task->Subtype) == "TIMER") task->TimerState = "S";
        // Events belong to the scene the room builder is filling, whatever the owner's scene.
        if (objScene* scene = e.curScene) {
            scene->nEventTasks = scene->EventTasks.Add(task);
            task->ParentScene = scene;
        }
        // With several events in a flow, the last one added is remembered here.
        EventTask = task;
    }
    return task;
}

bool objFriend::HasTaskType(const std::string& type, const std::optional<std::string>& subtype) const {
    // Leaving the subtype out accepts any; giving "" finds only tasks without a subtype.
    for (const objTask* task : Tasks)
        if (task->Type == type && (!subtype || SubtypeText(task->Subtype) == *subtype)) return true;
    return false;
}

objTask* objFriend::FindTask(const std::string& ID) const {
    for (objTask* task : Tasks)
        if (task->ID == ID) return task;
    return nullptr;
}

void objFriend::StartTask(const std::string& ID) {
    // An unknown ID is passed over silently.
    if (objTask* task = FindTask(ID)) task->PerformTask();
}

int objFriend::PrepareTasks() {
    const bool fast = document().FastTesting;
    for (objTask* task : Tasks) {
        // A link failure ends the preparation at once, so the tasks after this one stay
        // unprepared.
        if (task->LinkParents() == -2) return -2;
        task->LinkFinishParents();
        const std::string subtype = SubtypeText(task->Subtype);
        if (task->Type == "EVENT") {
            const rt::Value& itemName = task->ItemName;
            // An event that names no item, or names "CURRENT_DELAY", is tied to the flow's own
            // item; a flow without an item leaves the name as it was.
            if (itemName.isUnset() || (itemName.isText() && (itemName.asText().empty() ||
                                                             itemName.asText() == "CURRENT_DELAY"))) {
                if (Item) task->ItemName = Item->ID;
            }
            if (task->AutoStart) AddAction(task->EnableAction);
            // Gives the timer clip a way back to its task.
            if (task->mcTimer) task->mcTimer->props().set("objOwner", rt::Value::object(task));
        }
        // The changes below are written into the task itself: a "MOVE" in mode "TWEEN" holds
        // "DIRECT" from then on.
        if (!fast) continue;
        // Fast testing makes slow effects immediate.
        if (task->Type == "SCENE") task->WithFade = false;
        else if (task->Type == "PANEL") task->ClickToClose = true;
        else if (task->Type == "ZOOM" && subtype == "TWEEN") task->Subtype = "DIRECT";
        else if (task->Type == "ZOOM" && subtype == "RESET_TWEEN") task->Subtype = "RESET";
        else if (task->Type == "MOVE" && task->MoveMode == "TWEEN") task->MoveMode = "DIRECT";
        else if (task->Type == "ITEM" && task->MoveMode == "ALPHA_TWEEN") task->MoveMode = "ALPHA_DIRECT";
        else if (task->Type == "ITEM" && task->MoveMode == "RESIZE_TWEEN") task->MoveMode = "RESIZE_DIRECT";
    }
    return 0;
}

void objFriend::PauseMovies(bool pause) {
    for (objTask* task : Tasks) {
        // Tasks not yet started or already finished have no running animation to hold.
        if (task->State == TASK_READY || task->State == TASK_FINISHED) continue;
        rt::Clip* clip = task->AniMovieTarget.get();
        // IsPlaying is read but not written here; the resuming call relies on it still being true
        // to find the clips that were stopped.
        if (!clip || !clip->props().get("IsPlaying").asBool()) continue;
        const std::string subtype = SubtypeText(task->Subtype);
        if (subtype != "GOTOANDPLAY" && subtype != "GOTOANDPLAYMC" && subtype != "PLAY") continue;
        if (pause) clip->stop();
        else clip->play();
    }
}

objMenuItem::objMenuItem(const std::string& MenuText, const std::string& TargetTask)
    : MenuText(MenuText), TargetTask(TargetTask) {
    // The first text doubles as entry 1 and as the text shown until AddMessage finds a better one.
    Messages.Set(1, MenuText);
}

void objMenuItem::AddMessage(const std::string& text) {
    ++nMessages;
    Messages.Set(nMessages, text);
    // A text for another language is stored but leaves MenuText alone.
    if (ShowsInLanguage(nMessages, text)) MenuText = text;
}
