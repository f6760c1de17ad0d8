/*
 * Ties a scene's clip to its game state: items, walk range, proximity lines, pointer input, stored
 * view and ambient sound. The constructor reads the named helper children and links the clip back
 * to the scene, and the later methods work on that clip, mostly doing nothing without one.
 * StoreView and RestoreView form a pair around a change of view. Ambient sound is shared through
 * the engine, with one channel and one remembered name for all scenes, so playing it in one scene
 * affects what the next one does.
 */
#include "engine/world/Scene.h"

#include "engine/core/ClipPaths.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/presentation/Voices.h"
#include "engine/world/Characters.h"
#include "engine/world/Item.h"
#include "platform/Display.h"
#include "platform/Sound.h"

namespace {

// Pointer events of a display object and of its children.
void SetPointer(rt::DisplayObject* obj, bool on) {
    if (!obj) return;
    obj->setMouseEnabled(on);
    if (rt::Container* c = obj->asContainer()) c->setMouseChildren(on);
}

constexpr int kMaxNumberedBlockWalks = 50;
constexpr int kAmbientLoops = 9999;

}  // namespace

objScene::objScene(const std::string& Name, std::shared_ptr<rt::Clip> Movie, const std::string& AmbientalSound)
    : Name(Name), Movie(std::move(Movie)), AmbientalSound(AmbientalSound) {
    // The parameter of the same name has been moved from and is empty by now, so the member must
    // be reached through this.
    if (!this->Movie) return;
    rt::Clip* clip = this->Movie.get();
    // ScaleByProximity reads this property from a clip's parent to find the scene.
    clip->props().set("Scene", rt::Value::object(this));
    DisableChildMouse();
    InitialX = CurrentX = clip->x();
    InitialY = CurrentY = clip->y();
    InitialXScale = CurrentXScale = clip->scaleX();
    InitialYScale = CurrentYScale = clip->scaleY();
    InitialWidth = clip->width();
    InitialHeight = clip->height();
    // The grid's own rectangle: an outline drawn round the range is no part of it.
    if (rt::DisplayObject* range = clip->getChildByName("mcWalkRange")) WalkRange = range->getRect(clip);
    // The bottom line decides: a front line without it is ignored and stays as it was.
    // HasProximityLines can be true with no front line, so users must test both pointers. Hidden
    // lines still supply their y positions.
    if (rt::DisplayObject* bottom = clip->getChildByName("mcProximityLineBottom")) {
        HasProximityLines = true;
        if (rt::DisplayObject* front = clip->getChildByName("mcProximityLineFront")) {
            ProximityLineFront = front->self();
            front->setVisible(false);
        }
        ProximityLineBottom = bottom->self();
        bottom->setVisible(false);
    }
}

void objScene::AddItem(objItem* item) { nItems = Items.Add(item); }

// Either match counts as a duplicate, the clip's name or the id. Without a clip only the id is
// compared, and items that have no clip of their own are passed over.
bool objScene::ItemExists(const rt::DisplayObject* clip, const std::string& id) const {
    std::string clipName = clip ? clip->name() : "";
    for (objItem* item : Items) {
        if (!item || !item->mc) continue;
        if ((clip && item->mc->name() == clipName) || item->ID == id) {
            WriteLog("!!! WARNING !!!!  El item : (" + clipName + "," + id + ") ya se agregó a la escena");
            return true;
        }
    }
    return false;
}

// A miss is logged as an error and gives null, whereas FindItemByMovie gives null silently.
objItem* objScene::FindItem(const std::string& id) const {
    for (objItem* item : Items)
        if (item && item->ID == id) return item;
    WriteLog("FATAL ERROR ... NO SE ENCONTRO EL ITEM: " + id + " EN LA ESCENA: " + Name);
    return nullptr;
}

objItem* objScene::FindItemByMovie(const std::string& movieName) const {
    for (objItem* item : Items)
        if (item && item->mc && item->mc->name() == movieName) return item;
    return nullptr;
}

// The path is evaluated relative to the scene's clip. A result that is not a display object, or
// has no name, counts as not found.
rt::DisplayObject* objScene::FindSceneMovie(const rt::Value& path) const {
    if (!Movie) return nullptr;
    rt::Value found = eval(rt::Value(std::static_pointer_cast<rt::DisplayObject>(Movie)), path);
    auto obj = found.asDisplay();
    return (obj && !obj->name().empty()) ? obj.get() : nullptr;
}

void objScene::AddGraphItem(objItem* item) { nGraphItems = GraphItems.Add(item); }

void objScene::CollectGraphItems() {
    for (objItem* item : Items)
        if (item && item->mc && item->Graph() && item->Tipo != "T") AddGraphItem(item);
}

// Covers just the items in GraphItems, so CollectGraphItems or AddGraphItem has to run first.
void objScene::UpdateGraphRects() {
    for (objItem* item : GraphItems)
        if (item) item->UpdateRectMovieRef();
}

// The mere presence of AlwaysClickable exempts a child here, while EnableAlwaysClickable wants it
// to be true. A child holding false is therefore left alone by both.
void objScene::DisableChildMouse() {
    if (!Movie) return;
    for (const auto& child : Movie->children())
        if (child->asClip() && !child->props().has("AlwaysClickable")) SetPointer(child.get(), false);
}

void objScene::EnableAlwaysClickable() {
    if (!Movie) return;
    for (const auto& child : Movie->children())
        if (child->asClip() && child->props().get("AlwaysClickable").asBool()) SetPointer(child.get(), true);
}

// With helpers shown the blocks stay visible and keep their pointer events.
void objScene::HideBlockWalks() {
    if (!Movie || monitor().ShowHelpers) return;
    auto hide = [](rt::DisplayObject* block) {
        block->setAlpha(0);
        SetPointer(block, false);
    };
    if (rt::DisplayObject* block = Movie->getChildByName("mcBlockWalk")) hide(block);
    for (int n = 1; n <= kMaxNumberedBlockWalks; ++n) {
        rt::DisplayObject* block = Movie->getChildByName("mcBlockWalk" + std::to_string(n));
        // Numbering must run without gaps: with blocks 1, 2 and 4 the loop ends at 3 and block 4
        // is not hidden.
        if (!block) break;
        hide(block);
    }
}

// Pointer input goes off here and comes back in RestoreView, so a stored scene stays unresponsive
// until it is restored.
void objScene::StoreView() {
    if (!Movie) return;
    SetPointer(Movie.get(), false);
    CurrentY = Movie->y();
    CurrentX = Movie->x();
    CurrentXScale = Movie->scaleX();
    CurrentYScale = Movie->scaleY();
    NewVersionSube = engine().NewVersion;
}

// The constructor seeds the same Current fields, so a restore without an earlier store puts the
// clip back where it was at construction, unless they were changed since. Children keep their own
// pointer flags from DisableChildMouse.
void objScene::RestoreView() {
    if (!Movie) return;
    Movie->setY(CurrentY);
    Movie->setX(CurrentX);
    Movie->setScaleX(CurrentXScale);
    Movie->setScaleY(CurrentYScale);
    NewVersionSube = engine().NewVersion;
    SetPointer(Movie.get(), true);
}

void objScene::Start(bool playSound) {
    if (!Movie) return;
    if (MaxDepth) {
        // The last child index is the front of the display list, so the scene is drawn over its
        // siblings.
        if (rt::Container* parent = Movie->parent()) parent->setChildIndex(Movie.get(), parent->numChildren() - 1);
    }
    Movie->setVisible(true);
    if (playSound) PlayAmbientalSound();
}

// Without an explicit sound the scene's own is used, and an empty name changes nothing. With keep,
// a newly started name also becomes the scene's own sound for later calls.
void objScene::PlayAmbientalSound(const std::optional<std::string>& sound, bool keep, bool force) {
    std::string name = sound.value_or(AmbientalSound);
    if (name.empty()) return;
    Engine& e = engine();
    const bool soundDisabled = document().SoundDisabled;
    // Starts the loop on the one ambient channel, which is stopped first so that no loop is left behind.
    // The music counts as playing also when it is switched off or the sound is missing.
    auto startLoop = [&] {
        if (soundDisabled) return;
        if (e.AmbientSoundChannel) e.AmbientSoundChannel->stop();
        e.AmbientSoundChannel.reset();
        if (e.AmbientMusicOn) e.AmbientSoundChannel = PlaySound(name, kAmbientLoops);
        // Also held back by the music switch (switching music on in the pause menu starts it) or missing,
        // the scene's music counts as on.
        e.PlayingSceneMusic = true;
    };
    if (e.PrevAmbSound.empty()) {
        // The first ambient sound of the run silences whatever played before it.
        StopAllSounds();
        e.PrevAmbSound = name;
        startLoop();
    } else {
        // Rooms that share the sound keep the loop going.
        if (name == e.PrevAmbSound && !force) return;
        startLoop();
        e.PrevAmbSound = name;
    }
    if (keep) AmbientalSound = name;
}

// Scenes are compared by name, so a scene that is not current cannot cut off the music of the one
// that is. PrevAmbSound keeps its value, so playing the same sound again afterwards takes force.
void objScene::StopAmbientalSound() {
    Engine& e = engine();
    if (!e.curScene || e.curScene->Name != Name) {
        WriteLog("La escena :" + Name + " no es la actual, no puede detener su sonido ambiental");
        return;
    }
    if (!e.PlayingSceneMusic) return;
    if (e.AmbientSoundChannel) e.AmbientSoundChannel->stop();
    e.AmbientSoundChannel.reset();
    e.PlayingSceneMusic = false;
}

void objScene::SetAmbientalSound(const std::string& sound) { AmbientalSound = sound; }

void objScene::ChangeAmbientalSound(const std::string& sound) { SetAmbientalSound(sound); }

void objScene::UpdateAmbientalSound(const std::optional<std::string>& sound, bool keep, bool force) {
    PlayAmbientalSound(sound, keep, force);
}

// The leading :: selects the free function; without it the name would resolve to this member,
// which takes no argument.
void objScene::ProcessVoices() { ::ProcessVoices(this); }

// Null covers three cases: no name given, no character by that name, or a character that is in no
// scene.
objScene* GetCharacterScene(const std::optional<std::string>& characterMovieName) {
    if (!characterMovieName) return nullptr;
    objMovieCharacter* character = FindMovieCharacter(*characterMovieName);
    return character ? character->CurrentScene : nullptr;
}

// Sets a flag on the engine and leaves the pointer settings of the clips as they are.
void BlockMouse() { engine().MouseBlocked = true; }

void UnblockMouse() { engine().MouseBlocked = false; }
