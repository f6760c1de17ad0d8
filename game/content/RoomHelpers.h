#pragma once
// What every room builder uses beside its task tables: entering the room's scene, adding its plain and world
// items (and the English placeholder of their texts), hiding and marking the room's child clips, keeping
// outcome flows for the question clips, and the spoken lines of its dialogues.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/presentation/Languages.h"
#include "platform/Value.h"

class objBlock;
class objFriend;
class objItem;

namespace content {

// The placeholder of every English line of this game: an untranslated text, shown in Spanish.
inline const char* const kEnglish = kUntranslated;

// Clips of the rooms drawn with several still pictures (heads with their expressions, posters): they stand
// on frame 1 until a task sends them to a label. Registered with the library before the art is made.
void RegisterStoryClips();

// Makes the scene current so that the builder's AddItem calls land in it; false (logged) when it is missing.
bool EnterRoom(const std::string& sceneName);
// An item without a clip (scene start, delay, inventory and mouse items) or on a named child clip.
objItem* AddPlainItem(const std::string& id, const std::string& type, const std::string& clip = "");
// An item with its texts: the first-language text as AddItem's description, then one AddMessage per further
// text; `removeEvents` takes its pointer handling away for good. Null when AddItem refuses it.
objItem* AddWorldItem(const std::string& clip, const std::string& id, const rt::Value& firstText,
                      const std::vector<std::string>& moreTexts, bool removeEvents);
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

}  // namespace content
