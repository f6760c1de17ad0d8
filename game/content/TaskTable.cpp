/*
 * Turns tables of task rows into tasks on a flow. Each row becomes one AddTask call, and the row's
 * settings then run on the task that call returned. The helpers below change no task when called:
 * they capture their arguments in a closure, and the write happens when AddTasks invokes it.
 * AddFlow creates the flow on an item first, then fills it the same way.
 */
#include "game/content/TaskTable.h"

#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"

namespace content {

// A null flow is a no-op, which lets AddFlow pass on the result of AddFriend unchecked.
void AddTasks(objFriend* flow, const std::vector<TaskRow>& rows) {
    if (!flow) return;
    for (const TaskRow& row : rows) {
        objTask* task = flow->AddTask(row.ID, row.Type, row.Subtype, row.Value, row.After);
        // A row that yields no task loses its settings too, but the rows after it are still added.
        if (!task) continue;
        // Settings run in list order, so the later of two writes to one field wins: TweenFrames(5)
        // followed by TweenFrames(10) leaves 10. An empty Setting would throw
        // std::bad_function_call.
        for (const Setting& set : row.Settings) set(*task);
    }
}

objFriend* AddFlow(objItem* owner, const std::string& name, const std::vector<TaskRow>& rows) {
    if (!owner) return nullptr;
    objFriend* flow = owner->AddFriend(name, "", "");
    AddTasks(flow, rows);
    // A non-null result means only that the flow exists; rows that yielded no task are not
    // reported.
    return flow;
}

Setting ItemName(const std::string& id) {
    // Captured by value, as in the other helpers: the argument may be a temporary that is gone
    // before the closure runs.
    return [id](objTask& t) { t.ItemName = id; };
}
Setting MovieName(const std::string& path) {
    return [path](objTask& t) { t.MovieName = path; };
}
Setting FrameLabel(const std::string& label) {
    return [label](objTask& t) { t.FrameLabel = label; };
}
Setting WaitMode(const std::string& mode) {
    return [mode](objTask& t) { t.WaitMode = mode; };
}
Setting WaitFramesAtEndDesign(int frames) {
    return [frames](objTask& t) { t.WaitFramesAtEndDesign = frames; };
}
Setting GuideMovieName(const std::string& name) {
    return [name](objTask& t) { t.GuideMovieName = name; };
}
Setting MoveMode(const std::string& mode) {
    return [mode](objTask& t) { t.MoveMode = mode; };
}
Setting TweenFrames(int frames) {
    return [frames](objTask& t) { t.TweenFrames = frames; };
}
Setting FontSize(int size) {
    return [size](objTask& t) { t.FontSize = size; };
}
Setting ExtraWidth(int width) {
    return [width](objTask& t) { t.ExtraWidth = width; };
}
Setting LockDialog(bool on) {
    return [on](objTask& t) { t.LockDialog = on; };
}
Setting PlayVoice(bool on) {
    return [on](objTask& t) { t.PlayVoice = on; };
}
Setting FriendToLunch(const std::string& flow) {
    // Stores the name only; nothing here checks that such a flow exists.
    return [flow](objTask& t) { t.FriendToLunch = flow; };
}
Setting WalkBlocked(bool on) {
    return [on](objTask& t) { t.WalkBlocked = on; };
}
Setting MenuSceneBlocked(bool on) {
    return [on](objTask& t) { t.MenuSceneBlocked = on; };
}
Setting InventoryBlocked(bool on) {
    return [on](objTask& t) { t.InventoryBlocked = on; };
}
Setting TakeTaskName(const std::string& id) {
    return [id](objTask& t) { t.TakeTaskName = id; };
}
Setting LookTaskName(const std::string& id) {
    return [id](objTask& t) { t.LookTaskName = id; };
}
Setting TalkTaskName(const std::string& id) {
    return [id](objTask& t) { t.TalkTaskName = id; };
}
Setting AddMessage(const std::string& text) {
    // Calls the task's method instead of assigning a field, so two of these in a row make two
    // calls, in list order.
    return [text](objTask& t) { t.AddMessage(text); };
}
Setting AlphaMode(const std::string& mode) {
    return [mode](objTask& t) { t.AlphaMode = mode; };
}
Setting AlphaFrom(double value) {
    return [value](objTask& t) { t.AlphaFrom = value; };
}
Setting AlphaTo(double value) {
    return [value](objTask& t) { t.AlphaTo = value; };
}
Setting CharacterName(const std::string& name) {
    return [name](objTask& t) { t.CharacterName = name; };
}
Setting CharacterMovieName(const std::string& name) {
    return [name](objTask& t) { t.CharacterMovieName = name; };
}
Setting SoundID(const std::string& id) {
    return [id](objTask& t) { t.SoundID = id; };
}
Setting StopAllSounds(bool on) {
    return [on](objTask& t) { t.StopAllSounds = on; };
}
Setting SoundLoops(int loops) {
    return [loops](objTask& t) { t.SoundLoops = loops; };
}
Setting WithFade(bool on) {
    return [on](objTask& t) { t.WithFade = on; };
}
Setting Position(const std::string& side) {
    return [side](objTask& t) { t.Position = side; };
}
Setting DeltaX(double delta) {
    return [delta](objTask& t) { t.DeltaX = delta; };
}
Setting RestoreExpresion(bool on) {
    return [on](objTask& t) { t.RestoreExpresion = on; };
}
Setting ClickToClose(bool on) {
    return [on](objTask& t) { t.ClickToClose = on; };
}
Setting Expresion(const std::string& label) {
    return [label](objTask& t) { t.Expresion = label; };
}
Setting FinishScene(const std::string& scene) {
    return [scene](objTask& t) { t.FinishScene = scene; };
}
Setting AddParent(const std::string& id) {
    return [id](objTask& t) { t.AddParent(id); };
}
Setting AddFinishParent(const std::string& id) {
    return [id](objTask& t) { t.AddFinishParent(id); };
}
Setting Condition(const std::string& condition, const std::string& targetTask) {
    // Condition and target travel in one closure, so they stay paired; a row with several cases
    // lists one Condition for each, added in list order.
    return [condition, targetTask](objTask& t) { t.AddCondition(condition, targetTask); };
}

}  // namespace content
