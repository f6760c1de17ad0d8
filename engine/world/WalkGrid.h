#pragma once
// The walk grid of a scene: cells that are walkable (1) or blocked (0), the two text formats of
// precomputed grid data (terrain toggle lists, base-cell caches), walkability queries, item-base blocking
// with overlap bookkeeping, the temporary corridor of OpenCross, and the load-time grid phase.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class objItem;
class objScene;
namespace rt {
class DisplayObject;
}

// Row-major cells, indexes from 0; 1 walkable, 0 blocked ("no value").
using TerrainRow = std::vector<uint8_t>;
using TerrainGrid = std::vector<TerrainRow>;

// Out record of PointToCell.
struct GridCell {
    int Row = 0;
    int Col = 0;
    bool operator==(const GridCell&) const = default;
};
// For test failure messages.
void PrintTo(const GridCell& cell, std::ostream* os);

// --- Pure grid helpers (no engine state) ---

// Number of columns: the length of row 0 (0 for an empty grid).
int GridCols(const TerrainGrid& grid);
// True when (row, col) lies inside the grid (also inside that row).
bool GridContains(const TerrainGrid& grid, int row, int col);
// The stored value of a cell: true when it holds 1; cells outside the grid are blocked.
bool GridCellSet(const TerrainGrid& grid, int row, int col);
// Writes a cell when it lies inside the grid; answers whether it did.
bool SetGridCell(TerrainGrid& grid, int row, int col, bool walkable);

// Terrain toggle list: increasing 1-based cell numbers at which walkability flips, from blocked before
// cell 1, ending with -1. Decoding writes 1 into walkable cells of a freshly created (blocked) grid.
void DecodeTerrainRuns(TerrainGrid& grid, const std::vector<int>& runs);
// The reverse; the result ends with -1.
std::vector<int> EncodeTerrainRuns(const TerrainGrid& grid);

// Base-cell cache text: runs "row;col;count" separated by "|". Parsing appends the cells of every run to
// the two lists (a run without a positive count gives its first cell). Runs with a negative row or column
// are skipped; a count is capped at maxCols - col when maxCols > 0, and at kMaxCacheRun in any case.
constexpr int kMaxCacheRun = 4096;
void ParseBaseCache(const std::string& text, std::vector<int>& rows, std::vector<int>& cols, int maxCols = 0);
// Writes the cells in list order, a run going on while the next cell is in the same row one column right
// (for at most kMaxCacheRun cells, so that parsing gives every cell back).
std::string FormatBaseCache(const std::vector<int>& rows, const std::vector<int>& cols);

// --- Engine operations on the current scene's geometry ---
void PointToCell(double x, double y, GridCell& out);
struct GridPoint {
    double x = 0, y = 0;
};
void CellToPoint(int row, int col, GridPoint& out);
// True in no-terrain or fast-testing mode; else whether the cell lies inside the grid and holds 1.
bool CellIsWalkable(const TerrainGrid& grid, int row, int col);

// --- Base scans and blocking ---
// Prepares the scan window of the item's base (mcBase, or the terrain clip): 0 ready, 1 no clip, 2 no base.
int ComputeBaseCells(objScene* scene, objItem* item);
// One slice of six rows of a prepared scan: 0 rows remain, 2 done.
int RasterizeBase(objScene* scene, objItem* item, bool block);
// Does the scene point (WalkRange origin + dx, dy) hit the clip's drawn shape?
bool CellHitTest(objScene* scene, double dx, double dy, const rt::DisplayObject* clip);
// Blocks or frees the cells under the item's base; freeing re-blocks the bases that overlap it (unless
// skipReblock, which leaves them to ReblockOverlappingBases).
void BlockItemBase(objScene* scene, objItem* item, bool block, bool skipReblock = false);
void ReleaseOverlappingBases(objItem* item);
void ReblockOverlappingBases(objItem* item);

// --- Load-time grid phase: one step per frame; answers true when the step ends the frame ---
bool TerrainPhaseStep();
