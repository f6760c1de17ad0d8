/*
 * Keeps one shared record per walking character in step with the clips that show it, and puts
 * those clips into standing or walking poses. PlaceMovieCharacter binds a record to a scene's clip
 * and item, and MoveCharacterToScene builds on it to switch scenes. A walk ends in StopWalking,
 * which settles the waiting tasks before handing over to StandCharacter. StandCharacter turns a
 * direction word into a mirror, a Facing property and a frame label, then refreshes head, costumes
 * and scale. The scene's CurCharacter, CurCharacterItem and Personaje describe one current
 * character and have to change together.
 */
#include "engine/world/Characters.h"

#include <cmath>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/tasks/Task.h"
#include "engine/world/Conditions.h"
#include "engine/world/Item.h"
#include "engine/world/ProximityScale.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "engine/world/Walking.h"
#include "platform/Display.h"

namespace {

// The two optional fields separate "leave as it is" from a value to write: an unset mirror keeps
// the clip's present sign, and an unset facing keeps its Facing property.
struct Pose {
    std::string label;                // after the prefix; withPrefix false: the whole label
    bool withPrefix = true;
    std::optional<bool> positive;     // the mirror to set, or none to leave it
    std::optional<std::string> facing;
};

// The stand pose table: label, mirror and facing by direction word.
Pose PoseFor(const std::string& direction, const objMovieCharacter& who, double scaleX) {
    const std::string word = UpperCase(direction);
    // With SingleLateral one drawing serves both sides and the mirror alone tells them apart;
    // otherwise the label changes as well, to _Lateral_I for left and _Lateral_D for right.
    const bool single = who.SingleLateral;
    const bool sideLeft = who.LateralSide == "LEFT";
    // A scale of exactly 0 counts as unmirrored.
    const bool positive = scaleX >= 0;
    const std::string other = sideLeft ? "RIGHT" : "LEFT";
    if (word == "LATERAL") {
        // LATERAL keeps the present mirror and derives the facing from it. With LateralSide "LEFT"
        // and scaleX -1, positive is false, so the facing is "RIGHT".
        if (single) return {"_Lateral", true, std::nullopt, positive ? who.LateralSide : other};
        // Left means unmirrored art drawn to the left or mirrored art drawn to the right.
        // LateralSide "RIGHT" with scaleX -1 gives false == false, hence _Lateral_I and "LEFT".
        const bool left = positive == sideLeft;  // the art faces left
        return {left ? "_Lateral_I" : "_Lateral_D", true, std::nullopt, std::string(left ? "LEFT" : "RIGHT")};
    }
    if (word == "FRONT" || word == "BACK") {
        std::optional<bool> mirror;
        // FRONT and BACK undo a mirror left over from a lateral pose, except for LateralOnly
        // characters, whose mirror is left alone.
        if (!who.LateralOnly) mirror = true;
        return {word == "FRONT" ? "_Front" : "_Back", true, mirror, word};
    }
    // Unlike LATERAL, the explicit sides impose the mirror. For LEFT, art drawn to the left gets a
    // positive scale and art drawn to the right a negative one; RIGHT is the reverse.
    if (word == "LEFT") return {single ? "_Lateral" : "_Lateral_I", true, sideLeft, std::string("LEFT")};
    if (word == "RIGHT") return {single ? "_Lateral" : "_Lateral_D", true, !sideLeft, std::string("RIGHT")};
    if (word.empty()) return {"_Lateral", true, std::nullopt, std::nullopt};
    // Any other word is taken as a complete frame label, in its original case and without the
    // Stand prefix.
    return {direction, false, std::nullopt, std::nullopt};
}

}  // namespace

void SetMirror(rt::DisplayObject* clip, bool positive) {
    // Working from the magnitude makes repeated calls harmless: -0.8 asked to be positive becomes
    // 0.8 and stays 0.8 on the next call.
    const double magnitude = std::abs(clip->scaleX());
    clip->setScaleX(positive ? magnitude : -magnitude);
}

rt::DisplayObject* BlockOf(rt::DisplayObject* clip) {
    rt::Container* c = clip ? clip->asContainer() : nullptr;
    if (!c) return nullptr;
    // A real child wins; the property is consulted only when there is no child of that name.
    if (rt::DisplayObject* block = c->getChildByName("mcBlock")) return block;
    return c->props().get("mcBlock").asDisplay().get();
}

// ---- objMovieCharacter ----

objMovieCharacter::objMovieCharacter(const std::string& MovieName, objScene* scene) : MovieName(MovieName) {
    if (scene) ++scene->nVisibleChars;
}

objMovieCharacter::~objMovieCharacter() = default;

// Splits Path into two parallel lists of coordinates, where index i in both is the same point.
// Without a Path both lists end up empty.
void objMovieCharacter::SavePath() {
    fPath1.clear();
    fPath2.clear();
    if (!Path) return;
    for (const rt::Point& p : *Path) {
        fPath1.push_back(p.x);
        fPath2.push_back(p.y);
    }
}

// Rebuilds Path from the two lists, in the same order so that curWalking still indexes the same
// point. Path holds a value afterwards even when the lists are empty, and a missing y becomes 0.
void objMovieCharacter::LoadPath() {
    Path.emplace();
    for (size_t i = 0; i < fPath1.size(); ++i) Path->push_back({fPath1[i], i < fPath2.size() ? fPath2[i] : 0.0});
}

void objMovieCharacter::FinishWalkTasks(bool interrupted) {
    objTask* task = WalkTask;
    // The task and the waiting list are taken into locals and the members emptied before any
    // FinishTask runs, so a walk begun from inside a finishing task registers in clean fields and
    // is not wiped here.
    std::vector<objTask*> waiting = std::move(WaitingWalkTasks);
    WaitingWalkTasks.clear();
    WalkTask = nullptr;
    if (task) task->FinishTask(interrupted);
    // The walk's own task may also be in the waiting list; the comparison keeps it from being
    // finished a second time.
    for (objTask* other : waiting)
        if (other && other != task) other->FinishTask(interrupted);
}

void objMovieCharacter::StopWalking() {
    if (!swWalking) return;
    RemoveWalkingCharacter(this, "MOVIECHARACTER.STOPWALKING");
    // Cleared before the tasks finish, so a StopWalking call made from one of them returns at once
    // instead of running this twice.
    swWalking = false;
    FinishWalkTasks(true);
    curWalking = -1;
    // Without a current mode the pose falls back to the previous walk's direction, and to FRONT
    // when that is unset or empty.
    if (curWalkMode.empty())
        curWalkMode = LastWalkMode.isText() && !LastWalkMode.asText().empty() ? LastWalkMode.asText() : "FRONT";
    LastWalkMode = UpperCase(curWalkMode);
    // The character's own item in its scene, not whichever item of the current scene bears the clip name.
    objScene* scene = CurrentScene ? CurrentScene : engine().curScene;
    // CurItem is preferred, and the search by clip name is the fallback. If neither gives an item,
    // the walk still ends but no pose is set.
    objItem* item = CurItem;
    if (!item && scene) item = scene->FindItemByMovie(MovieName);
    if (scene && item) scene->StandCharacter(curWalkMode, item);
}

// ---- objScene: placement and poses ----

void objScene::PlaceCharacter(const std::string& itemID, const std::string& expresion, const std::string& position,
                              std::shared_ptr<rt::DisplayObject> startPoint, const std::string& startOrientation) {
    objItem* item = ::FindItem(itemID);
    if (!item || !item->mc) return;
    rt::Clip* clip = item->mc.get();
    // An item that does not start in the scene is hidden and gets no position, expression or pose,
    // though its helper graphics are still hidden below.
    if (!item->StartScene) {
        clip->setVisible(false);
    } else {
        if (startPoint) {
            clip->setX(startPoint->x());
            clip->setY(startPoint->y());
        }
        // Stored before StandCharacter is called, because that method reads the property back to
        // set the head again after changing the frame.
        clip->props().set("Expresion", expresion);
        if (rt::Clip* head = ChildClip(clip, "mcCabeza")) {
            if (!head->gotoAndStop(expresion) && head->totalFrames() > 1)
                WriteLog("FATAL ERROR!!!!! .... El caracter: " + clip->name() + ".mcCabeza no tiene el label: " +
                         expresion);
        }
        StandCharacter(position.empty() ? "FRONT" : position, item);
        // Applied after the pose, since FRONT, BACK, LEFT and RIGHT can set the mirror themselves
        // and would override the start orientation.
        if (!startOrientation.empty()) SetMirror(clip, startOrientation == "POSITIVE");
    }
    if (item->StartCharacter) item->ScanBase = false;
    if (rt::DisplayObject* graph = clip->getChildByName("mcGraph")) {
        // In touch mode the shape stays visible but fully transparent; otherwise it is hidden
        // outright.
        if (engine().TouchMode) graph->setAlpha(0);
        else graph->setVisible(false);
    }
    if (rt::DisplayObject* block = clip->getChildByName("mcBlock")) block->setVisible(false);
    item->HideHelpers();
}

// Poses the given item, or the current character when item is null. Frozen items are skipped
// unless force is set, and a clip without a character record is left untouched.
void objScene::StandCharacter(const std::string& direction, objItem* item, bool force, const std::string& prefix) {
    Engine& e = engine();
    objItem* target = item ? item : CurCharacterItem;
    if (!target || !target->mc) return;
    if (target->Frozen && !force) return;
    rt::Clip* clip = target->mc.get();
    objMovieCharacter* who = FindMovieCharacter(clip->name());
    if (!who) return;
    const Pose pose = PoseFor(direction, *who, clip->scaleX());
    // The mirror is set before the costume refresh further down, because ORIENTATION conditions
    // read the sign of the clip's scale.
    if (pose.positive) SetMirror(clip, *pose.positive);
    if (pose.facing) clip->props().set("Facing", *pose.facing);
    if (UpperCase(direction).empty()) who->LastWalkMode = "LATERAL";
    // An empty prefix means "Stand". LEFT for a character with paired lateral art gives
    // "Stand_Lateral_I", and a WalkAlias of "Wet" turns that into "Stand_Lateral_I@Wet". The alias
    // is added to complete labels too.
    std::string label = pose.withPrefix ? (prefix.empty() ? "Stand" : prefix) + pose.label : pose.label;
    if (!who->WalkAlias.empty()) label += "@" + who->WalkAlias;
    if (!clip->gotoAndStop(label)) {
        WriteLog("FATAL ERROR STANDCHARACTER: No se encontró el label : " + label + " en el caracter: " + clip->name() +
                 " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
        // Frame 1 is the fallback, so a missing label does not leave the clip on a frame of its
        // walk.
        clip->gotoAndStop(1);
    }
    // Takes the clip out of the unforced costume pass, which follows clips marked as playing.
    clip->props().set("IsPlaying", false);
    if (rt::DisplayObject* panel = clip->getChildByName("mcPanel"); panel && panel->visible()) panel->setVisible(false);
    // While a dialog task exists the head is left alone. Otherwise a locked expression takes
    // precedence over the one stored on the clip.
    if (!e.DialogTask) {
        if (rt::Clip* head = ChildClip(clip, "mcCabeza")) {
            const rt::Value stored = clip->props().get("Expresion");
            const std::string expression = !target->LockedExpresion.empty() ? target->LockedExpresion
                                           : stored.isText()                ? stored.asText()
                                                                            : std::string();
            if (!expression.empty()) head->gotoAndStop(expression);
        }
    }
    // Costumes are applied from the character record; parts found only on the item are logged as
    // an error and not refreshed here.
    if (who->nDisfraces > 0) ::RefreshDisfraces("STAND_CHARACTER", false, who);
    else if (target->nDisfraces > 0)
        WriteLog("FATAL ERROR!!!!! Los disfraces de los caracteres deben añadirse en InitCharacters!!!!!! " + target->ID);
    if (e.curScene && e.curScene->CurCharacterItem == target) e.curWalkMode.clear();
    target->UpdateRectMovieRef();
    if (who->CurItem && who->CurItem->mc) ScaleByProximity(who->CurItem->mc.get());
    e.CheckVisibilityEnterFrame = true;
}

void objScene::ActivateCharacter(const std::string& itemID) {
    WriteLog("-------------------------------Entra a ActivateCharacter para " + itemID);
    // The old flag is cleared before the lookup, so activating the same item again still ends with
    // its flag set.
    if (CurCharacterItem) CurCharacterItem->ActiveCharacter = false;
    CurCharacter = itemID;
    // For an unknown ID, CurCharacter keeps the ID while the item and Personaje are null, so users
    // of this state must test the pointers.
    CurCharacterItem = ::FindItem(itemID);
    Personaje = CurCharacterItem ? CurCharacterItem->mc : nullptr;
    if (CurCharacterItem) CurCharacterItem->ActiveCharacter = true;
}

void objScene::DeactivateCharacter() {
    if (!CurCharacterItem) return;
    CurCharacterItem->ActiveCharacter = false;
    if (CurCharacterItem->mc) CurCharacterItem->mc->setVisible(false);
    CurCharacter.reset();
    CurCharacterItem = nullptr;
    Personaje.reset();
}

// Hands the scene's current role from one item to another. For the character already current it
// does no more than rebind the record to the clip, and keepPlace suppresses even that.
void objScene::ChangeCharacter(const std::string& itemID, bool keepPlace, bool blockBases) {
    Engine& e = engine();
    if (CurCharacter && *CurCharacter == itemID) {
        if (!keepPlace && CurCharacterItem && CurCharacterItem->mc)
            PlaceMovieCharacter(CurCharacterItem->mc->name(), this);
        return;
    }
    objItem* item = ::FindItem(itemID);
    if (!item) {
        WriteLog("CHANGECHARACTER .... NO EXISTE EL ITEM : " + itemID);
        return;
    }
    if (blockBases) BlockItemBase(item->Scene ? item->Scene : this, item, false);
    // The current character gives up its item events, and the outgoing one gets them back below.
    item->RemoveItemEvents();
    if (objItem* old = CurCharacterItem) {
        old->AddItemEvents();
        const objScene* current = e.curScene;
        // CurCharacter still holds the old ID here. When this is the engine's current scene, the
        // outgoing character therefore counts as shown and stays visible; moving the assignments
        // above this test would hide it.
        const bool shown = current && current->CurCharacter && *current->CurCharacter == old->ID;
        if (old->mc && !shown) old->mc->setVisible(false);
        // Evaluated after the possible hiding, so the old base is blocked only if its clip is
        // still visible. blockBases governs the new item's base and not this one.
        if (!old->AlwaysWalkable && old->mc)
            BlockItemBase(old->Scene ? old->Scene : this, old, old->mc->visible());
        old->ActiveCharacter = false;
    }
    CurCharacter = itemID;
    CurCharacterItem = item;
    Personaje = item->mc;
    item->ActiveCharacter = true;
}

// ---- objItem: walk cycle ----

void objItem::PlayWalkCycle(const std::string& direction) {
    if (!mc || !MovieCharacter || !MovieCharacter->swWalking) return;
    // "Back" plays "Walk_Back", and an empty direction plays "Walk_Lateral".
    mc->gotoAndPlay(direction.empty() ? std::string("Walk_Lateral") : "Walk_" + direction);
    // Lets the unforced costume pass follow this clip until StandCharacter clears the mark.
    mc->props().set("IsPlaying", true);
    RefreshDisfraces("WALK_CYCLE", false, MovieCharacter);
}

// ---- Engine ----

void PlaceMovieCharacter(const std::string& movieName, objScene* scene) {
    if (movieName.empty()) return;
    objMovieCharacter* who = FindMovieCharacter(movieName);
    if (!who || !scene) return;
    rt::DisplayObject* clip = scene->FindSceneMovie(movieName);
    // The item comes from the clip's own objOwner property. It may be null, in which case the
    // record is still bound to the clip but has no CurItem.
    objItem* owner = clip ? clip->props().get("objOwner").asObject<objItem>() : nullptr;
    if (!clip || !clip->asClip()) {
        WriteLog("FATAL ERROR:  EL CARACTER : " + movieName + " arranca en la escena : " + scene->Name +
                 " pero no existe el movie en dicha escena");
        return;
    }
    // The old scene's count changes only once the new clip is known, so a failed placement keeps both counts.
    if (who->CurrentScene) --who->CurrentScene->nVisibleChars;
    who->CurrentScene = scene;
    who->CurItem = owner;
    if (owner) owner->MovieCharacter = who;
    who->CurMovie = std::static_pointer_cast<rt::Clip>(clip->self());
    ++scene->nVisibleChars;
}

void MoveCharacterToScene(const std::string& movieName, const std::string& sceneName, bool updateBases,
                          bool hideInOldScene) {
    Engine& e = engine();
    objMovieCharacter* who = FindMovieCharacter(movieName);
    // Read before PlaceMovieCharacter overwrites CurrentScene; the hiding step below needs the
    // scene being left.
    objScene* oldScene = who ? who->CurrentScene : nullptr;
    objScene* target = sceneName.empty() ? e.curScene : FindScene(sceneName);
    if (!target) {
        WriteLog("La escena : " + sceneName + " no está registrada");
        return;
    }
    // The current scene's own character is recognised by clip name, and its base is left unchanged
    // in both scenes.
    const bool isPlayer = e.curScene && e.curScene->Personaje && e.curScene->Personaje->name() == movieName;
    if (!oldScene || target != oldScene) {
        PlaceMovieCharacter(movieName, target);
        if (hideInOldScene && oldScene) {
            objItem* oldItem = oldScene->FindItemByMovie(movieName);
            if (!oldItem || !oldItem->mc) {
                WriteLog("Al parecer el character: " + movieName + " esta arrancando en la escena: " + oldScene->Name +
                         " en Init Characters pero no existe como Movie");
            } else {
                oldItem->mc->setVisible(false);
                if (!isPlayer && updateBases) BlockItemBase(oldScene, oldItem, false);
            }
        }
    }
    // Runs even when the character was already in the target scene, so the call also serves to
    // show a hidden clip again.
    if (objItem* item = target->FindItemByMovie(movieName); item && item->mc) {
        if (!isPlayer && updateBases) BlockItemBase(target, item, true);
        item->mc->setVisible(true);
    }
}
