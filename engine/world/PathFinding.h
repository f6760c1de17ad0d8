#pragma once
// A* path finding on a scene's walk grid (8-connected, 10 per straight step, 14 per diagonal, heuristic
// Manhattan distance x 10). Ties between equally cheap open cells go to the cell opened first.
#include <optional>
#include <vector>

#include "engine/world/WalkGrid.h"

class objMovieCharacter;
class objTask;

using GridPath = std::vector<GridCell>;  // index 0 the destination, the last index the start

// The search: no path when either end lies outside the grid or (outside no-terrain mode) the destination
// is blocked. In no-terrain mode the passable cells are those without a value. Keeps the open list in a
// heap ordered by cost and then by insertion, which expands cells in the same order as a scan of the
// unsorted list would.
std::optional<GridPath> FindPath(const TerrainGrid& grid, int startRow, int startCol, int endRow, int endCol,
                                 bool noTerrain = false);
// The same search over an unsorted open list scanned in full at every expansion. Gives the same paths;
// kept as the reference for tests and benchmarks.
std::optional<GridPath> FindPathLinear(const TerrainGrid& grid, int startRow, int startCol, int endRow,
                                       int endCol, bool noTerrain = false);

// Turns a tap or walk destination into a walk of the character (scene coordinates).
void ProcessTerrainClick(double x, double y, objMovieCharacter* walker);
// Pointer position as destination, the current character as walker.
void ProcessTerrainClick();
// Searches from (StartRow, StartCol) to (EndRow, EndCol) of the engine and starts the walk.
void FindWalkPath(objMovieCharacter* walker);
// Hands a walk task to the walker. While the walker walks for another task, the new task waits for that
// walk to end and finishes with it, so that its flow can end too.
void AssignWalkTask(objMovieCharacter* walker, objTask* task);
