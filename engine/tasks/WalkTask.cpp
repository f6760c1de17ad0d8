// WALK: makes a character of the current scene walk to the release point, to the centre of a clip, or
// beside another character. The walk itself (path, steps, arrival) belongs to the path finder and the
// walking step, which finish this task through the walker's WalkTask.
#include <cmath>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHelpers.h"
#include "engine/world/Characters.h"
#include "engine/world/Conditions.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/PathFinding.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "engine/world/WalkGridTools.h"
#include "platform/Display.h"

namespace {

constexpr double kNowhere = 100000;  // a point outside every walk range

// Blocks again the bases that freeing the walker's base left released, once, on every way out.
class ReblockGuard {
public:
    void Arm(objItem* item) { item_ = item; }
    void Now() {
        if (item_) ReblockOverlappingBases(item_);
        item_ = nullptr;
    }
    ~ReblockGuard() { Now(); }

private:
    objItem* item_ = nullptr;
};

// Without a callable function every point is accepted. The point has to be in the scene clip's own
// coordinates, so callers convert global points first.
bool Validates(const objTask& task, double x, double y) {
    if (!task.ValidateFunction.isCallable()) return true;
    return Truthy(task.ValidateFunction.call({x, y}));
}

// The centre of a clip's bounds in scene coordinates (halves rounded up).
rt::Point Centre(const rt::DisplayObject* clip, const rt::DisplayObject* sceneClip) {
    // Only the half size is rounded, not the edge: left 10.4 with width 25 gives 10.4 + 13 = 23.4.
    const rt::Rect b = clip->getBounds(sceneClip);
    return {b.left() + RoundHalfUp(b.width / 2), b.top() + RoundHalfUp(b.height / 2)};
}

}  // namespace

// Failures end in one of two ways. stopFlow stops the tasks of the parent flow, for a refused
// point or a missing scene or active character; FinishTask ends just this task, so that the flow
// goes on, for a named walker or a target character that can't be found. A walk that starts does
// neither: the task stays open until the walker arrives.
void objTask::PerformWalk() {
    Engine& e = engine();
    objScene* scene = e.curScene;
    const std::string sub = ToText(Subtype);
    const bool knownSubtype = OneOf(sub, {"MOUSE", "FLOW_ITEM", "ITEM", "MOVIE", "CHARACTER"});
    // This flag goes into the walkability tests for both the mouse point and the places beside a
    // character, so the two judge the floor by the same rule.
    const bool useBlockWalk = ParentFlow && ParentFlow->Item && ParentFlow->Item->Tipo == "T";
    auto stopFlow = [this] { StopAllTasks(true, false, ParentFlow); };
    if (!scene || !scene->Movie) {
        stopFlow();
        return;
    }

    // 1. The floor under the release point.
    if (sub == "MOUSE" && !scene->PointIsWalkable(e.ReleaseXMouse, e.ReleaseYMouse, useBlockWalk)) {
        stopFlow();
        return;
    }

    // 2. The walker.
    objMovieCharacter* walker = nullptr;
    objItem* item = nullptr;
    const std::string walkerName = tasks::ExpandedText(CharacterMovieName);
    // A named walker needs both its character record and a clip in this scene whose objOwner is
    // its item, since the later steps use the two together.
    if (!walkerName.empty()) {
        walker = FindMovieCharacter(walkerName);
        rt::DisplayObject* clip = scene->FindSceneMovie(walkerName);
        item = clip ? clip->props().get("objOwner").asObject<objItem>() : nullptr;
        if (!walker || !item) {
            // A walker that is missing, or has no clip in this scene, cannot walk: the flow goes on without it.
            WriteLog("WARNING: No existe el caracter: " + walkerName + " en la escena para efectuar la caminata");
            FinishTask();
            return;
        }
    } else {
        // Without a name the scene's active character walks. If its item carries no character
        // record, the record is looked up by the clip's name.
        item = scene->Personaje ? scene->Personaje->props().get("objOwner").asObject<objItem>() : nullptr;
        walker = item ? item->MovieCharacter : nullptr;
        if (!walker && scene->Personaje) walker = FindMovieCharacter(scene->Personaje->name());
        if (!item || !walker) {
            WriteLog("FATAL ERROR .....No hay caracter activo para efectuar la caminata!!!!!!!!");
            stopFlow();
            return;
        }
    }
    Item = rt::Value::object(item);
    ItemCharacter = item;
    // For ITEM this field names the destination, which step 5 still has to read; overwriting it
    // would send the walker to itself.
    if (sub != "ITEM" && !ItemName.isUnset()) ItemName = item->ID;

    // 3. Bringing the walker into this scene.
    if (BringCharacter && walker->CurrentScene != scene && item->mc)
        MoveCharacterToScene(item->mc->name(), scene->Name, true, true);

    // 4. Freeing its base; the bases that overlapped it are blocked again on every way out.
    ReblockGuard reblock;
    // The walker's own base would otherwise count as an obstacle in the tests and the path search
    // that follow. Without terrain nothing is freed, and the guard stays unarmed.
    if (!e.NoTerrainMode) {
        item->BaseBlocked = true;
        BlockItemBase(item->Scene, item, false, true);
        item->ReScanBase = true;
        reblock.Arm(item);
    }

    // 5. The destination.
    rt::Clip* sceneClip = scene->Movie.get();
    bool handedOver = false;
    // The task is assigned before the path is asked for, because the walk reports its end through
    // the walker's task. The point must be in scene coordinates.
    auto walkTo = [&](double x, double y) {
        AssignWalkTask(walker, this);
        ProcessTerrainClick(x, y, walker);
        handedOver = true;
    };
    if (sub == "MOUSE") {
        const rt::Point p = sceneClip->globalToLocal({e.ReleaseXMouse, e.ReleaseYMouse});
        if (!Validates(*this, p.x, p.y)) {
            WriteLog("StopAllTasks desde PerformWalk ValidateFunction MOUSE");
            stopFlow();
            return;
        }
        TargetX = p.x;
        TargetY = p.y;
        walkTo(p.x, p.y);
        // The bases are blocked again only after the path has been requested; doing it earlier
        // could shut the walker in.
        reblock.Now();
    } else if (sub == "FLOW_ITEM" || sub == "ITEM" || sub == "MOVIE") {
        rt::DisplayObject* target = nullptr;
        std::string missing;
        if (sub == "FLOW_ITEM") {
            objItem* flowItem = ParentFlow ? ParentFlow->TargetItem : nullptr;
            // The walker heads for the item's mcTarget child, not for the item's clip; an item
            // without that child counts as having no target.
            target = flowItem && flowItem->mc ? flowItem->mc->getChildByName("mcTarget") : nullptr;
            missing = "FATAL ERROR!!!!! No se pudo encontrar el Target del item: " + (flowItem ? flowItem->ID : std::string()) + " !!!!!";
        } else if (sub == "ITEM") {
            const std::string name = tasks::ExpandedText(ItemName);
            objItem* targetItem = FindItem(name, rt::Value(), this);
            // UseTarget chooses between the mcTarget child and the centre of the whole item clip.
            if (targetItem && targetItem->mc)
                target = UseTarget ? targetItem->mc->getChildByName("mcTarget") : targetItem->mc.get();
            missing = "FATAL ERROR!!!!! No se pudo encontrar el Target del item: " + name + " !!!!!";
        } else {
            const std::string path = tasks::ExpandedText(MovieName);
            target = scene->FindSceneMovie(path);
            missing = "FATAL ERROR!!!!! No se pudo encontrar el Movie: " + path + " !!!!!";
        }
        // A missing target is logged but does not end the task here: the far point still goes
        // through validation and to the path finder, which receives this task as usual.
        rt::Point dest{kNowhere, kNowhere};
        if (!target) {
            WriteLog(missing);
        } else {
            dest = Centre(target, sceneClip);
            // Keeping one coordinate gives a straight walk: with the target's centre at (300,
            // 120), the walker at (80, 200) and KeepY set, the destination is (300, 200).
            if (KeepX && walker->CurMovie) dest.x = walker->CurMovie->x();
            if (KeepY && walker->CurMovie) dest.y = walker->CurMovie->y();
        }
        // The destination may lie inside a blocked base: a corridor to the nearest walkable cells.
        if (!e.NoTerrainMode) scene->OpenCross(dest.x, dest.y);
        if (!Validates(*this, dest.x, dest.y)) {
            // The corridor must be closed on this way out too. On the normal way it stays open
            // until walkTo has returned, since the path has to run through it.
            scene->CloseCross();
            stopFlow();
            return;
        }
        walkTo(dest.x, dest.y);
        reblock.Now();
        scene->CloseCross();
    } else if (sub == "CHARACTER") {
        if (monitor().ShowHelpers) ShowWalkGrid(true);
        if (TargetMovieCharacter.isUnset()) {
            WriteLog("WARNING!!! La caminata " + ID + " de tipo CHARACTER no tiene TargetMovieCharacter");
            FinishTask();
            return;
        }
        // The facing actions of an earlier walk are dropped first, so that the one set by choose
        // below is not mixed with an old side.
        for (const char* action : {"WALK_CHARACTER_RIGHT", "WALK_CHARACTER_LEFT", "WALK_CHARACTER_UP", "WALK_CHARACTER_DOWN"})
            RemoveAction(action);
        if (MovieName.empty()) MovieName = "mcTarget";
        const std::string targetName = tasks::ExpandedText(TargetMovieCharacter);
        rt::DisplayObject* targetClip = sceneClip->getChildByName(targetName);
        if (!targetClip) {
            WriteLog("No se encontró el character: " + targetName + " en la escena actual");
            FinishTask();
            return;
        }
        TargetCharMovie = targetClip->self();
        const std::string guideName = tasks::ExpandedText(MovieName);
        rt::DisplayObject* guide = ChildOf(targetClip, guideName);
        if (!guide) {
            WriteLog("No se encontró la guia: " + guideName + " en el character: " + targetClip->name());
            FinishTask();
            return;
        }
        // These points are global because the walkability test takes global coordinates, as with
        // the mouse point; the chosen one is converted to scene coordinates at the end.
        const rt::Point w = walker->CurMovie ? walker->CurMovie->localToGlobal({0, 0}) : rt::Point{};
        const rt::Point t = targetClip->localToGlobal({0, 0});
        const rt::Point g = guide->localToGlobal({0, 0});
        // The guide's horizontal distance sets the spacing. With the target at (400, 300) and the
        // guide at (460, 310), d is 60 and v is 15: the side places are (340, 300) and (460, 300),
        // the vertical ones (400, 285) and (400, 315).
        const double d = std::abs(g.x - t.x), v = d / 4;
        // The guide's own position remains the destination when no side is chosen; in that case no
        // facing action is added.
        rt::Point dest = g;
        auto walkable = [&](double x, double y) { return scene->PointIsWalkable(x, y, useBlockWalk, false); };
        // The action is named after the side of the target where the walker will stand. It is also
        // kept on the walker's item, and the destination moves to that place.
        auto choose = [&](const char* action, rt::Point p) {
            AddAction(action);
            item->FaceToFaceAction = action;
            dest = p;
        };
        bool chosen = false;
        if (TryLateral) {
            const rt::Point left{t.x - d, t.y}, right{t.x + d, t.y};
            const bool walkLeft = walkable(left.x, left.y), walkRight = walkable(right.x, right.y);
            // Clearance probes a point a fifth farther out: for d = 60 and the target at x = 400,
            // that is x = 328 and x = 472.
            bool pickLeft = walkLeft && (!CheckClearance || walkable(t.x - 1.2 * d, t.y));
            bool pickRight = walkRight && (!CheckClearance || walkable(t.x + 1.2 * d, t.y));
            // Clearance is a preference, not a condition: if neither side has it, a side that is
            // merely walkable will do.
            if (!pickLeft && !pickRight) {
                pickLeft = walkLeft;
                pickRight = walkRight;
            }
            if (pickLeft && pickRight) {
                // With both sides open the horizontally nearer one wins: from x = 100, 340 is 240
                // away and 460 is 360 away, so left is taken. A tie goes to the right.
                if (std::abs(w.x - left.x) < std::abs(w.x - right.x)) pickRight = false;
                else pickLeft = false;
            }
            if (pickRight) choose("WALK_CHARACTER_RIGHT", right);
            else if (pickLeft) choose("WALK_CHARACTER_LEFT", left);
            chosen = pickLeft || pickRight;
            if (!chosen && monitor().ShowHelpers && !monitor().ShowMapAtFlowEnd) ShowWalkGrid();
        }
        // Above and below are tried only when no lateral place was found. The clearance probe here
        // does not depend on CheckClearance, but it falls back to plain walkability in the same
        // way.
        if (TryVertical && !chosen) {
            const rt::Point up{t.x, t.y - v}, down{t.x, t.y + v};
            const bool walkUp = walkable(up.x, up.y), walkDown = walkable(down.x, down.y);
            bool pickUp = walkUp && walkable(t.x, t.y - 1.2 * v);
            bool pickDown = walkDown && walkable(t.x, t.y + 1.2 * v);
            if (!pickUp && !pickDown) {
                pickUp = walkUp;
                pickDown = walkDown;
            }
            if (pickUp && pickDown) {
                auto dist = [&](rt::Point p) { return std::hypot(p.x - w.x, p.y - w.y); };
                if (dist(down) > dist(up)) pickUp = false;
                else pickDown = false;
            }
            if (pickUp) choose("WALK_CHARACTER_UP", up);
            else if (pickDown) choose("WALK_CHARACTER_DOWN", down);
            if (!pickUp && !pickDown && monitor().ShowHelpers && !monitor().ShowMapAtFlowEnd) ShowWalkGrid();
        }
        rt::Point p = sceneClip->globalToLocal(dest);
        // The kept coordinates are applied after the conversion, since they come from the walker's
        // clip and not from a global point; they override the chosen side's coordinate without
        // changing its action.
        if (KeepX && walker->CurMovie) p.x = walker->CurMovie->x();
        if (KeepY && walker->CurMovie) p.y = walker->CurMovie->y();
        if (!Validates(*this, p.x, p.y)) {
            WriteLog("StopAllTasks desde PerformWalk ValidateFunction CHARACTER");
            stopFlow();
            return;
        }
        walkTo(p.x, p.y);
        reblock.Now();
    } else {
        // An unknown subtype starts no walk; the task ends so that its flow is not held forever.
        WriteLog("WARNING!!! La caminata " + ID + " tiene un subtipo desconocido: " + sub);
        FinishTask();
    }

    // 6. Expression and costumes of the walker (after a hand-over, or after an unknown subtype).
    if (!handedOver && knownSubtype) return;
    // A named walker is posed through its own current item, the default one through the scene's
    // current character; with no such item the pose and costumes stay as they are.
    objItem* poseItem = walkerName.empty() ? scene->CurCharacterItem : walker->CurItem;
    if (poseItem) {
        ApplyExpresion(poseItem->NormalExpresion, true, poseItem);
        RefreshDisfraces("INIT_WALK", false, poseItem->MovieCharacter ? poseItem->MovieCharacter : walker);
    }
}
