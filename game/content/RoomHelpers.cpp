/*
 * Carries out the steps the room builders share, most of them against the engine's current scene.
 * EnterRoom sets that scene and has to come first, since RoomChild, and through it the hiding and
 * marking of clips, reads it. AddLines goes to the engine's dialogue manager instead, and
 * KeepOutcomeFlow to the document's root.
 */
#include "game/content/RoomHelpers.h"

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/presentation/Dialogs.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"
#include "platform/Library.h"

namespace content {

namespace {
// The editor's "stop on the first frame": the clip only moves when it is sent to a label.
class StillClip : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override {
        clip.stop();
        rt::Clip* self = &clip;
        // Frame 1 gets its own stop, so the clip also halts there when it comes back to that frame
        // later.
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

// On failure the previous current scene stays in place, so a builder must return at once.
bool EnterRoom(const std::string& sceneName) {
    objScene* scene = FindScene(sceneName);
    if (!scene) {
        WriteLog("FATAL ERROR: no existe la escena " + sceneName + " para armar sus tareas");
        return false;
    }
    engine().curScene = scene;
    return true;
}

objItem* AddPlainItem(const std::string& id, const std::string& type, const std::string& clip) {
    return ::AddItem(clip.empty() ? rt::Value() : rt::Value(clip), id, type);
}

objItem* AddWorldItem(const std::string& clip, const std::string& id, const rt::Value& firstText,
                      const std::vector<std::string>& moreTexts, bool removeEvents) {
    objItem* item = ::AddItem(rt::Value(clip), id, "W", firstText);
    if (!item) return nullptr;
    // The order of the texts is the order of the languages, after the first text given to AddItem.
    for (const std::string& text : moreTexts) item->AddMessage(text);
    if (removeEvents) item->RemoveItemEvents();
    return item;
}

namespace {
// A missing scene or movie gives null silently; only a missing child is logged.
rt::DisplayObject* RoomChild(const char* name) {
    objScene* scene = engine().curScene;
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
    // A null flow leaves the field as it was rather than clearing it.
    if (!flow) return;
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
        // Settings run last and in list order, so a later one wins: the taxi room puts
        // LineExtraWidth(100) in front, and a width in a line's own list would replace it.
        for (const LineSetting& set : row.Settings) set(*block);
        admin->AddBlock(block);
    }
}

// These factories capture their argument by value, because the row keeps the returned function and
// AddLines runs it only later, on the finished block.
LineSetting LineExtraWidth(int width) {
    return [width](objBlock& b) { b.ExtraWidth = width; };
}
LineSetting LineDeltaY(double delta) {
    return [delta](objBlock& b) { b.DeltaY = delta; };
}
LineSetting TaskAtStart(const std::string& id) {
    return [id](objBlock& b) { b.TaskAtStart = id; };
}
LineSetting TaskAtEnd(const std::string& id) {
    return [id](objBlock& b) { b.TaskAtEnd = id; };
}
LineSetting FinishDialog(bool on) {
    return [on](objBlock& b) { b.FinishDialog = on; };
}

}  // namespace content
