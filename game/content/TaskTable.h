#pragma once
// The rooms are written as tables: one row per task, in the order the builder adds it to its flow, with the
// same columns as the story's task tables (ID, type, subtype, value, the task it waits for, and the fields set
// after AddTask). The helpers below name those fields as the task record does, so a row reads like its line.
#include <functional>
#include <string>
#include <vector>

#include "platform/Value.h"

class objFriend;
class objItem;
class objTask;

namespace content {

using Setting = std::function<void(objTask&)>;

struct TaskRow {
    std::string ID;
    std::string Type;
    rt::Value Subtype;
    rt::Value Value;
    std::string After;  // "START", a task ID of the same flow, or "" (started by its ID only)
    std::vector<Setting> Settings = {};
};

// Adds the rows to the flow in order, each followed by its settings.
void AddTasks(objFriend* flow, const std::vector<TaskRow>& rows);
// AddFriend(name, "", "") on the owner, then its rows. Null when the owner is missing or refuses the flow.
objFriend* AddFlow(objItem* owner, const std::string& name, const std::vector<TaskRow>& rows);

// ---- Task fields, named as the task record names them ----
Setting ItemName(const std::string& id);
Setting MovieName(const std::string& path);
Setting FrameLabel(const std::string& label);
Setting WaitMode(const std::string& mode);
Setting WaitFramesAtEndDesign(int frames);
Setting GuideMovieName(const std::string& name);
Setting MoveMode(const std::string& mode);
Setting TweenFrames(int frames);
Setting FontSize(int size);
Setting ExtraWidth(int width);
Setting LockDialog(bool on);
Setting PlayVoice(bool on);
Setting FriendToLunch(const std::string& flow);
Setting WalkBlocked(bool on);
Setting MenuSceneBlocked(bool on);
Setting InventoryBlocked(bool on);
Setting TakeTaskName(const std::string& id);
Setting LookTaskName(const std::string& id);
Setting TalkTaskName(const std::string& id);
// One AddMessage call: the text of the next language (the English track in this game).
Setting AddMessage(const std::string& text);
Setting AlphaMode(const std::string& mode);
Setting AlphaFrom(double value);
Setting AlphaTo(double value);
Setting CharacterName(const std::string& name);
Setting CharacterMovieName(const std::string& name);
Setting SoundID(const std::string& id);
Setting StopAllSounds(bool on);
Setting SoundLoops(int loops);
Setting WithFade(bool on);
Setting Position(const std::string& side);
Setting DeltaX(double delta);
Setting RestoreExpresion(bool on);
Setting ClickToClose(bool on);
Setting Expresion(const std::string& label);
Setting FinishScene(const std::string& scene);
Setting AddParent(const std::string& id);
Setting AddFinishParent(const std::string& id);
// One case of a DECIDE task: when the condition holds, the named task of the flow starts.
Setting Condition(const std::string& condition, const std::string& targetTask);

}  // namespace content
