/*
 * Moves walking characters along their paths one waypoint per call, chooses the animation and
 * mirroring for each step, and works out which way a character faces a target. CheckAllWalking
 * drives each listed walker through CheckWalking2, which either takes a step with WalkStep or
 * handles the arrival. Paths run backwards: curWalking counts down and index 0 is the goal. The
 * Engine holds the list of walkers and the last DeltaX and DeltaY, which both steps and facing
 * queries overwrite.
 */
#include "engine/world/Walking.h"

#include <cmath>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/Item.h"
#include "engine/world/ProximityScale.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "platform/Display.h"
#include "platform/Stage.h"

namespace {

// A non-empty word on the walk task wins over the walker's own; an empty result means that the
// direction is not forced.
std::string ForcedWord(const objMovieCharacter* walker) {
    const objTask* task = walker->WalkTask;
    if (task && task->ForcedDirection.isText() && !task->ForcedDirection.asText().empty())
        return task->ForcedDirection.asText();
    return walker->ForcedDirection.isText() ? walker->ForcedDirection.asText() : std::string();
}

// Tries the item's scene, then the walker's, then the engine's current one; the result can still
// be null, so callers must check it.
objScene* SceneOf(const objMovieCharacter* walker) {
    if (walker->CurItem && walker->CurItem->Scene) return walker->CurItem->Scene;
    return walker->CurrentScene ? walker->CurrentScene : engine().curScene;
}

void PlayLabel(rt::Clip* clip, const std::string& label) {
    clip->gotoAndPlay(label);
    clip->props().set("IsPlaying", true);
}

}  // namespace

rt::Point RootPointer() {
    const rt::Stage* stage = document().MainStage;
    return stage ? rt::Point{stage->mouseX(), stage->mouseY()} : rt::Point{};
}

// Decides animation and target of one step from the rounded movement, the waypoint after it and
// the two counters. The caller must store the returned counters and pass them in again for the
// next step.
StepDecision ClassifyStep(rt::Point pos, rt::Point next, std::optional<rt::Point> following, int vCounter,
                          int hCounter, const std::string& forced) {
    StepDecision d;
    d.target = next;
    d.deltaX = RoundHalfUp(next.x - pos.x);
    d.deltaY = RoundHalfUp(next.y - pos.y);
    if (d.deltaX == 0) {
        d.kind = StepKind::Vertical;
        d.hCounter = 0;
        d.vCounter = vCounter + 1;
        // Where a straight descent turns into a diagonal one, the walker cuts the corner.
        if (d.deltaY > 0 && following && RoundHalfUp(following->x - next.x) != 0 &&
            RoundHalfUp(following->y - next.y) > 0)
            d.target = {pos.x + (following->x - pos.x) / 2, pos.y + (following->y - pos.y) / 2};
    } else if (vCounter >= 2) {
        d.kind = StepKind::Vertical;  // one sideways step inside a vertical walk keeps its animation
        // Falling back to 1 means that a second sideways step in a row no longer meets the test
        // for 2 and can turn lateral.
        d.hCounter = d.vCounter = 1;
    } else if (following && RoundHalfUp(following->x - next.x) == 0) {
        d.kind = StepKind::Vertical;
        d.hCounter = d.vCounter = 1;
    } else {
        d.kind = StepKind::Lateral;
        d.hCounter = hCounter + 1;
        d.vCounter = 0;
    }
    // A forced word replaces kind and deltas with unit values but keeps target and counters, so it
    // changes how the walker looks and not where it goes. Other words have no effect.
    if (forced == "LEFT") d = {StepKind::Lateral, -1, 0, d.target, d.vCounter, d.hCounter};
    else if (forced == "RIGHT") d = {StepKind::Lateral, 1, 0, d.target, d.vCounter, d.hCounter};
    else if (forced == "FRONT") d = {StepKind::Vertical, 0, 1, d.target, d.vCounter, d.hCounter};
    else if (forced == "BACK") d = {StepKind::Vertical, 0, -1, d.target, d.vCounter, d.hCounter};
    return d;
}

void CheckAllWalking() {
    Engine& e = engine();
    // Works on a copy, because an arrival removes the walker from the engine's list during the
    // loop.
    std::vector<objMovieCharacter*> walkers(e.WalkingMovieCharacters.begin(), e.WalkingMovieCharacters.end());
    for (objMovieCharacter* walker : walkers) CheckWalking2(walker);
    // Goes over the live list, so walkers that have just arrived are not rescaled here.
    for (objMovieCharacter* walker : e.WalkingMovieCharacters) {
        if (!walker) continue;
        rt::DisplayObject* clip = walker->CurItem && walker->CurItem->mc ? walker->CurItem->mc.get() : walker->CurMovie.get();
        if (clip) ScaleByProximity(clip);
        e.CheckVisibilityEnterFrame = true;
    }
}

void CheckWalking2(objMovieCharacter* walker) {
    if (!walker || !walker->swWalking) return;
    const int points = walker->Path ? static_cast<int>(walker->Path->size()) : 0;
    // curWalking is the index of the waypoint last reached. With 5 points and a start at 4, four
    // calls step to indexes 3, 2, 1 and 0, and the fifth finds 0 and handles the arrival.
    if (walker->curWalking > 0 && walker->curWalking < points) {
        WalkStep(walker);
        return;
    }
    // Arrival (also for a walk whose path was lost, so that it cannot walk forever).
    walker->swWalking = false;
    RemoveWalkingCharacter(walker, "CHECKWALKING2");
    walker->curWalking = -1;
    // Restores the last known mode when the current one is empty, so that StandCharacter gets a
    // direction to stand in.
    if (walker->curWalkMode.empty() && walker->LastWalkMode.isText()) walker->curWalkMode = walker->LastWalkMode.asText();
    if (objScene* scene = SceneOf(walker); scene && walker->CurItem) scene->StandCharacter(walker->curWalkMode, walker->CurItem);
    if (walker->WalkTask && walker->WalkTask->ScaleXSign.isText() && walker->CurItem && walker->CurItem->mc)
        SetMirror(walker->CurItem->mc.get(), walker->WalkTask->ScaleXSign.asText() == "POSITIVE");
    // Comes last, so that whatever finishing the tasks sets off finds the walker stopped, off the
    // list and already in its standing pose.
    walker->FinishWalkTasks(false);
}

void WalkStep(objMovieCharacter* walker) {
    Engine& e = engine();
    rt::Clip* clip = walker->CurMovie.get();
    if (!clip || !walker->Path) return;
    std::vector<rt::Point>& path = *walker->Path;
    // Decremented first, so the new value indexes the waypoint to reach now; the one after it lies
    // at the next lower index.
    --walker->curWalking;
    const int at = walker->curWalking;
    const std::string suffix = walker->WalkAlias.empty() ? "" : "@" + walker->WalkAlias;
    std::optional<rt::Point> following;
    if (at > 0) following = path[at - 1];
    const StepDecision d = ClassifyStep({clip->x(), clip->y()}, path[at], following, walker->VWalkCounter,
                                        walker->HWalkCounter, ForcedWord(walker));
    // Writes a cut corner back into the path, since the position is set from path[at] below.
    path[at] = d.target;
    walker->VWalkCounter = d.vCounter;
    walker->HWalkCounter = d.hCounter;
    e.DeltaX = d.deltaX;
    e.DeltaY = d.deltaY;
    const bool sideLeft = walker->LateralSide == "LEFT";
    if (d.kind == StepKind::Vertical) {
        if (!walker->LateralOnly) SetMirror(clip, true);
        const std::string mode = d.deltaY > 0 ? "Front" : "Back";
        // The label is played only when the mode changes; otherwise each step would restart the
        // walk animation.
        if (walker->curWalkMode != mode) {
            PlayLabel(clip, "Walk_" + mode + suffix);
            walker->curWalkMode = mode;
        }
    } else {
        const bool right = d.deltaX > 0;
        // LateralSide tells which mirroring a direction needs: with "LEFT", moving right passes
        // false and moving left true; with any other value it is the reverse.
        SetMirror(clip, right ? !sideLeft : sideLeft);
        if (walker->curWalkMode != "Lateral") {
            if (walker->SingleLateral) PlayLabel(clip, "Walk_Lateral" + suffix);
            else PlayLabel(clip, (right ? "Walk_Lateral_D" : "Walk_Lateral_I") + suffix);
            walker->curWalkMode = "Lateral";
        }
    }
    if (at == 0) {
        // The last step goes to the exact MouseX and MouseY instead of path[0], so the walker ends
        // on the requested point.
        PlaceAtWalkTarget(walker);
    } else {
        clip->setX(path[at].x);
        clip->setY(path[at].y);
    }
}

void PlaceAtWalkTarget(objMovieCharacter* walker) {
    if (!walker || !walker->CurMovie) return;
    walker->CurMovie->setX(walker->MouseX);
    walker->CurMovie->setY(walker->MouseY);
}

void AddWalkingCharacter(objMovieCharacter* walker) {
    Engine& e = engine();
    // Duplicates are recognised by MovieName, not by pointer, so two characters sharing a name
    // take a single place in the list.
    for (objMovieCharacter* known : e.WalkingMovieCharacters)
        if (known && known->MovieName == walker->MovieName) return;
    e.nWalkingMovieCharacters = e.WalkingMovieCharacters.Add(walker);
}

void RemoveWalkingCharacter(objMovieCharacter* walker, const std::string& /*tag*/) {
    Engine& e = engine();
    // The list counts from 1. The search stops at the first match, which is enough because
    // AddWalkingCharacter admits each name once.
    for (int i = 1; i <= e.WalkingMovieCharacters.Count(); ++i) {
        if (e.WalkingMovieCharacters[i] && e.WalkingMovieCharacters[i]->MovieName == walker->MovieName) {
            e.WalkingMovieCharacters.RemoveAt(i);
            break;
        }
    }
    // Refreshed even when nothing was removed, so the stored count agrees with the list.
    e.nWalkingMovieCharacters = e.WalkingMovieCharacters.Count();
}

bool AnyCharacterWalking(bool onlyMouseWalks) {
    for (objMovieCharacter* walker : engine().MovieCharacters) {
        if (!walker->swWalking) continue;
        if (!onlyMouseWalks) return true;
        if (walker->WalkTask && LooseEquals(walker->WalkTask->Subtype, "MOUSE")) return true;
    }
    return false;
}

void StopAllCharacters() {
    for (objMovieCharacter* walker : engine().MovieCharacters) walker->StopWalking();
}

void StopWalking(bool finishFlows) {
    // Characters are stopped before any flows are finished.
    StopAllCharacters();
    if (finishFlows) {
        WriteLog("FinishAllFlows desde StopWalking");
        FinishAllFlows();
    }
}

// Gives the side on which the rectangle lies as seen from the point, with y growing downwards: a
// point left of it faces "RIGHT", a point above it "FRONT".
std::string FacingTowards(double px, double py, const rt::Rect& t, double& dx, double& dy) {
    const int h = px < t.left() ? -1 : (px > t.right() ? 1 : 0);   // left of, over, right of
    const int v = py < t.top() ? -1 : (py > t.bottom() ? 1 : 0);   // above, within, below
    dx = h < 0 ? std::abs(px - t.left()) : std::abs(px - t.right());
    dy = v < 0 ? std::abs(py - t.top()) : std::abs(py - t.bottom());
    if (v == 0) {
        // Inside the rectangle the middle height decides: a point above it faces "FRONT", one on
        // or below it "BACK".
        if (h == 0) return t.top() + t.height / 2 > py ? "FRONT" : "BACK";
        return h < 0 ? "RIGHT" : "LEFT";
    }
    if (h == 0) return v < 0 ? "FRONT" : "BACK";
    // Diagonally outside, the larger distance wins and a tie goes to the vertical. For a rectangle
    // from (100,50) to (200,150), the point (60,170) has dx 40 and dy 20 and faces "RIGHT".
    if (dx > dy) return h < 0 ? "RIGHT" : "LEFT";
    return v < 0 ? "FRONT" : "BACK";
}

rt::Value GetFacingDirection(rt::DisplayObject* characterClip, rt::DisplayObject* target) {
    if (!characterClip || !target) return {};
    Engine& e = engine();
    const rt::Point origin = characterClip->localToGlobal({0, 0});
    double dx = 0, dy = 0;
    const std::string side = FacingTowards(origin.x, origin.y, target->getBounds(nullptr), dx, dy);
    e.DeltaX = dx;
    e.DeltaY = dy;
    return side;
}

rt::Value GetFacingDirection(rt::DisplayObject* characterClip, objItem* target) {
    if (!target || !target->mc) return {};
    rt::DisplayObject* part = target->mc->getChildByName("mcBase");
    // Falls back to mcGraph when the item has no mcBase; with neither, the null part makes the
    // other overload return an empty value.
    if (!part) part = target->mc->getChildByName("mcGraph");
    return GetFacingDirection(characterClip, part);
}
