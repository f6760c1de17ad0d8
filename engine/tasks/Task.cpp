/*
 * Builds a task's record and links it to the other tasks of its flow. The constructor spreads the
 * generic subtype and value over the fields that the task types read, and the Add methods then
 * append texts, menu items, conditions and parents. Parents are kept as names at first;
 * LinkParents and LinkFinishParents turn them into pointers, so they must run after all tasks of
 * the flow exist and again if names are added later.
 */
#include "engine/tasks/Task.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameLife.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Languages.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"

namespace {

// Compares without converting: a value that is not text never matches.
bool IsText(const rt::Value& v, const char* text) { return v.isText() && v.asText() == text; }

}  // namespace

// The parameters Subtype and val hide the members of the same name and are moved from in the
// initializer list. The body must therefore read this->Subtype and this->val.
objTask::objTask(const std::string& ID, const std::string& Type, rt::Value Subtype, rt::Value val,
                 objFriend* ParentFlow, const std::string& AfterTask)
    : ID(ID), Type(Type), Subtype(std::move(Subtype)), val(std::move(val)), ParentFlow(ParentFlow) {
    MenuItems.resize(1);
    const std::string sub = ToText(this->Subtype);
    const std::string valText = this->val.isUnset() ? std::string() : ToText(this->val);

    // The after-task name decides how the task starts.
    if (AfterTask.empty()) {
        // MANUAL lasts only until a parent is added: AddParent and AddFinishParent set the mode
        // back to NORMAL.
        StartMode = "MANUAL";
    } else if (AfterTask == "START" || AfterTask == "START_INV") {
        IsStartTask = true;
    } else {
        ParentNames.push_back(AfterTask);
        nParents = 1;
    }

    if (IsText(this->val, "POSITIVE") || IsText(this->val, "NEGATIVE")) ScaleXSign = this->val;

    if (Type == "DELAY") {
        FriendToLunch = rt::Value();
        double units = ToNumber(this->val);
        if (std::isnan(units)) {
            // A NaN total would never be reached by the frame counter and stall the story.
            WriteLog("WARNING: la tarea DELAY " + ID + " tiene un valor que no es un numero: " + valText +
                     " ... se usara 0");
            units = 0;
        }
        // Only DELAY tasks get a frame count; for the other types DelayFrames stays unset.
        DelayFrames = units * Engine::DelayFramesPerUnit;
    }
    if (Type == "PANEL") PopUpDelay = this->Subtype;
    if (Type == "DISABLE_EVENTS") ItemName = this->val;
    if (Type == "ORIENT") Position = valText;

    // Set for every type, as are the four copies further down, so a filled field does not mean
    // that the task uses it.
    SceneName = this->val;

    if (Type == "ITEM" && sub == "SET_MESSAGES") {
        nMessages = 1;
        // Entry 0 is filler, so the value becomes message 1 and the next AddMessage writes message
        // 2.
        Messages = {"", valText};
    }
    if (Type == "PANEL") {
        PanelText = this->val;
        nMessages = 1;
        Messages = {"", valText};
        UnblockMouseOnStart = true;
        FinishFlowOnClose = false;
    }
    if (Type == "XFILESTEXT") {
        XFilesText = this->val;
        XFilesHoldFrames = 40;
        TextoXFilesCurDelay = 0;
        nMessages = 1;
        Messages = {"", valText};
        DeltaAlpha = 10;
    }

    ActionName = this->val;
    InventoryOperation = this->val;
    VisibleValue = this->val;
    FlowName = this->val;

    if (Type == "ITEM") {
        ItemSubtype = this->Subtype;
        ItemValue = this->val;
    }
    if (Type == "TALK") BlockName = this->val;
    if (Type == "EXPRESION") Expresion = this->val;
    if (Type == "ENABLE") EnableValue = this->val;
    if (Type == "CHARACTER" && sub == "ACTIVATE") CharacterMovieName = valText;
    if (Type == "FINISH_GAME") FinishLabel = valText;

    // Comes last and reads the members Type and Subtype, which are set by now.
    InitRefreshTerrain();
}

// Defined here because the header only forward-declares objCondition and objMenuItem, and their
// unique_ptrs need the complete types to delete them.
objTask::~objTask() = default;

// Marks the task types that change what stands on the walk grid. It writes the field directly, so
// RefreshTerrainState stays 1 and a default can be told from a value set through
// RefreshTerrain(v). Flags are only raised here, never lowered.
void objTask::InitRefreshTerrain() {
    static const char* const kItemSubtypes[] = {"RESIZE_DIRECT", "RESIZE_TWEEN", "GOTOANDSTOP", "GOTOANDPLAY",
                                                "GOTOANDPLAYMC", "GOTOANDSTOPMC", "VISIBLE",
                                                "RESTORE_VISUAL_PROPERTIES", "SINCRO_POSITION"};
    if (Type == "ITEM") {
        const std::string sub = ToText(Subtype);
        for (const char* s : kItemSubtypes) {
            if (sub == s) pRefreshTerrain = true;
        }
    } else if (Type == "MOVE" || Type == "ORIENT" || Type == "CHARACTER" || Type == "WALK") {
        pRefreshTerrain = true;
    }
    if (Type == "WALK") WaitTerrainUntilFinish = true;
}

void objTask::AddMessage(const std::string& text) {
    ++nMessages;
    Messages.resize(nMessages + 1);
    Messages[nMessages] = text;
    // The first text is taken whatever the language, as a fallback. A PANEL built with "Hi" holds
    // message 1; adding "Hola" makes it message 2, and PanelText changes only if ShowsInLanguage
    // accepts number 2.
    if (nMessages == 1 || ShowsInLanguage(nMessages, text)) {
        if (Type == "PANEL") PanelText = text;
        if (Type == "XFILESTEXT") XFilesText = text;
    }
}

objMenuItem* objTask::AddMenuItem(const std::string& text, const std::string& targetTask) {
    MenuItems.push_back(std::make_unique<objMenuItem>(text, targetTask));
    // The null entry 0 is not counted, so nMenuItems is also the index of the last item. The
    // returned pointer stays valid when the vector grows, because the items live on the heap.
    nMenuItems = static_cast<int>(MenuItems.size()) - 1;
    return MenuItems.back().get();
}

objCondition* objTask::AddCondition(const std::string& conditionText, const std::string& targetTask) {
    Conditions.push_back(std::make_unique<objCondition>(conditionText, targetTask));
    nConditions = static_cast<int>(Conditions.size());
    return Conditions.back().get();
}

void objTask::AddParent(const std::string& name) {
    ParentNames.push_back(name);
    nParents = static_cast<int>(ParentNames.size());
    StartMode = "NORMAL";
}

void objTask::AddFinishParent(const std::string& name) {
    FinishParentNames.push_back(name);
    nFinishParents = static_cast<int>(FinishParentNames.size());
    StartMode = "NORMAL";
}

objTask* objTask::FindSiblingTask(const std::string& id) const {
    return ParentFlow ? ParentFlow->FindTask(id) : nullptr;
}

bool objTask::InFreeFlow() const { return ParentFlow && ParentFlow->FreeFlow; }

// Fills Parents index by index to match ParentNames. A parent that can't be found is logged and
// left null, and the result is still 0; only a parent of a forbidden type gives -2.
int objTask::LinkParents() {
    Parents.assign(ParentNames.size(), nullptr);
    const std::string flowName = ParentFlow ? ParentFlow->Name : "";
    objItem* flowItem = ParentFlow ? ParentFlow->Item : nullptr;
    const std::string flowItemId = flowItem ? flowItem->ID : "";
    for (size_t i = 0; i < ParentNames.size(); ++i) {
        const std::string& name = ParentNames[i];
        if (name.empty()) continue;
        objTask* parent = FindSiblingTask(name);
        if (!parent) {
            WriteLog("No se encontró la tarea padre : " + name + " para la tarea: " + ID + " del flujo: " +
                     flowName + " sobre: " + flowItemId);
            if (ParentScene) WriteLog("...en la escena: " + ParentScene->Name);
            continue;
        }
        if (parent->Type == "DECIDE" || parent->Type == "MENUSCENE" || parent->Type == "MENUINV") {
            const std::string sceneName = (flowItem && flowItem->Scene) ? flowItem->Scene->Name : "";
            WriteLog("CRITICAL ERROR!!!!! ESCENA: " + sceneName + " La tarea: " + ID + " del flujo: " + flowName +
                     " sobre: " + flowItemId + " tiene como padre a una tarea que no puede ser padre: " + name +
                     " por ser de tipo : " + parent->Type);
            RemoveEngineListeners();
            // Returns in the middle of the loop, so this entry and those after it remain null.
            return -2;
        }
        Parents[i] = parent;
    }
    return 0;
}

void objTask::LinkFinishParents() {
    FinishParents.assign(FinishParentNames.size(), nullptr);
    for (size_t i = 0; i < FinishParentNames.size(); ++i) {
        // An unknown finish parent stays null without a log line, unlike in LinkParents.
        if (!FinishParentNames[i].empty()) FinishParents[i] = FindSiblingTask(FinishParentNames[i]);
    }
}

void objTask::ResolveSceneNameVar() {
    // A value such as "*room" means the scene named by the variable room. Only SceneName is
    // replaced; val keeps its asterisk, so a later call reads the variable's current value again.
    if (val.isText() && !val.asText().empty() && val.asText()[0] == '*') {
        SceneName = GetDynamicVar(val.asText().substr(1));
    }
}
