#pragma once
// The walking step: once per frame every walking character moves to the next point of its path, shows the
// walk animation of the step's direction and is scaled by perspective; the list of walking characters; the
// operations that stop walking; and the side a character must face to look at a target.
#include <optional>
#include <string>

#include "platform/Geometry.h"
#include "platform/Value.h"

namespace rt {
class DisplayObject;
}
class objItem;
class objMovieCharacter;

// The root's pointer position (stage coordinates).
rt::Point RootPointer();

void CheckAllWalking();
void CheckWalking2(objMovieCharacter* walker);
void WalkStep(objMovieCharacter* walker);
void PlaceAtWalkTarget(objMovieCharacter* walker);
void AddWalkingCharacter(objMovieCharacter* walker);
void RemoveWalkingCharacter(objMovieCharacter* walker, const std::string& tag);
bool AnyCharacterWalking(bool onlyMouseWalks = false);
void StopAllCharacters();
void StopWalking(bool finishFlows = true);

// "FRONT", "BACK", "LEFT", "RIGHT", or unset without a target; leaves the two distances in DeltaX, DeltaY.
rt::Value GetFacingDirection(rt::DisplayObject* characterClip, objItem* target);
rt::Value GetFacingDirection(rt::DisplayObject* characterClip, rt::DisplayObject* target);
// The table behind it: character origin (px, py) against target bounds, in root coordinates.
std::string FacingTowards(double px, double py, const rt::Rect& target, double& dx, double& dy);

// ---- The step's classification (pure) ----
enum class StepKind { Vertical, Lateral };
struct StepDecision {
    StepKind kind = StepKind::Lateral;
    int deltaX = 0, deltaY = 0;      // rounded differences (after a forced direction)
    rt::Point target;                // the point the clip moves to (a corner cut moves it)
    int vCounter = 0, hCounter = 0;  // the walker's counters after the step
};
// pos: the clip's position; next: Path[curWalking] after the decrement; following: Path[curWalking - 1]
// when a further point follows; forced: "LEFT", "RIGHT", "FRONT", "BACK" or "".
StepDecision ClassifyStep(rt::Point pos, rt::Point next, std::optional<rt::Point> following, int vCounter,
                          int hCounter, const std::string& forced);
