/*
 * Gives the room builders their shared tools: choosing the current scene, adding items to it,
 * adjusting its child clips, storing outcome flows and registering dialogue lines. EnterRoom must
 * succeed first, because the item and clip helpers work on the engine's current scene instead of
 * taking one. The setting functions at the end do no work when called; each returns a closure that
 * later writes its value into a task or dialogue block. AddLines applies the block closures
 * itself, while task closures travel in the task tables.
 */
#include "game/content/StoryRooms.h"

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Lookups.h"
#include "engine/presentation/Dialogs.h"
#include "engine/tasks/Task.h"
#include "engine/world/Flows.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"
#include "platform/Library.h"

namespace content {

namespace {
// The editor's "stop on the first frame": the clip only moves when it is sent to a label.
class StillClip : public rt::Behaviour {
public:
    // Stops the clip at once and again whenever playback reaches frame 1. The frame script holds a
    // plain pointer to the clip, so it must not outlive it.
    void bind(rt::Clip& clip) override {
        clip.stop();
        rt::Clip* self = &clip;
        clip.addFrameScript(1, [self] { self->stop(); });
    }
};

const char* const kStillClips[] = {
    "mcCabezaAbuelita_Still",
    "mcCabezaFenwo_Still",
};
}  // namespace

void RegisterStoryClips() {
    for (const char* linkage : kStillClips) {
        rt::Library::registerBehaviour(linkage, [] { return std::make_unique<StillClip>(); });
    }
}

bool EnterRoom(const std::string& sceneName) {
    objScene* scene = FindScene(sceneName);
    if (!scene) {
        WriteLog("FATAL ERROR: no existe la escena " + sceneName + " para armar sus tareas");
        return false;
    }
    // Set only after the lookup succeeds; on failure the previous scene stays current, so a
    // builder must return on false or its items would land there.
    engine().curScene = scene;
    return true;
}

objItem* AddPlainItem(const std::string& id, const std::string& type, const std::string& clip) {
    // An empty clip name becomes an empty Value, not an empty string. The global AddItem takes the
    // clip first, unlike this wrapper.
    return ::AddItem(clip.empty() ? rt::Value() : rt::Value(clip), id, type);
}

namespace {
rt::DisplayObject* RoomChild(const char* name) {
    objScene* scene = engine().curScene;
    // Without a scene or its movie the result is a silent null; a missing child is also logged.
    // Both callers skip null, so a misspelled clip name shows up just as a warning.
    if (!scene || !scene->Movie) return nullptr;
    rt::DisplayObject* child = scene->Movie->getChildByName(name);
    if (!child) WriteLog(std::string("WARNING: el cuarto ") + scene->Name + " no tiene el movie " + name);
    return child;
}
}  // namespace

void HideRoomClips(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (rt::DisplayObject* child = RoomChild(name)) child->setVisible(false);
    }
}

void MarkAlwaysClickable(const char* name) {
    if (rt::DisplayObject* child = RoomChild(name)) child->props().set("AlwaysClickable", true);
}

void KeepOutcomeFlow(const std::string& field, objFriend* flow) {
    if (!flow) return;
    // Without a document root nothing is stored and nothing is logged. A second call with the same
    // field replaces the flow.
    if (Document& d = document(); d.Root) d.Root->props().set(field, rt::Value::object(flow));
}

void AddLines(const std::vector<LineRow>& rows) {
    objBlockAdmin* admin = engine().BlockAdmin.get();
    if (!admin) {
        WriteLog("FATAL ERROR: no existe el administrador de diálogos para registrar los bloques");
        return;
    }
    for (const LineRow& row : rows) {
        auto block = std::make_shared<objBlock>(row.Name, row.Speaker, row.Next, "B", rt::Value(row.ExpresionAtStart),
                                                rt::Value(row.ExpresionAtEnd));
        block->Texto = row.Texto;
        block->AddMessage(kEnglish);
        // Settings run after the text and message are filled in, so they can override them, and
        // before the block is registered. They apply in list order: LineExtraWidth(100) followed
        // by LineExtraWidth(200) leaves 200.
        for (const LineSetting& set : row.Settings) set(*block);
        admin->AddBlock(block);
    }
}

LineSetting LineExtraWidth(int width) {
    return [width](objBlock& b) { b.ExtraWidth = width; };
}
LineSetting LineDeltaY(double delta) {
    return [delta](objBlock& b) { b.DeltaY = delta; };
}
LineSetting TaskAtStart(const std::string& id) {
    // The id is captured by copy because the argument is often a temporary made from a literal,
    // gone long before the closure runs.
    return [id](objBlock& b) { b.TaskAtStart = id; };
}
LineSetting TaskAtEnd(const std::string& id) {
    return [id](objBlock& b) { b.TaskAtEnd = id; };
}
LineSetting FinishDialog(bool on) {
    return [on](objBlock& b) { b.FinishDialog = on; };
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
    // Neither text is checked here; both are handed to the task when the setting is applied.
    return [condition, targetTask](objTask& t) { t.AddCondition(condition, targetTask); };
}

}  // namespace content
