#pragma once
// The last three rooms of the story: the phone-call street, the grandmother's room and the university room
// with the ending. Each builder registers its room's items, flows and tasks (and the grandmother's room its
// dialogue blocks) into the scene it first makes current; the staged loader finds them by name.
#include <initializer_list>
#include <memory>
#include <string>

#include "game/content/TaskTable.h"

class objBlock;
class objFriend;
class objItem;

// Room builders, found by the loader as "SF_" + room name + "Tasks".
void SF_CuartoCelularTasks();
void SF_CuartoAbuelitaTasks();
void SF_CuartoUniversidadTasks();
// The grandmother's sixteen dialogue blocks; the last step of her room's builder.
void DialogsCuartoAbuelita();

namespace content {

// Clips of these rooms drawn with several still pictures (heads with their expressions, posters): they stand
// on frame 1 until a task sends them to a label. Registered with the library before the art is made.
void RegisterStoryClips();

// Makes the scene current so that the builder's AddItem calls land in it; false (logged) when it is missing.
bool EnterRoom(const std::string& sceneName);
// An item without a clip (scene start, delay, inventory and mouse items) or on a named child clip.
objItem* AddPlainItem(const std::string& id, const std::string& type, const std::string& clip = "");
// Hides children of the current room's clip, in the order given.
void HideRoomClips(std::initializer_list<const char*> names);
// Marks a child of the current room's clip so that the loader gives it its clicks back after the builder.
void MarkAlwaysClickable(const char* name);
// Keeps an outcome flow on the document under the name the question clips read at click time.
void KeepOutcomeFlow(const std::string& field, objFriend* flow);

// One spoken line ("B" block) of a dialogue: Spanish text, the English placeholder, then the block's own
// settings; registered with the dialogue manager.
struct LineRow {
    std::string Name;
    std::string Speaker;
    std::string Next;
    std::string ExpresionAtStart;
    std::string ExpresionAtEnd;
    std::string Texto;
    std::vector<std::function<void(objBlock&)>> Settings;
};
void AddLines(const std::vector<LineRow>& rows);

// Block settings, named as the block record names them.
using LineSetting = std::function<void(objBlock&)>;
LineSetting LineExtraWidth(int width);
LineSetting LineDeltaY(double delta);
LineSetting TaskAtStart(const std::string& id);
LineSetting TaskAtEnd(const std::string& id);
LineSetting FinishDialog(bool on);

// ---- Task fields used by these rooms beyond the shared ones ----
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
