/*
 * Fills the engine's shared lists of scenes, items and walking characters and searches them again.
 * Registering a scene also makes it current, and AddItem puts its items there, so a scene has to
 * come before its items. The lists own the objects, while scenes and items point at each other
 * with raw pointers. Item searches use an ID index that is a snapshot: items added after
 * BuildItemIndex stay unfound until it runs again.
 */
#include "engine/core/Lookups.h"

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/GameLife.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/DialogManager.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

namespace {

// mcFondo and mcSombra are not in this list because PrepareItemClip treats them differently: the
// first only turns transparent, the second is hidden on a condition.
const char* const kHiddenParts[] = {"mcBase", "mcFront", "mcTarget", "mcDrag", "mcPanel", "mcRoll", "mcSincro"};

void HideChild(rt::DisplayObject* parent, const char* name) {
    if (auto* child = ChildOf(parent, name)) child->setVisible(false);
}

// Hides an item clip's auxiliary children and links the clip back to its item.
void PrepareItemClip(objItem* item, rt::Clip* clip, bool hideShadow) {
    for (const char* part : kHiddenParts) HideChild(clip, part);
    // Kept visible, so that it still catches the pointer.
    if (auto* fondo = ChildOf(clip, "mcFondo")) fondo->setAlpha(0);
    if (monitor().ShowHelpers || hideShadow) HideChild(clip, "mcSombra");
    clip->props().set("LinkedItem", rt::Value::object(item));
    SyncItemParts(clip);
}

}  // namespace

std::string CamelCaseName(const std::string& name) {
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t at = name.find('_', start);
        // For "CUARTO_TAXI" the first pass finds at = 6 and takes six characters, and the second
        // starts at 7 and takes the rest. A trailing "_" makes start equal to the length, which
        // substr accepts, giving an empty last part.
        std::string part = name.substr(start, at == std::string::npos ? std::string::npos : at - start);
        out += Capitalize(part);
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

std::string SceneMovieName(const std::string& name) { return "mc" + CamelCaseName(name); }

// All refusals come before curScene or the lists change, so after a null result curScene is still
// the previous scene, and items added next would join that one.
objScene* AddScene(const std::string& name, std::shared_ptr<rt::Clip> clip, const std::string& ambientSound) {
    Engine& e = engine();
    if (!clip) {
        WriteLog("ERROR!!!: no se encontro el movie :" + SceneMovieName(name) + " para  LA ESCENA :" + name);
        return nullptr;
    }
    if (clip->totalFrames() > 1) {
        WriteLog("ERROR!!!: La escena: " + SceneMovieName(name) + " tiene mas de un frame!!!!!");
        RemoveEngineListeners();
        return nullptr;
    }
    if (FindScene(name)) {
        WriteLog("La escena: " + name + " ya existe");
        return nullptr;
    }
    clip->setVisible(false);
    if (!monitor().ShowHelpers)
        if (auto* range = clip->getChildByName("mcWalkRange")) range->setAlpha(0);
    if (auto* line1 = clip->getChildByName("mcProximityLine1")) {
        line1->setVisible(false);
        HideChild(clip.get(), "mcProximityLine2");
    }
    auto scene = std::make_unique<objScene>(name, clip, ambientSound);
    objScene* raw = scene.get();
    // Must be set before the AddItem call below, which refuses to work without a current scene.
    // The scene itself is not in the Scenes list yet at that point.
    e.curScene = raw;
    // The flag keeps later scenes from adding another "ANY" item; it belongs to the scene being
    // registered when the flag was still off, and has no clip.
    if (!e.AnyItemAdded) {
        AddItem(rt::Value(), "ANY", "A");
        e.AnyItemAdded = true;
    }
    raw->HideBlockWalks();
    e.Scenes.Add(std::move(scene));
    e.nScenes = e.Scenes.Count();
    // Indexes start at 1: the count is taken after the insertion, so the first scene gets 1. Items
    // and characters are numbered the same way.
    raw->Index = e.nScenes;
    return raw;
}

objScene* FindScene(const std::string& name) {
    const Engine& e = engine();
    if (name == "CURRENT_SCENE") return e.curScene;
    for (objScene* scene : e.Scenes)
        if (scene->Name == name) return scene;
    return nullptr;
}

objItem* AddItem(std::shared_ptr<rt::Clip> clip, const std::string& id, const std::string& type,
                 const rt::Value& firstMessage, bool hideShadow) {
    // A null clip becomes an unset value, which the other overload takes as an item without a
    // clip.
    return AddItem(clip ? rt::Value(std::static_pointer_cast<rt::DisplayObject>(clip)) : rt::Value(), id, type,
                   firstMessage, hideShadow);
}

objItem* AddItem(const rt::Value& clipOrName, const std::string& rawId, const std::string& type,
                 const rt::Value& firstMessage, bool hideShadow) {
    Engine& e = engine();
    objScene* scene = e.curScene;
    std::string id = UpperCase(rawId);
    if (!scene) {
        WriteLog("FATAL ERROR: AddItem sin escena actual para el item: " + id);
        return nullptr;
    }
    std::shared_ptr<rt::Clip> clip;
    // A child name that is not found does not refuse the item: it is created without a clip, and
    // only type "W" logs the missing clip.
    if (clipOrName.isText() && !clipOrName.asText().empty()) {
        const std::string& clipName = clipOrName.asText();
        auto* child = scene->Movie ? scene->Movie->getChildByName(clipName) : nullptr;
        if (child && child->asClip()) clip = std::static_pointer_cast<rt::Clip>(child->self());
        else if (type == "W")
            WriteLog("FATAL ERROR: NO EXISTE EL MOVIE:" + clipName + " en la escena = " +
                     (scene->Movie ? scene->Movie->name() : std::string()));
    } else if (auto display = clipOrName.asDisplay(); display && display->asClip()) {
        clip = std::static_pointer_cast<rt::Clip>(display);
    }
    // Only items with a clip are checked for duplicates. Items without one may repeat an ID, and
    // the index then decides which is found.
    if (clip && scene->ItemExists(clip.get(), id)) return nullptr;

    auto item = std::make_unique<objItem>(clip, id, type);
    objItem* raw = item.get();
    raw->Scene = scene;
    if (!firstMessage.isUnset()) raw->Messages.Set(1, firstMessage);
    // The scene receives the plain pointer before Index is assigned, so objScene::AddItem cannot
    // rely on it. The pointer stays valid when the list takes ownership below.
    scene->AddItem(raw);
    e.Items.Add(std::move(item));
    e.nItems = e.Items.Count();
    raw->Index = e.nItems;
    if (type == "M") scene->MouseItem = raw;
    else if (type == "I") scene->InventoryItem = raw;
    // Type "T" items keep their child clips untouched and get no "LinkedItem" property.
    if (clip && type != "T") PrepareItemClip(raw, clip.get(), hideShadow);
    return raw;
}

void SyncPartFrame(rt::Clip* part, rt::Clip* base) {
    if (!part || !base) return;
    int frame = base->currentFrame();
    // A part too short for the frame stays where it is instead of going to its last frame: with
    // the base on 5, a part of 3 frames does not move.
    if (part->totalFrames() > 1 && part->totalFrames() >= frame) part->gotoAndStop(frame);
}

void SyncItemParts(rt::Clip* itemClip) {
    if (!itemClip) return;
    objItem* owner = itemClip->props().get("objOwner").asObject<objItem>();
    // A character's own clip sets the frame, as its poses are there; other items follow their
    // mcGraph child. With a null base the parts keep their frames.
    rt::Clip* base = owner && owner->IsCharacter ? itemClip : ChildClip(itemClip, "mcGraph");
    for (const char* part : {"mcDrag", "mcFront", "mcBase", "mcTarget", "mcPanel", "mcRoll", "mcSombra"})
        SyncPartFrame(ChildClip(itemClip, part), base);
    if (owner) owner->CollectFrontBlocks();
}

void BuildItemIndex() {
    Engine& e = engine();
    std::unordered_map<std::string, int> index;
    for (int i = 1; i <= e.nItems; ++i) {
        objItem* item = e.Items[i];
        // emplace ignores a key that is already present: if items 4 and 9 share an ID, the index
        // keeps 4.
        if (item && item->ID != "SCENE_START") index.emplace(item->ID, item->Index);  // the earliest wins
    }
    e.ItemIndex = std::move(index);
}

int FindItemIndex(const std::string& id) {
    const auto& index = engine().ItemIndex;
    if (!index) return -1;
    // The match is exact and AddItem stores IDs in upper case, so a lower-case name finds nothing.
    auto found = index->find(id);
    return found == index->end() ? -1 : found->second;
}

objItem* FindItem(const rt::Value& name, const rt::Value&, objTask* task) {
    Engine& e = engine();
    // Aliases are compared before variables are expanded, so a variable whose value is an alias is
    // looked up as an ordinary ID. Without a task, "FLOW_ITEM" and "DRAGGED_ITEM" are ordinary IDs
    // too.
    if (name.isText()) {
        const std::string& text = name.asText();
        if (text == "CURRENT_CHARACTER" || text == "CURRENT_CHAR")
            return e.curScene ? e.curScene->CurCharacterItem : nullptr;
        if (task && text == "FLOW_ITEM") return task->ParentFlow ? task->ParentFlow->Item : nullptr;
        if (task && text == "DRAGGED_ITEM") return Inventario::LastItemDragged;
    }
    rt::Value expanded = ExpandVars(name);
    if (expanded.isUnset() || expanded.isDisplay()) return nullptr;
    // An unknown ID passes -1 to the list, so its operator[] has to go on accepting that index.
    return e.Items[FindItemIndex(ToText(expanded))];
}

void AttachMovieCharacter(objItem* item) {
    if (!item || !item->mc) return;
    Engine& e = engine();
    const std::string& name = item->mc->name();
    // Items whose clips share an instance name share one record, even across scenes; the record is
    // constructed with the scene that was current when the first of them was attached.
    if (objMovieCharacter* known = FindMovieCharacter(name)) {
        item->MovieCharacter = known;
        return;
    }
    auto character = std::make_unique<objMovieCharacter>(name, e.curScene);
    objMovieCharacter* raw = character.get();
    e.MovieCharacters.Add(std::move(character));
    e.nMovieCharacters = e.MovieCharacters.Count();
    raw->Index = e.nMovieCharacters;
    item->MovieCharacter = raw;
}

objMovieCharacter* FindMovieCharacter(const std::string& movieName) {
    for (objMovieCharacter* character : engine().MovieCharacters)
        if (character->MovieName == movieName) return character;
    return nullptr;
}

objMovieCharacter* FindMouseWalkingCharacter() {
    for (objMovieCharacter* character : engine().MovieCharacters)
        if (character->swWalking && character->WalkTask && LooseEquals(character->WalkTask->Subtype, "MOUSE"))
            return character;
    return nullptr;
}

void SetDialogWindow(std::shared_ptr<rt::Clip> window) {
    // Stored before the null check, so passing null clears the window.
    engine().DialogWindow = window;
    if (!window) return;
    for (const char* name : {"btnQuitDialogEnglish", "btnQuitDialogSpanish"})
        if (auto* button = window->getChildByName(name))
            button->addEventListener(rt::events::Click, EngineListenerId("CancelDialog"),
                                     [](rt::Event&) { CancelDialog(); });
}

void CancelDialog() {
    const Engine& e = engine();
    // Read at the moment of the click, so the buttons need attaching only once and do nothing
    // while no dialogue runs.
    if (!e.DialogsLocked && e.DialogTask) CancelDialogOfManager();
}
