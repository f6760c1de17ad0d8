// Tasks on characters (walk alias, depth-sort flags, the controlled character, moving to another scene,
// front/back order, turning toward something), on the inventory, on the phrase pools and costumes, and on
// the view of a scene (zoom, map screen, sort rules). All finish in the frame they run except ZOOM tweens.
#include <algorithm>
#include <cmath>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Loader.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHelpers.h"
#include "engine/world/Characters.h"
#include "engine/world/Conditions.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Groups.h"
#include "engine/world/Item.h"
#include "engine/world/Pools.h"
#include "engine/world/Scene.h"
#include "engine/world/SortRules.h"
#include "engine/world/Walking.h"
#include "platform/Display.h"

using namespace tasks;

namespace {

// The room word of a map child: the scene name without "CUARTO_", each word capitalised ("Taxi").
std::string RoomWord(const std::string& sceneName) { return CamelCaseName(ReplaceAll(sceneName, "CUARTO_", "")); }

// A child that does not exist is skipped silently, so callers can pass names built from content
// text without testing them first.
void Show(rt::DisplayObject* parent, const std::string& name, bool visible) {
    if (rt::DisplayObject* child = ChildOf(parent, name)) child->setVisible(visible);
}

// An item already used up may still carry the InInventory flag; it does not count as held.
bool InInventoryNow(const objItem* item) { return item->InInventory && !item->Used; }

// wasIn must be read before the inventory call, since the count goes up only on the step from not
// held to held. Adding an item that is already held leaves nCollected alone, as does an item
// without a family or one that did not end up held.
void CountCollected(objItem* item, bool wasIn) {
    if (wasIn || !InInventoryNow(item) || !item->Family) return;
    if (objFamily* family = FindItemFamily(*item->Family)) ++family->nCollected;
}

}  // namespace

// ---- CHARACTER ----

void objTask::PerformCharacter() {
    // Works in two stages: first settle the character's name and the items it applies to, then
    // branch on the subtype. A movie name wins over a preset ItemCharacter, and the scene's own
    // character serves just the two ALWAYS_ subtypes.
    Engine& e = engine();
    const std::string sub = ToText(Subtype);
    std::string name;
    std::vector<objItem*> targets;
    if (!CharacterMovieName.empty()) {
        name = ExpandedText(rt::Value(CharacterMovieName));
        // Set before the search because the single-item lookup below runs in this scene.
        e.ActivatedScene = GetCharacterScene(name);
        // Searches the items of all scenes by clip name. This route leaves ItemCharacter as it
        // was, while the single lookup stores what it found there.
        if (AllInstances) {
            for (objItem* item : e.Items) {
                if (item && item->mc && item->mc->name() == name) targets.push_back(item);
            }
        } else if (objItem* item = e.ActivatedScene ? e.ActivatedScene->FindItemByMovie(name) : nullptr) {
            targets.push_back(item);
            ItemCharacter = item;
        }
    } else if (ItemCharacter) {
        targets.push_back(ItemCharacter);
        // An item without a clip gives an empty name, and the lookups by name below then run with
        // that empty text.
        name = ItemCharacter->mc ? ItemCharacter->mc->name() : "";
    } else if ((sub == "ALWAYS_FORWARD" || sub == "ALWAYS_BACKWARD") && e.curScene && e.curScene->Personaje) {
        if (e.curScene->CurCharacterItem) targets.push_back(e.curScene->CurCharacterItem);
        name = e.curScene->Personaje->name();
    } else {
        return;  // nothing named: the task waits, as the content expects of these subtypes
    }
    // Repeated here for the routes that took the name from an item or from the current scene;
    // ACTIVATE relies on it.
    e.ActivatedScene = GetCharacterScene(name);

    if (sub == "WALK_ALIAS") {
        if (objMovieCharacter* record = FindMovieCharacter(name)) {
            record->WalkAlias = ToText(val);
            // The record's own clip comes first, then the clip of its current item. With neither,
            // the alias is stored and the walk checks are skipped.
            rt::Clip* clip = record->CurMovie ? record->CurMovie.get()
                                              : (record->CurItem && record->CurItem->mc ? record->CurItem->mc.get()
                                                                                         : nullptr);
            if (clip) {
                CheckWalkFront(*record, *clip);
                CheckWalkLateralD(*record, *clip);
            }
        } else {
            WriteLog("WALK_ALIAS: no existe el character: " + name);
        }
        FinishTask();
        return;
    }
    if (sub == "ALWAYS_FORWARD" || sub == "ALWAYS_BACKWARD") {
        // Anything but the exact text START switches the flag off.
        const bool on = ToText(val) == "START";
        for (objItem* item : targets) {
            // Forward and backward are separate flags: starting one does not clear the other. The
            // engine-wide flag is written inside the loop, so it changes only when there is a
            // target item.
            if (sub == "ALWAYS_FORWARD") {
                e.CharacterAlwaysForward = on;
                item->AlwaysForward = on;
            } else {
                e.CharacterAlwaysBackward = on;
                item->AlwaysBackward = on;
            }
        }
        FinishTask();
        return;
    }
    if (sub == "ACTIVATE") {
        if (!e.ActivatedScene) {
            WriteLog("Se quiere activar un character que no existe: " + name);
            FinishTask();
            return;
        }
        // Copied as text before the loop below, because ChangeCharacter may replace the scene's
        // Personaje and the old name is still needed afterwards.
        const std::string previous = e.ActivatedScene->Personaje ? e.ActivatedScene->Personaje->name() : "";
        const bool changed = name != previous;
        std::vector<objScene*> targetScenes;
        for (objItem* item : targets) {
            if (!item->Scene) continue;
            item->Scene->ChangeCharacter(item->ID, true);
            targetScenes.push_back(item->Scene);
        }
        // Retires the old character elsewhere. If A was active and B is activated, scenes where B
        // was just put in place are skipped, and other scenes still holding A are deactivated.
        // Activating the same character again, or having no previous one, skips the sweep.
        if (changed && !previous.empty()) {
            for (objScene* scene : e.Scenes) {
                if (!scene || std::find(targetScenes.begin(), targetScenes.end(), scene) != targetScenes.end()) continue;
                if (scene->Personaje && scene->Personaje->name() == previous) scene->DeactivateCharacter();
            }
        }
        // Redrawn when the inventory is shown by owner, as what it displays can then depend on the
        // active character.
        if (Inventario::DisplayOwner) Inventario::DisplayItems(0, 0);
    }
    if (sub == "GOTO_SCENE") {
        MoveCharacterToScene(name, ExpandedText(SceneName), pRefreshTerrain, HideInOldScene);
        // Comes after the move, so the expression goes to the item the record holds once the
        // character is in its new scene. An unset or empty Expresion leaves the current one.
        if (!Expresion.isUnset() && !ToText(Expresion).empty()) {
            objMovieCharacter* record = FindMovieCharacter(name);
            if (record && record->CurItem) ApplyExpresion(rt::Value(), false, record->CurItem);
        }
    }
    // Shared end for ACTIVATE, GOTO_SCENE and subtypes not handled above; the earlier branches
    // finish on their own and ask for no depth sort.
    FinishTask();
    RequestDepthSort(*this);
}

// Puts the character in front of or behind another child of the scene's clip by exchanging their
// two places in the child list, where a higher index is drawn later and so on top.
void objTask::PerformCharacterPosition() {
    Engine& e = engine();
    // A named item is placed within its own scene, which need not be the current one.
    objScene* scene = ItemCharacter ? ItemCharacter->Scene : e.curScene;
    rt::DisplayObject* character = nullptr;
    rt::DisplayObject* other = nullptr;
    if (scene && scene->Movie && !MovieName.empty()) {
        character = ItemCharacter ? ItemCharacter->mc.get() : scene->Personaje.get();
        other = ChildOf(scene->Movie.get(), MovieName);
    }
    if (!character || !other) {
        // Waiting would hold the flow for good: nothing can change what is missing.
        WriteLog("WARNING: CHARACTER_POSITION " + ID + ": no hay caracter o no existe el movie: " + MovieName);
        FinishTask();
        return;
    }
    rt::Clip* parent = scene->Movie.get();
    const int ci = parent->getChildIndex(character), oi = parent->getChildIndex(other);
    const std::string sub = ToText(Subtype);
    if (ci >= 0 && oi >= 0) {
        // Swaps just when the order is wrong. FRONT with the character at 3 and the other at 7
        // leaves them at 7 and 3; with the character already at 7 nothing moves. Children in
        // between keep their indices.
        if ((sub == "FRONT" && oi > ci) || (sub == "BACK" && oi < ci)) parent->swapChildren(character, other);
    }
    FinishTask();
    RequestDepthSort(*this);
}

// Turns a character toward something. The watcher comes from a clip name, else an item name, else
// the current scene's character; the subtype then picks what is watched, and the facing side is
// worked out from the two clips.
void objTask::PerformWatch() {
    Engine& e = engine();
    objScene* scene = e.curScene;
    objItem* watcher = nullptr;
    rt::DisplayObject* watcherClip = nullptr;
    if (!CharacterMovieName.empty()) {
        watcherClip = scene && scene->Movie ? ChildOf(scene->Movie.get(), CharacterMovieName) : nullptr;
        if (!watcherClip) {
            FinishTask();
            return;
        }
        // The clip may have no owning item. watcher is then null: the turn is still attempted, but
        // the expression step is skipped.
        watcher = watcherClip->props().get("objOwner").asObject<objItem>();
    } else if (!CharacterName.empty()) {
        watcher = FindItem(CharacterName, rt::Value(), this);
        // Moves the search to the watcher's own scene, so sceneClip must be taken after this
        // point.
        scene = watcher ? watcher->Scene : nullptr;
        watcherClip = watcher ? watcher->mc.get() : nullptr;
    } else if (scene) {
        watcher = scene->CurCharacterItem;
        watcherClip = scene->Personaje.get();
    }
    rt::DisplayObject* sceneClip = scene && scene->Movie ? scene->Movie.get() : nullptr;
    const std::string sub = ToText(Subtype);
    rt::DisplayObject* watched = nullptr;
    if (sub == "ITEM") {
        objItem* item = FindItem(ItemName, rt::Value(), this);
        if (item && item->mc) {
            // The base is preferred as the point to look at, with the graphic as fallback. An item
            // with neither leaves watched null and the task ends without a turn.
            watched = ChildOf(item->mc.get(), "mcBase");
            if (!watched) watched = ChildOf(item->mc.get(), "mcGraph");
        }
    } else if (sub == "MOVIE") {
        // A clip directly under the root wins over one of the same name in the scene.
        watched = ChildOf(document().Root.get(), MovieName);
        if (!watched) watched = ChildOf(sceneClip, MovieName);
    } else if (sub == "CHARACTER") {
        watched = ChildOf(sceneClip, TargetCharacterMovieName);
        if (watched) {
            // Narrows the target to its base when it has one; otherwise the whole clip is used.
            if (rt::DisplayObject* base = ChildOf(watched, "mcBase")) watched = base;
        }
    }
    if (!watcherClip || !watched || !scene) {
        FinishTask();
        return;
    }
    const rt::Value side = GetFacingDirection(watcherClip, watched);
    // An unset side means no direction could be given, so the character keeps its stance; the
    // expression is applied either way.
    if (!side.isUnset()) scene->StandCharacter(ToText(side), watcher, true);
    if (watcher) ApplyExpresion(rt::Value(), false, watcher);
    FinishTask();
    RequestDepthSort(*this);
}

// ---- INVENTORY and START_DRAG ----

void objTask::PerformInventory() {
    // Picks the item by subtype first, then applies the operation to it. VISIBLE, DISPLAY_OWNER,
    // RESTORE and SELECT_LAST_DRAGGED pick no item, so the add, insert and delete block passes
    // them by.
    const std::string sub = ToText(Subtype);
    const std::string op = ToText(InventoryOperation);
    objItem* item = nullptr;
    if (sub == "FLOW_ITEM") {
        item = ParentFlow ? ParentFlow->TargetItem : nullptr;
    } else if (sub == "ITEM") {
        const std::string name = ToText(ItemName);
        item = FindItem(ItemName, rt::Value(), this);
        if (!item) {
            WriteLog("ERROR  No se encontró el item: " + name + " !!!!!");
            FinishTask();
            return;
        }
        if (!item->mc) {
            WriteLog("FATAL ERROR No se encontró el movie del item : " + name + " !!!!!!!!!");
            FinishTask();
            return;
        }
    } else if (sub == "ROLLOVER") {
        item = ParentFlow ? ParentFlow->DragItem : nullptr;
    }
    rt::Clip* graph = item && item->mc ? ChildClip(item->mc.get(), "mcGraph") : nullptr;
    // Must come before the frame is recorded further down: the label chosen here is what
    // curGraphFrame then remembers.
    if ((op == "ADD" || op == "INSERT") && !FrameLabel.empty() && graph) {
        graph->gotoAndStop(ExpandedText(rt::Value(FrameLabel)));
        graph->props().set("IsPlaying", false);
    }
    if (sub == "SELECT_LAST_DRAGGED") Inventario::SelectDraggedItem();
    if (item && (op == "ADD" || op == "DELETE" || op == "INSERT")) {
        // A hidden inventory is made visible for the length of the change and hidden again after
        // it, so the player's setting survives.
        const bool hidden = !Inventario::Visible;
        if (hidden) Inventario::SetVisible(true);
        const bool wasIn = InInventoryNow(item);
        // Recorded on entry only. Adding an item that is already in keeps the frame stored the
        // first time.
        if (op != "DELETE" && !item->InInventory && graph) item->curGraphFrame = graph->currentFrame();
        if (op == "ADD") {
            if (item->InvMultiple && !InvMultipleCount.isUnset()) {
                const double n = ToNumber(ExpandVars(InvMultipleCount));
                // Adds one less than the given number: 5 raises the count by 4, 1 leaves it, 0
                // lowers it by 1. Fractions are cut first, so 2.9 raises it by 1. Text that is not
                // a number changes nothing.
                if (!std::isnan(n)) item->InvMultipleCount += static_cast<int>(n) - 1;
            }
            // An unset MoveFirst counts as true.
            const bool first = MoveFirst.isUnset() ? true : Truthy(MoveFirst);
            const std::string owner = ToText(Owner);
            // A null owner tells AddItem that none was given, which differs from an owner set to
            // empty text.
            Inventario::AddItem(item, first, Owner.isUnset() ? nullptr : &owner);
            CountCollected(item, wasIn);
        } else if (op == "DELETE") {
            // Without ClearCount a multiple item keeps its count while it is out of the inventory.
            if (item->InvMultiple && ClearCount) item->InvMultipleCount = 0;
            Inventario::DropItem(item);
        } else {
            Inventario::InsertItemBefore(item, ToText(InsertBeforeItem));
            CountCollected(item, wasIn);
        }
        if (hidden) Inventario::SetVisible(false);
    }
    if (sub == "VISIBLE") Inventario::SetVisible(Truthy(val));
    if (sub == "DISPLAY_OWNER") {
        Inventario::DisplayOwner = Truthy(val);
        Inventario::DisplayItems(0, 0);
    }
    if (sub == "RESTORE") PerformInventoryRestore();
    FinishTask();
}

// val is upper-cased and then compared exactly, so "llaves" finds items whose Family is stored as
// "LLAVES". The result is one log line with the number of members.
void objTask::PerformInventoryRestore() {
    // Visits the items of the named family; what a restore should change is not defined, so nothing is.
    const std::string family = UpperCase(ToText(val));
    int members = 0;
    for (objItem* item : engine().Items) {
        if (item && item->Family && *item->Family == family) ++members;
    }
    WriteLog("INVENTORY RESTORE: " + family + " (" + std::to_string(members) + " items) sin efecto");
}

// Finishes the task and frees the mouse before the drag begins, so the flow goes on whether or not
// a drag can be started.
void objTask::PerformStartDrag() {
    FinishTask();
    UnblockMouse();
    const std::string sub = ToText(Subtype);
    // An empty subtype acts as FLOW_ITEM and drags the clip held by the parent flow.
    if (sub == "FLOW_ITEM" || sub.empty()) {
        if (ParentFlow && ParentFlow->DragMovie) Inventario::StartItemDrag(ParentFlow->DragMovie, true);
    } else if (sub == "ITEM") {
        objItem* item = FindItem(ItemName, rt::Value(), this);
        const int box = Inventario::FindItemBox(item);
        // The item must sit in a box whose clip exists; an index outside DragBoxes or an empty
        // slot ends in the log line instead.
        if (box >= 0 && box < static_cast<int>(Inventario::DragBoxes.size()) && Inventario::DragBoxes[box]) {
            Inventario::StartItemDrag(Inventario::DragBoxes[box], true);
        } else {
            WriteLog("START_DRAG: el item " + ToText(ItemName) + " no esta en una caja del inventario");
        }
    }
}

void objTask::PerformChangeOwner() {
    objItem* item = Item.asObject<objItem>();
    if (!item) return;
    item->Owner = ToText(val);
    // Without RefreshInventory the new owner is stored, but the inventory is not redrawn here.
    if (RefreshInventory) Inventario::DisplayItems(0, 0);
}

// ---- POOL, DISFRAZ ----

void objTask::PerformPool() {
    Engine& e = engine();
    // Runs before the subtype is looked at, so every POOL task resets the pools, including one
    // whose subtype sets no flag.
    PoolManager().Reset();
    const std::string sub = ToText(Subtype);
    if (sub == "STATE") e.NoFriendState = Truthy(val);
    if (sub == "COUNTER_STATE") e.NoFriendCounterState = Truthy(val);
    FinishTask();
}

void objTask::PerformDisfraz() {
    RefreshDisfraces("TASK_PERFORM_DISFRAZ", true);
    FinishTask();
}

// ---- ZOOM ----

void objTask::PerformZoom() {
    // Computes a target view for the scene's clip, then either applies it at once or stores
    // per-frame differences for StepZoom. DIRECT and TWEEN zoom to a child clip; the two RESET
    // subtypes return to the saved view.
    Engine& e = engine();
    const std::string sub = ToText(Subtype);
    const std::string sceneName = ExpandedText(SceneName);
    objScene* s = sceneName.empty() ? e.curScene : FindScene(sceneName);
    if (!s || !s->Movie) {
        WriteLog("ZOOM: no existe la escena: " + sceneName);
        FinishTask();
        return;
    }
    Scene = s;
    rt::Clip* m = s->Movie.get();
    const bool zoomIn = sub == "DIRECT" || sub == "TWEEN";
    const bool reset = sub == "RESET" || sub == "RESET_TWEEN";
    // Saved on the first zoom only. Zooming to one clip and then to another keeps the original
    // size and scale, so a reset returns to the unzoomed view and not to the first zoom.
    if (zoomIn && !s->InZoom) {
        s->InitialWidth = m->width();
        s->InitialHeight = m->height();
        s->InitialXScale = m->scaleX();
        s->InitialYScale = m->scaleY();
        s->InZoom = true;
    }
    // Lets the next zoom-in save a fresh starting view.
    if (reset && s->InZoom) s->InZoom = false;
    // DIRECT also passes through here: it returns to the initial scale before the target is
    // measured. The position is put back for the current scene alone.
    if (sub == "DIRECT" || sub == "RESET") {
        if (s == e.curScene) {
            m->setX(s->InitialX);
            m->setY(s->InitialY);
        }
        m->setScaleX(s->InitialXScale);
        m->setScaleY(s->InitialYScale);
    }
    if (sub == "RESET") {
        s->CurrentX = s->InitialX;
        s->CurrentY = s->InitialY;
        s->CurrentXScale = m->scaleX();
        s->CurrentYScale = m->scaleY();
        FinishTask();
        return;
    }
    if (!zoomIn && sub != "RESET_TWEEN") {
        WriteLog("ZOOM: subtipo desconocido: " + sub);
        FinishTask();
        return;
    }
    // StepZoom moves this clip on later frames.
    MovingClip = s->Movie;
    if (sub == "RESET_TWEEN") {
        // Back to the view before the first zoom: no target clip is needed.
        TargetX = s->InitialX;
        TargetY = s->InitialY;
        TargetWidth = s->InitialWidth;
        TargetHeight = s->InitialHeight;
        TargetXScale = s->InitialXScale;
        TargetYScale = s->InitialYScale;
    } else {
        const std::string targetName = ExpandedText(rt::Value(MovieName));
        rt::DisplayObject* t = ChildOf(m, targetName);
        // Measured in root coordinates, so any zoom already in effect is part of the width.
        const double tw = t ? t->getBounds(document().Root.get()).width : 0;
        // The form !(tw > 0) also stops a NaN width. The initial sizes are checked because the
        // scales below are divided by values derived from them.
        if (!t || !(tw > 0) || s->InitialWidth <= 0 || s->InitialHeight <= 0) {
            WriteLog("ZOOM: el movie " + targetName + " no existe o no tiene ancho; no se hace zoom");
            FinishTask();
            return;
        }
        // Scales so that the target becomes 800 wide: a target 200 wide gives a factor of 4. The
        // same factor serves the height, which keeps the proportions.
        const double factor = 800 / tw;
        const double w0 = m->width(), h0 = m->height();
        // The clip is really enlarged for a moment, so that the target's position can be read at
        // the final size.
        m->setWidth(w0 * factor);
        m->setHeight(h0 * factor);
        // The enlarged target's origin is to land on the global origin. If it is at x 300 while
        // the clip stands at -50, TargetX becomes -350.
        const rt::Point p = t->localToGlobal({0, 0});
        TargetX = m->x() - p.x;
        TargetY = m->y() - p.y;
        TargetWidth = m->width();
        TargetHeight = m->height();
        // InitialWidth / InitialXScale is the width at scale 1. Saved as 1600 at scale 2, that is
        // 800; an enlarged width of 3200 then means a scale of 4.
        TargetXScale = m->width() / (s->InitialWidth / s->InitialXScale);
        TargetYScale = m->height() / (s->InitialHeight / s->InitialYScale);
        // Undoes the trial enlargement; otherwise a tween would start from the final size.
        m->setWidth(w0);
        m->setHeight(h0);
    }
    const double frames = ToNumber(ZoomFrames);
    // A frame count that is zero, negative or not a number cannot be divided by, so a tween falls
    // back to the direct jump, and the log says so.
    if (sub == "DIRECT" || !(frames > 0)) {
        if (sub != "DIRECT") WriteLog("ZOOM: ZoomFrames debe ser mayor que 0; se aplica el zoom directo");
        m->setX(ToNumber(TargetX));
        m->setY(ToNumber(TargetY));
        m->setScaleX(TargetXScale);
        m->setScaleY(TargetYScale);
        s->CurrentX = m->x();
        s->CurrentY = m->y();
        s->CurrentXScale = m->scaleX();
        s->CurrentYScale = m->scaleY();
        FinishTask();
        return;
    }
    // Differences run from current minus target, so a step subtracts them. Going from x 0 to -350
    // in 10 frames gives 35, and the first step lands on -35.
    DeltaX = (m->x() - ToNumber(TargetX)) / frames;
    DeltaY = (m->y() - ToNumber(TargetY)) / frames;
    DeltaWidth = (m->width() - ToNumber(TargetWidth)) / frames;
    DeltaHeight = (m->height() - ToNumber(TargetHeight)) / frames;
    DeltaXScale = (m->scaleX() - TargetXScale) / frames;
    DeltaYScale = (m->scaleY() - TargetYScale) / frames;
    CurZoomFrame = 0;
    // Running values for the tween, starting at the present view. StepZoom subtracts from the
    // stored scale and position instead of reading them back from the clip.
    m->props().set("ZoomX", m->x());
    m->props().set("ZoomY", m->y());
    m->props().set("ZoomWidth", m->width());
    m->props().set("ZoomHeight", m->height());
    m->props().set("ZoomXScale", m->scaleX());
    m->props().set("ZoomYScale", m->scaleY());
    // Leaves the task unfinished on purpose; StepZoom calls FinishTask once the frames are used
    // up.
    State = TASK_STEPPING;
}

// Advances a tween by one frame, using the targets, differences and running values that
// PerformZoom prepared.
void objTask::StepZoom() {
    rt::DisplayObject* m = MovingClip.get();
    const double frames = ToNumber(ZoomFrames);
    // Without a clip or a valid frame count there is nothing to step, and finishing keeps the flow
    // from waiting.
    if (!m || !(frames > 0)) {
        FinishTask();
        return;
    }
    double cur = ToNumber(CurZoomFrame);
    if (std::isnan(cur)) cur = 0;
    if (cur < frames) {
        cur += 1;
        CurZoomFrame = cur;
        // The last step sets the exact targets, so rounding from repeated subtraction does not
        // remain. With 3 frames, steps 1 and 2 subtract and step 3 lands; a count of 2.5 also
        // lands on step 3.
        if (cur >= frames) {
            m->setScaleX(TargetXScale);
            m->setScaleY(TargetYScale);
            m->setX(ToNumber(TargetX));
            m->setY(ToNumber(TargetY));
        } else {
            auto& p = m->props();
            const double xs = p.get("ZoomXScale").asNumber() - DeltaXScale;
            const double ys = p.get("ZoomYScale").asNumber() - DeltaYScale;
            const double x = p.get("ZoomX").asNumber() - DeltaX;
            const double y = p.get("ZoomY").asNumber() - DeltaY;
            p.set("ZoomXScale", xs);
            p.set("ZoomYScale", ys);
            p.set("ZoomX", x);
            p.set("ZoomY", y);
            m->setScaleX(xs);
            m->setScaleY(ys);
            m->setX(x);
            m->setY(y);
        }
    }
    // Reached in the same call as the last step, so the scene's current view is recorded from the
    // final values before the task ends.
    if (cur >= frames) {
        if (Scene) {
            Scene->CurrentX = m->x();
            Scene->CurrentY = m->y();
            Scene->CurrentXScale = m->scaleX();
            Scene->CurrentYScale = m->scaleY();
        }
        FinishTask();
    }
}

// ---- MAP and SORT_RULE ----

void objTask::PerformMap() {
    // Updates the map screen under the root by building child names from the room word. When the
    // map clip is absent, the task simply finishes.
    Engine& e = engine();
    rt::DisplayObject* map = ChildOf(document().Root.get(), "mcCuartoMapa");
    if (map) {
        const std::string sub = ToText(Subtype);
        const std::string room = RoomWord(ToText(val));
        if (sub == "SHOW" || sub == "SHOW_UPDATE") {
            // For the room word "Taxi" this hides mcSignoTaxi and shows mcTaxiMapa.
            Show(map, "mcSigno" + room, false);
            Show(map, "mc" + room + "Mapa", true);
        }
        if (sub == "SHOW_X") {
            Show(map, "mcEquis" + room, true);
            Show(map, "mc" + room + "Mapa", true);
        }
        // SHOW_UPDATE runs the block above as well as this one.
        if (sub == "UPDATE" || sub == "SHOW_UPDATE") {
            // Called before the previous room is shown, so that room's clip ends up visible and
            // playing from its first frame whatever the update did to it.
            if (map->hasOperation("UpdateMap")) map->callOperation("UpdateMap");
            if (e.PrevScene) {
                if (rt::Clip* prev = ChildClip(map, "mc" + RoomWord(e.PrevScene->Name))) {
                    prev->setVisible(true);
                    prev->gotoAndPlay(1);
                }
            }
        }
    }
    FinishTask();
}

void objTask::PerformSortRule() {
    const std::string sub = ToText(Subtype);
    objScene* scene = FindScene(ExpandedText(SceneName));
    objSortRule* rule = nullptr;
    // PROCESS takes the rule name literally; the other subtypes expand variables in it first.
    if (scene) rule = scene->FindSortRule(sub == "PROCESS" ? SortRuleName : ExpandedText(rt::Value(SortRuleName)));
    if (!rule) {
        WriteLog("SORT_RULE: no existe la regla " + SortRuleName + " en la escena " + ToText(SceneName));
    } else if (sub == "STATE") {
        const std::string value = ToText(val);
        if (value == "ENABLED") {
            // Order matters: the rule is switched on and claims its items before it processes
            // them, so it takes effect in this frame and not the next.
            rule->Enabled = true;
            rule->ClaimItems();
            rule->ProcessFrame();
        } else if (value == "DISABLED") {
            // Clears the flag and nothing more; items claimed earlier are not released here. A
            // value other than ENABLED or DISABLED leaves the rule as it is.
            rule->Enabled = false;
        }
    } else if (sub == "PROCESS") {
        rule->ProcessFrame();
    }
    // Asked for even when no rule was found.
    RequestDepthSort(*this);
    FinishTask();
}
