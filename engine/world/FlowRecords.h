#pragma once
// Flows (objFriend): the ordered tasks an item owns and one kind of event starts, named after what starts
// them. Also the small records that hang off flows and tasks: the reverse link objBackFriend, the DECIDE
// case objCondition and the option-menu entry objMenuItem. Fields marked [S] are kept in the flow record.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "platform/Value.h"

namespace rt {
class DisplayObject;
}
class objItem;
class objTask;

class objFriend {
public:
    // The caller passes the name upper-cased. Given texts become entry 1 of Messages / Messages2.
    objFriend(const std::string& Name, const rt::Value& text = rt::Value(), const rt::Value& text2 = rt::Value());

    int Index = 0;
    std::string Name;
    objItem* Item = nullptr;
    objItem* TargetItem = nullptr;
    objItem* DragItem = nullptr;                     // [S]
    std::shared_ptr<rt::DisplayObject> DragMovie;    // [S]
    objTask* FirstTask = nullptr;
    objTask* FirstInvTask = nullptr;
    std::vector<objTask*> Tasks;                     // [S] 0-based, owned by the engine's Tasks
    int nTasks = 0;
    List1<rt::Value> Messages;                       // [S] hover caption in the scene, by language
    List1<rt::Value> Messages2;                      // [S] hover caption in the inventory
    int nMessages = 1;                               // [S]
    bool ShowCaption = true;
    bool ShowInvCaption = true;
    rt::Value BlockInput;                            // boolean or unset
    bool NoFriendHandle = false;
    bool IsSkipIntro = false;
    bool InvDropEnabled = true;
    objTask* EventTask = nullptr;                    // [S] the last EVENT task added
    int FinishedTasks = 0;                           // [S]
    int PassedFrames = 0;                            // [S]
    bool LastWalkTask = false;                       // [S]
    bool FreeFlow = false;                           // [S]
    int State = 0;                                   // [S] 0 idle, 1 running
    int conFinalizado = 2;                           // [S] idle-frame counter

    // Captions in the current language (entry 1 when the lists do not reach it).
    rt::Value Message() const;
    rt::Value Message2() const;
    void AddMessage(const rt::Value& text, const rt::Value& text2 = rt::Value());

    // Builds, registers and returns a task; old type names are rewritten first.
    // afterName: "START" / "START_INV" root task, "" started only by name, else the parent task's ID.
    objTask* AddTask(const std::string& ID, const std::string& Type, const rt::Value& Subtype,
                     const rt::Value& val, const std::string& afterName);
    bool HasTaskType(const std::string& type, const std::optional<std::string>& subtype = std::nullopt) const;
    objTask* FindTask(const std::string& ID) const;
    void StartTask(const std::string& ID);
    int PrepareTasks();  // -2 stops loading, else 0
    void PauseMovies(bool pause);
};

// Reverse link kept by the friend item: which flow of which target item it starts.
class objBackFriend {
public:
    objBackFriend(objItem* TargetItem, objItem* DragItem, objFriend* Friend)
        : TargetItem(TargetItem), DragItem(DragItem), Friend(Friend) {}
    objItem* TargetItem = nullptr;
    objItem* DragItem = nullptr;
    objFriend* Friend = nullptr;
};

// One case of a DECIDE task.
class objCondition {
public:
    objCondition(const std::string& ConditionText, const std::string& TargetTask)
        : ConditionText(ConditionText), TargetTask(TargetTask) {}
    std::string ConditionText;
    std::string TargetTask;
    std::string ItemName;
    rt::Value MovieName;
    rt::Value MoviePath1, MoviePath2;
    double DeltaX = 20, DeltaY = 20;
    std::string CharacterName;
    bool LiveMouse = false;
};

// One entry of a MENUINV option menu.
class objMenuItem {
public:
    objMenuItem(const std::string& MenuText, const std::string& TargetTask);
    std::string MenuText;
    std::string TargetTask;            // a task ID of the same flow, or "MENU_START_DRAG"
    List1<std::string> Messages;       // by language; entry 1 is the constructor's text
    int nMessages = 1;
    void AddMessage(const std::string& text);
};

// The current type and subtype of a task type name, old names rewritten (AddTask's table).
struct TaskTypeName {
    std::string Type;
    rt::Value Subtype;
};
TaskTypeName RenameTaskType(const std::string& type, const rt::Value& subtype);
