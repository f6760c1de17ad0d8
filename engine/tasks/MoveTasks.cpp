// MOVE, ALIGN and ORIENT: placing clips and characters without walking. MOVE puts a clip on a guide clip
// or moves it by a distance, at once or over frames; ALIGN lines one clip's origin up with another's;
// ORIENT turns a character to a stand direction.
#include <cmath>

#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHelpers.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/ProximityScale.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "engine/world/WalkGridTools.h"
#include "platform/Display.h"

namespace {

// The tween's length as alpha and resize read it: a text "12" counts as a number; unset or not a
// number is none (0).
double TweenFrameCount(const objTask& task) {
    const double frames = task.TweenFrames.isUnset() ? 0 : ToNumber(task.TweenFrames);
    return std::isnan(frames) ? 0 : frames;
}

// Once PerformMove has raised this flag, each of its later exits must lower it again, as StepMove
// does on arrival. Null is accepted.
void SetMoving(rt::DisplayObject* clip, bool moving) {
    if (clip) clip->props().set("IsMoving", moving);
}

// The origin of a clip, through stage coordinates, in another clip's space.
rt::Point OriginIn(const rt::DisplayObject* clip, const rt::DisplayObject* space) {
    const rt::Point stage = clip->localToGlobal({0, 0});
    // With no space given, the result stays in stage coordinates.
    return space ? space->globalToLocal(stage) : stage;
}

// Frees the base of a moved item (overlapping bases are blocked again at once) for a fresh scan later.
void FreeBase(objItem* item) {
    if (!item) return;
    BlockItemBase(item->Scene, item, false);
    item->ReScanBase = true;
    // The grid is redrawn at once only when helpers are shown and the map is not kept for the end
    // of the flow.
    if (monitor().ShowHelpers && !monitor().ShowMapAtFlowEnd) ShowWalkGrid();
}

// Unset means: scale by perspective when the clip belongs to a character item.
void DefaultScaling(objTask& task, const rt::DisplayObject* clip) {
    // A value set on the task wins. The default is stored in the task, so later runs keep the
    // first decision. A clip that belongs to no item leaves it unset.
    if (!task.ScaleByProximity.isUnset()) return;
    if (const objItem* owner = OwnerOf(clip)) task.ScaleByProximity = owner->IsCharacter;
}

// Call it after each change of position, since both the perspective scale and the owner's
// rectangle depend on where the clip stands.
void ScaleAndRect(objTask& task, rt::DisplayObject* clip) {
    if (Truthy(task.ScaleByProximity)) ScaleByProximity(clip, true);
    if (objItem* owner = OwnerOf(clip)) owner->UpdateRectMovieRef();
}

}  // namespace

void objTask::PerformMove() {
    Engine& e = engine();
    objScene* scene = e.curScene;
    // A step given without a distance also serves as the distance: DeltaX 5 with DistanceX 0 moves
    // the clip by 5.
    if (DeltaX != 0 && DistanceX == 0) DistanceX = DeltaX;
    if (DeltaY != 0 && DistanceY == 0) DistanceY = DeltaY;
    const std::string sub = ToText(Subtype);

    rt::DisplayObject* clip = nullptr;
    objScene* refScene = nullptr;
    if (sub == "ITEM") {
        const std::string name = tasks::ExpandedText(ItemName);
        objItem* item = FindItem(name, rt::Value(), this);
        if (!item) {
            WriteLog("FATAL ERROR: NO SE ENCONTRO EL ITEM: " + name + " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
            FinishTask();
            return;
        }
        if (!item->mc) {
            WriteLog("FATAL ERROR: El item:" + item->ID + " tiene como movie: undefined");
            FinishTask();
            return;
        }
        clip = item->mc.get();
        SetMoving(clip, true);
        // State 1 leaves the decision to this line: the scene's current character keeps its base
        // as it is, and any other item has its base freed. Other states use pRefreshTerrain as
        // already set.
        if (RefreshTerrainState == 1) pRefreshTerrain = !(item->Scene && item->Scene->CurCharacterItem == item);
        if (pRefreshTerrain) FreeBase(item);
        refScene = item->Scene;
    } else if (sub == "MOVIE") {
        // A plain clip has no item behind it here, so no base is freed and no scene is recorded. A
        // tween then measures in the space of the clip's parent.
        clip = tasks::FindMovie(tasks::ExpandedText(MovieName));
        if (!clip) {
            FinishTask();
            return;
        }
        pRefreshTerrain = false;
    } else if (sub == "CHARACTER") {
        const std::string name = tasks::ExpandedText(CharacterMovieName);
        // An empty name means the scene's own character; any other is looked up among the direct
        // children of the scene's movie.
        if (scene && scene->Movie)
            clip = name.empty() ? scene->Personaje.get() : scene->Movie->getChildByName(name);
        if (!clip) {
            FinishTask();
            return;
        }
        SetMoving(clip, true);
        // A clip was found, so scene cannot be null at this point.
        if (RefreshTerrainState == 1) pRefreshTerrain = clip != scene->Personaje.get();
        if (pRefreshTerrain) FreeBase(OwnerOf(clip));
        refScene = scene;
    } else {
        WriteLog("WARNING!!! La tarea MOVE " + ID + " tiene un subtipo desconocido: " + sub);
        FinishTask();
        return;
    }
    // StepMove takes the clip from this handle on every frame, and finishes the task if it gives
    // null.
    MovingClip = clip->self();
    rt::DisplayObject* parent = clip->parent();
    // With UseTarget, the guide's mcTarget child marks the spot; a guide without that child is
    // used itself.
    auto guideOf = [this](rt::DisplayObject* guide) {
        if (UseTarget && guide)
            if (rt::DisplayObject* target = ChildOf(guide, "mcTarget")) return target;
        return guide;
    };
    auto giveUp = [&] {
        SetMoving(clip, false);
        FinishTask();
    };

    if (MoveMode == "DIRECT") {
        objItem* flowItem = ParentFlow ? ParentFlow->Item : nullptr;
        // A move to the flow's own item fills in its mcTarget as the guide, but only when no guide
        // was named. The name is stored in the task and so stays for later runs.
        if (TargetItemName == "FLOW_ITEM" && flowItem && flowItem->mc && flowItem->mc->getChildByName("mcTarget") &&
            GuideMovieName.isUnset()) {
            GuideMovieName = flowItem->mc->name() + ".mcTarget";
            // An empty Position is read from words in the item's ID: an ID with IZQUIERDA gives
            // LEFT. The loop does not stop at a match, so with both DERECHA and ABAJO the later
            // entry, FRONT, is kept.
            if (Position.empty()) {
                for (const auto& [word, side] : {std::pair<const char*, const char*>{"DERECHA", "RIGHT"},
                                                 {"IZQUIERDA", "LEFT"}, {"ARRIBA", "BACK"}, {"ABAJO", "FRONT"}})
                    if (flowItem->ID.find(word) != std::string::npos) Position = side;
            }
        }
        if (!GuideMovieName.isUnset()) {
            const std::string path = tasks::ExpandedText(GuideMovieName);
            rt::DisplayObject* guide = tasks::FindMovieFrom(path, parent);
            if (!guide) guide = ChildOf(parent, path);
            guide = guideOf(guide);
            if (!guide) {
                giveUp();
                return;
            }
            // A clip's x and y are measured in its parent, so the guide's origin is brought into
            // that space before the offsets are added. Origin 120 with OffsetX -10 puts the clip
            // at 110.
            const rt::Point p = OriginIn(guide, parent);
            if (!LockX) clip->setX(p.x + OffsetX);
            if (!LockY) clip->setY(p.y + OffsetY);
        } else {
            clip->setX(clip->x() + DistanceX);
            clip->setY(clip->y() + DistanceY);
        }
        SetMoving(clip, false);
        DefaultScaling(*this, clip);
        ScaleAndRect(*this, clip);
        FinishTask();
        return;
    }
    if (MoveMode != "TWEEN") {
        WriteLog("WARNING!!! La tarea MOVE " + ID + " tiene un modo desconocido: " + MoveMode);
        giveUp();
        return;
    }

    // The guide's position in this space is compared with the clip's own x and y below, so both
    // must use the same coordinates. For items and characters that means a clip placed directly in
    // the scene's movie.
    rt::DisplayObject* space = refScene && refScene->Movie ? refScene->Movie.get() : parent;
    if (!GuideMovieName.isUnset()) {
        const std::string path = tasks::ExpandedText(GuideMovieName);
        rt::DisplayObject* guide = tasks::FindMovieFrom(path, nullptr);
        if (!guide) guide = ChildOf(space, path);
        guide = guideOf(guide);
        if (!guide) {
            giveUp();
            return;
        }
        const rt::Point p = OriginIn(guide, space);
        const double x = p.x + OffsetX, y = p.y + OffsetY;
        // A locked axis gets its current place as target and no distance, so it counts as arrived
        // from the start.
        TargetX = LockX ? clip->x() : x;
        DistanceX = LockX ? 0 : x - clip->x();
        TargetY = LockY ? clip->y() : y;
        DistanceY = LockY ? 0 : y - clip->y();
    } else {
        TargetX = clip->x() + DistanceX;
        TargetY = clip->y() + DistanceY;
    }
    // A frame count sets the step: 100 units over 20 frames gives 5 per frame. Without one, the
    // given DeltaX and DeltaY remain the step.
    if (const double frames = TweenFrameCount(*this); frames >= 1) {
        DeltaX = DistanceX / frames;
        DeltaY = DistanceY / frames;
    }
    // The first step is taken right here, so the count starts at 1: a tween of 4 frames needs
    // three more calls of StepMove.
    TweenSteps = 1;
    CurrentX = clip->x() + DeltaX;
    CurrentY = clip->y() + DeltaY;
    clip->setX(CurrentX);
    clip->setY(CurrentY);
    // The sign is taken from the side on which the target lies, because StepMove uses it to tell
    // whether the target has been passed.
    DeltaX = TargetX.asNumber() > clip->x() ? std::abs(DeltaX) : -std::abs(DeltaX);
    DeltaY = TargetY.asNumber() > clip->y() ? std::abs(DeltaY) : -std::abs(DeltaY);
    DefaultScaling(*this, clip);
    ScaleAndRect(*this, clip);
    State = TASK_STEPPING;
}

void objTask::StepMove() {
    rt::DisplayObject* clip = MovingClip.get();
    if (!clip) {
        FinishTask();
        return;
    }
    const double targetX = TargetX.asNumber(), targetY = TargetY.asNumber();
    ++TweenSteps;
    CurrentY += DeltaY;
    CurrentX += DeltaX;
    // A tween of TweenFrames frames lands on its target in its last frame, whatever the rounding of its
    // steps; a tween of given steps lands when it reaches or passes the target.
    const double frames = TweenFrameCount(*this);
    const bool counted = frames >= 1;
    const bool last = counted && TweenSteps >= frames;
    // An axis that arrives is set exactly on the target: from 98 with step 5 it reaches 103 and is
    // put back to 100. While the other axis is still moving, it steps off and is put back in the
    // same way each frame, so it stays in place.
    auto axis = [last](double& current, double delta, double target) {
        const bool reached = last || (delta < 0 ? current <= target : current >= target);
        if (reached) current = target;
        return reached;
    };
    // A given step of zero on an axis that is not yet on target would never arrive: that axis lands.
    if (!counted && ((DeltaX == 0 && CurrentX != targetX) || (DeltaY == 0 && CurrentY != targetY))) {
        WriteLog("WARNING!!! La tarea MOVE " + ID + " no tiene paso hacia su destino");
        if (DeltaX == 0) CurrentX = targetX;
        if (DeltaY == 0) CurrentY = targetY;
    }
    // Both axes are worked out before they are combined. Calling them inside the condition would
    // skip Y while X is under way, and Y would not be held on its target.
    const bool doneX = axis(CurrentX, DeltaX, targetX);
    const bool doneY = axis(CurrentY, DeltaY, targetY);
    clip->setX(CurrentX);
    clip->setY(CurrentY);
    ScaleAndRect(*this, clip);
    tasks::RequestDepthSort(*this);
    if (doneX && doneY) {
        SetMoving(clip, false);
        FinishTask();
    }
}

void objTask::PerformAlign() {
    // MovieName is the clip that stays and GuideMovieName the one that is shifted, unlike in MOVE,
    // where the guide stays.
    rt::DisplayObject* reference = tasks::FindMovie(tasks::ExpandedText(MovieName));
    rt::DisplayObject* shifted = tasks::FindMovie(tasks::ExpandedText(GuideMovieName));
    if (!reference || !shifted) {
        WriteLog("WARNING!!! ALIGN " + ID + ": no se encontró el movie " + (!reference ? tasks::ExpandedText(MovieName) : tasks::ExpandedText(GuideMovieName)));
        FinishTask();
        return;
    }
    const std::string sub = ToText(Subtype);
    const rt::Point r = reference->localToGlobal({0, 0}), s = shifted->localToGlobal({0, 0});
    // The difference is measured on the stage and subtracted from the local position: shifted at
    // 140 and reference at 100 lower x by 40. This relies on the shifted clip's parent having no
    // scale or rotation of its own.
    if (sub == "X" || sub == "XY") shifted->setX(shifted->x() - (s.x - r.x));
    if (sub == "Y" || sub == "XY") shifted->setY(shifted->y() - (s.y - r.y));
    FinishTask();
    tasks::RequestDepthSort(*this);
    DefaultScaling(*this, shifted);
    // The leading colons are needed, because the task's field of the same name hides the function.
    if (Truthy(ScaleByProximity)) ::ScaleByProximity(shifted, true);
}

void objTask::PerformOrient() {
    Engine& e = engine();
    objItem* character = nullptr;
    // A named character must exist; an empty name means the current character of the current
    // scene.
    if (!CharacterName.empty()) {
        character = FindItem(CharacterName, rt::Value(), this);
        if (!character) {
            WriteLog("FATAL ERROR: No se encontró al caracter: " + CharacterName + " al parecer no existe!!!!!");
            FinishTask();
            return;
        }
    } else {
        character = e.curScene ? e.curScene->CurCharacterItem : nullptr;
        if (!character) {
            WriteLog("FATAL ERROR: Engine.curScene.CurCharacterItem es undefined!!!!!");
            FinishTask();
            return;
        }
    }
    // Turns the character against the facing of the watched item: RIGHT gives LEFT, and LEFT gives
    // RIGHT. With any other facing, or without the item or its clip, Position stays as given.
    if (ToText(Subtype) == "DYNAMIC" && LooseEquals(PositionType, "LATERAL_OPPOSITE")) {
        objItem* watched = FindItem(ItemName, rt::Value(), this);
        const rt::Value facing = watched && watched->mc ? watched->mc->props().get("Facing") : rt::Value();
        if (LooseEquals(facing, "RIGHT")) Position = "LEFT";
        else if (LooseEquals(facing, "LEFT")) Position = "RIGHT";
    }
    // The base is freed and marked for a new scan before the character takes its new stand.
    if (pRefreshTerrain) {
        BlockItemBase(character->Scene, character, false);
        character->ReScanBase = true;
    }
    // The character's own scene is preferred to the current one. With neither, the pose is left
    // alone and the task still finishes.
    if (objScene* scene = character->Scene ? character->Scene : e.curScene) scene->StandCharacter(Position, character, true);
    tasks::RequestDepthSort(*this);
    ApplyExpresion(rt::Value(), false, character);
    FinishTask();
}
