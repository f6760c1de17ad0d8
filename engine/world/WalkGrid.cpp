/*
 * Builds each scene's grid of walkable cells (1) and blocked ones (0), keeps it up to date and
 * answers whether a point can be walked on. TerrainPhaseStep does one slice of the loading work
 * per call: it fills the grid from run data or hit-tests item bases a few rows at a time. Later
 * BlockItemBase blocks or opens the cells under one item, from its cached cell list or by a new
 * scan, and re-blocks neighbours that share cells with it. PointToCell and CellToPoint use the
 * engine's current scene, so grid questions need the asked scene to be current.
 */
#include "engine/world/WalkGrid.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/GameLife.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGridTools.h"
#include "platform/Display.h"

namespace {

// A decimal integer, or false when the text holds none.
bool ParseInt(const std::string& text, int& out) {
    // The whole trimmed text must be a number: "12a" and values beyond an int give false. "12a"
    // still leaves 12 in out, so callers must not rely on out after false.
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    if (b == e) return false;
    const auto res = std::from_chars(text.data() + b, text.data() + e, out);
    return res.ec == std::errc() && res.ptr == text.data() + e;
}

}  // namespace

void PrintTo(const GridCell& cell, std::ostream* os) { *os << "(" << cell.Row << "," << cell.Col << ")"; }

int GridCols(const TerrainGrid& grid) { return grid.empty() ? 0 : static_cast<int>(grid[0].size()); }

// Negative and too large positions are answered false, which lets callers pass cells from outside
// the grid. The row's own length is checked as well because GridCols looks at row 0 alone.
bool GridContains(const TerrainGrid& grid, int row, int col) {
    return row >= 0 && row < static_cast<int>(grid.size()) && col >= 0 && col < GridCols(grid) &&
           col < static_cast<int>(grid[row].size());
}

bool GridCellSet(const TerrainGrid& grid, int row, int col) {
    return GridContains(grid, row, col) && grid[row][col] == 1;
}

bool SetGridCell(TerrainGrid& grid, int row, int col, bool walkable) {
    if (!GridContains(grid, row, col)) return false;
    grid[row][col] = walkable ? 1 : 0;
    return true;
}

// Each run value is the 1-based number of a cell where the state flips, starting from blocked.
// With 4 columns, {3, 6, -1} opens cells 3 to 5: row 0 columns 2 and 3, and row 1 column 0. Values
// must ascend, since one that was passed by stops all later flips. Only ones are written, so the
// grid must start as zeros.
void DecodeTerrainRuns(TerrainGrid& grid, const std::vector<int>& runs) {
    const int cols = GridCols(grid);
    size_t next = 0;
    bool walkable = false;
    for (int row = 0; row < static_cast<int>(grid.size()); ++row) {
        for (int col = 0; col < static_cast<int>(grid[row].size()); ++col) {
            const int number = row * cols + col + 1;
            if (next < runs.size() && runs[next] == number) {
                walkable = !walkable;
                ++next;
            }
            if (walkable) grid[row][col] = 1;
        }
    }
}

std::vector<int> EncodeTerrainRuns(const TerrainGrid& grid) {
    std::vector<int> runs;
    const int cols = GridCols(grid);
    bool walkable = false;
    for (int row = 0; row < static_cast<int>(grid.size()); ++row) {
        for (int col = 0; col < static_cast<int>(grid[row].size()); ++col) {
            if ((grid[row][col] == 1) != walkable) {
                runs.push_back(row * cols + col + 1);
                walkable = !walkable;
            }
        }
    }
    // No cell has the number -1, so it ends the flips and the last state holds to the end of the
    // grid. A fully blocked grid gives just {-1}.
    runs.push_back(-1);
    return runs;
}

// Reads runs of row;col;count joined by '|': "3;5;4" gives columns 5 to 8 of row 3. A run without
// a usable row or column is skipped, and a missing or bad count means one cell. A maxCols of 0
// sets no column limit.
void ParseBaseCache(const std::string& text, std::vector<int>& rows, std::vector<int>& cols, int maxCols) {
    rows.clear();
    cols.clear();
    if (text.empty()) return;
    for (const std::string& run : Split(text, '|')) {
        const std::vector<std::string> f = Split(run, ';');
        int row = 0, col = 0, count = 1;
        if (f.size() < 2 || !ParseInt(f[0], row) || !ParseInt(f[1], col)) continue;
        if (row < 0 || col < 0) continue;
        if (f.size() < 3 || !ParseInt(f[2], count) || count < 1) count = 1;
        count = std::min(count, kMaxCacheRun);
        if (count - 1 > INT_MAX - col) count = INT_MAX - col + 1;  // no column beyond what an int holds
        if (maxCols > 0) {
            if (col >= maxCols) continue;
            // With 10 columns, a run of 5 from column 8 keeps columns 8 and 9.
            count = std::min(count, maxCols - col);
        }
        for (int i = 0; i < count; ++i) {
            rows.push_back(row);
            cols.push_back(col + i);
        }
    }
}

std::string FormatBaseCache(const std::vector<int>& rows, const std::vector<int>& cols) {
    std::string out;
    const size_t n = std::min(rows.size(), cols.size());
    size_t i = 0;
    // Cells merge only with their neighbour in the list, so the order counts: rows {2, 2, 2} with
    // columns {4, 5, 7} give "2;4;2|2;7;1".
    while (i < n) {
        size_t j = i + 1;
        // A run stops at the longest one the reader takes, so that every cell reads back.
        while (j < n && j - i < kMaxCacheRun && rows[j] == rows[i] && cols[j] == cols[j - 1] + 1) ++j;
        if (!out.empty()) out += '|';
        out += std::to_string(rows[i]) + ";" + std::to_string(cols[i]) + ";" + std::to_string(j - i);
        i = j;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Engine operations. They read the engine state, the scene records and their clips.
// ---------------------------------------------------------------------------------------------------------

namespace {

bool FastTesting() { return document().FastTesting; }

bool HasWalkRange(const objScene* scene) {
    return scene && scene->Movie && scene->Movie->getChildByName("mcWalkRange") && scene->WalkRange;
}

rt::DisplayObject* BaseOf(const objItem* item) {
    return item && item->mc ? item->mc->getChildByName("mcBase") : nullptr;
}


// Stores the scene's view before work on its clip in the frame its view was last stored or restored, and
// puts it back afterwards (a parked scene the other way round).
class ViewBracket {
public:
    explicit ViewBracket(objScene* scene) : scene_(scene) {
        const Engine& e = engine();
        if (!scene_ || !scene_->Movie || scene_->NewVersionSube != e.NewVersion) {
            scene_ = nullptr;
            return;
        }
        // Decided once, before the view calls, so that the destructor takes the branch that
        // matches this one.
        parked_ = scene_->Movie->y() == e.OffStageY;
        if (parked_) scene_->RestoreView();
        else scene_->StoreView();
    }
    ~ViewBracket() {
        if (!scene_) return;
        if (parked_) scene_->StoreView();
        else scene_->RestoreView();
    }
    ViewBracket(const ViewBracket&) = delete;
    ViewBracket& operator=(const ViewBracket&) = delete;

private:
    objScene* scene_ = nullptr;
    bool parked_ = false;
};

// Writes the item's cached cells; cells outside the grid are skipped.
void WriteCachedCells(objScene* scene, objItem* item, bool walkable) {
    const size_t n = std::min(item->BaseCacheRows.size(), item->BaseCacheCols.size());
    for (size_t i = 0; i < n; ++i) SetGridCell(scene->Terrain, item->BaseCacheRows[i], item->BaseCacheCols[i], walkable);
}

void ParkScenes(bool all) {
    Engine& e = engine();
    for (objScene* scene : e.Scenes)
        if (scene->Movie && (all || scene != e.curScene)) scene->Movie->setY(e.OffStageY);
}

void GrowLoadBar(double width) {
    Engine& e = engine();
    if (!e.StageLoaderMovie) return;
    if (rt::DisplayObject* bar = e.StageLoaderMovie->getChildByName("mcBar")) bar->setWidth(width);
}

double LoadBarNow() {
    Engine& e = engine();
    if (!e.StageLoaderMovie) return 0;
    rt::DisplayObject* bar = e.StageLoaderMovie->getChildByName("mcBar");
    return bar ? bar->width() : 0;
}

void HideLoadBar() {
    if (engine().StageLoaderMovie) engine().StageLoaderMovie->setVisible(false);
}

void HideAudioButton() { SetRootChildVisible("btnAudio2", false); }

// Takes part in the grid build: a clip, ScanBase, not AlwaysWalkable, the terrain item or a visible
// item, and not the scene's current character.
bool QualifiesForScan(const objScene* scene, const objItem* item) {
    if (!item || !item->mc || !item->ScanBase || item->AlwaysWalkable) return false;
    if (item->Tipo != "T" && !item->mc->visible()) return false;
    return !(scene->CurCharacter && *scene->CurCharacter == item->ID);
}

// A cache filled by UnzipBaseCache counts as valid too, without a scan. An empty one stays
// uncached, so the next BlockItemBase scans the base.
void MarkBlockedFromScan(objItem* item) {
    item->BaseBlocked = true;
    if (item->PerformBaseCache && !item->BaseCacheRows.empty()) item->BaseCached = true;
}

// The end of the grid phase in the data-driven and the saved-game case.
void EndTerrainPhase() {
    Engine& e = engine();
    ParkScenes(e.LoadSavedGame);
    HideLoadBar();
    if (monitor().ShowHelpers && !monitor().ShowMapAtFlowEnd) ShowWalkGrid();
    BeginPlay();
    HideAudioButton();
}

// Leaves the counters as a finished grid phase would, without a scan. The new grids stay blocked
// throughout, but CellIsWalkable answers true in this mode.
bool NoTerrainPhase() {
    Engine& e = engine();
    if (objScene* first = e.Scenes[1]; first && !first->SkipPreMap && !first->PreMapDone) first->PreMap();
    for (objScene* scene : e.Scenes) {
        scene->ScanItemIndex = scene->nItems;
        scene->TerrainScanned = true;
        scene->CreateTerrain();
        // AlwaysWalkable makes BlockItemBase refuse to block these items and PointIsWalkable
        // ignore their bases.
        for (objItem* item : scene->Items)
            if (item) item->AlwaysWalkable = true;
        if (scene->Movie && (e.LoadSavedGame || scene != e.curScene)) scene->Movie->setY(e.OffStageY);
    }
    e.nScannedItems = e.nItems;
    e.TerrainUploadState = e.BaseUploadState = 2;
    e.TerrainScene = e.nScenes + 1;
    HideLoadBar();
    BeginPlay();
    HideAudioButton();
    return true;
}

bool DataTerrainStep(objScene* scene) {
    Engine& e = engine();
    if (!scene->Mapped) scene->CreateTerrain();
    // Item bases are not scanned on this path: the blocked cells come from the run data alone, and
    // the loop below just records the items as blocked.
    DecodeTerrainRuns(scene->Terrain, scene->TerrainRuns);
    for (objItem* item : scene->Items)
        if (QualifiesForScan(scene, item)) MarkBlockedFromScan(item);
    scene->TerrainScanned = true;
    GrowLoadBar(LoadBarNow() + e.LoadBarStep.value_or(0));
    ++e.TerrainScene;
    if (e.TerrainScene > e.nScenes) EndTerrainPhase();
    return true;
}

// Handles one slice per call: the first makes the grid, and each later one tests a band of rows of
// one item. ScanItemIndex 0 means not begun, as items count from 1.
bool ScanTerrainStep(objScene* scene) {
    Engine& e = engine();
    if (scene->ScanItemIndex == 0) {
        scene->ScanItemIndex = 1;
        if (!scene->Mapped) scene->CreateTerrain();
        return true;
    }
    objItem* item = scene->Items[scene->ScanItemIndex];
    if (item && HasWalkRange(scene) && QualifiesForScan(scene, item)) {
        // A pending scan goes on from BaseNextRow; computing the cells again would send it back to
        // the first row.
        if (!item->BaseScanPending) ComputeBaseCells(scene, item);
        if (RasterizeBase(scene, item, true) == 0) return true;
        MarkBlockedFromScan(item);
    }
    ++e.nScannedItems;
    ++scene->ScanItemIndex;
    if (scene->ScanItemIndex > scene->nItems) {
        scene->TerrainScanned = true;
        GrowLoadBar(e.LoadBarStep.value_or(0) * (e.TerrainScene + e.nLoadSteps));
        ++e.TerrainScene;
    }
    if (e.nScannedItems >= e.nItems || e.TerrainScene > e.nScenes) {
        ParkScenes(e.LoadSavedGame);
        e.TerrainScene = e.nScenes + 1;
        e.TerrainUploadState = 1;
    }
    return true;
}

}  // namespace

std::string objItem::ZipBaseCache() const { return FormatBaseCache(BaseCacheRows, BaseCacheCols); }

void objItem::UnzipBaseCache(const std::string& text) {
    // The row length of the scene's grid, also before the grid is made (the loader reads caches first).
    int cols = Scene ? Scene->nCols : 0;
    // Uses the same formula as CreateTerrain, so the limit equals the nCols the grid will have. If
    // it can't be worked out, cols is 0 and no limit applies.
    if (cols <= 0 && Scene && Scene->WalkRange && Scene->CellWidth > 0)
        cols = RoundHalfUp((Scene->WalkRange->right() - Scene->WalkRange->left() + 1) / Scene->CellWidth);
    ParseBaseCache(text, BaseCacheRows, BaseCacheCols, std::max(cols, 0));
}

void PointToCell(double x, double y, GridCell& out) {
    const objScene* scene = engine().curScene;
    if (!scene || !scene->WalkRange || scene->CellWidth <= 0 || scene->CellHeight <= 0) {
        out = {-1, -1};
        return;
    }
    // floor keeps points left of the range out of column 0: -0.5 becomes -1, where a plain cast
    // would give 0. With left 100 and cell width 20, x 139 falls in column 1.
    out.Col = static_cast<int>(std::floor((x - scene->WalkRange->left()) / scene->CellWidth));
    out.Row = static_cast<int>(std::floor((y - scene->WalkRange->top()) / scene->CellHeight));
}

void CellToPoint(int row, int col, GridPoint& out) {
    const objScene* scene = engine().curScene;
    if (!scene || !scene->WalkRange) return;
    out.x = col * scene->CellWidth + scene->WalkRange->left() - 1;
    out.y = row * scene->CellHeight + scene->WalkRange->top() - 1;
}

bool CellIsWalkable(const TerrainGrid& grid, int row, int col) {
    if (engine().NoTerrainMode || FastTesting()) return true;
    return GridCellSet(grid, row, col);
}

// Prepares the window of cells for RasterizeBase and rewinds it to the first row. Returns 0 when
// ready, 1 without an item or clip and 2 when there is nothing to scan.
int ComputeBaseCells(objScene* scene, objItem* item) {
    if (!item || !item->mc) return 1;
    rt::DisplayObject* base = BaseOf(item);
    if (!base && item->Tipo != "T") return 2;
    if (!base) base = item->mc.get();
    if (!scene || !scene->Movie || !scene->WalkRange || scene->CellWidth <= 0 || scene->CellHeight <= 0) return 2;
    const rt::Rect b = base->getRect(scene->Movie.get());
    const rt::Rect& range = *scene->WalkRange;
    // The 4 extra cells widen the search; the hit test still decides each cell. With range left 0,
    // cell width 10 and a base from 95 to 145, the columns are 10 - 4 = 6 to 15 + 4 = 19. Upper
    // limits may pass the grid's edge and are cut in RasterizeBase.
    item->BaseColMin = std::max(0, RoundHalfUp((b.left() - range.left() + 1) / scene->CellWidth) - 4);
    item->BaseColMax = RoundHalfUp((b.right() - range.left() + 1) / scene->CellWidth) + 4;
    item->BaseRowMin = std::max(0, RoundHalfUp((b.top() - range.top() + 1) / scene->CellHeight) - 4);
    item->BaseRowMax = RoundHalfUp((b.bottom() - range.top() + 1) / scene->CellHeight) + 4;
    item->BaseColStart = item->BaseColMin;
    item->BaseNextRow = item->BaseRowMin;
    item->BaseScanMovie = base->self();
    item->BaseScanPending = false;
    return 0;
}

// Scans one band of rows and returns 0 while rows are left, 2 when done or when there is nothing
// to scan. The band includes its last row: from row 6 with RowsPerScan 10 and BaseRowMax 30, the
// calls cover 6 to 16, 17 to 27 and 28 to 30.
int RasterizeBase(objScene* scene, objItem* item, bool block) {
    if (!item || !item->BaseScanMovie || !scene) return 2;
    const int first = item->BaseNextRow;
    int last = item->BaseNextRow + engine().RowsPerScan;
    int code = 0;
    if (last >= item->BaseRowMax) {
        last = item->BaseRowMax;
        item->BaseScanPending = false;
        code = 2;
    } else {
        item->BaseScanPending = true;
    }
    item->BaseNextRow = last + 1;
    const int rows = static_cast<int>(scene->Terrain.size());
    const int cols = GridCols(scene->Terrain);
    const bool terrain = item->Tipo == "T";
    for (int row = std::max(first, 0); row <= std::min(last, rows - 1); ++row) {
        for (int col = std::max(item->BaseColMin, 0); col <= std::min(item->BaseColMax, cols - 1); ++col) {
            if (!CellHitTest(scene, scene->CellWidth * (col + 0.5), scene->CellHeight * (row + 0.5),
                             item->BaseScanMovie.get()))
                continue;
            // A "T" item opens cells even when block is true, and adds none to the cache.
            if (terrain || !block) {
                SetGridCell(scene->Terrain, row, col, true);
            } else {
                SetGridCell(scene->Terrain, row, col, false);
                if (item->PerformBaseCache) {
                    // The lists just grow here, so a repeated scan has to start with them empty.
                    item->BaseCacheRows.push_back(row);
                    item->BaseCacheCols.push_back(col);
                }
            }
        }
    }
    return code;
}

bool CellHitTest(objScene* scene, double dx, double dy, const rt::DisplayObject* clip) {
    if (!scene || !scene->Movie || !scene->WalkRange || !clip) return false;
    const rt::Point stage =
        scene->Movie->localToGlobal({scene->WalkRange->left() + dx, scene->WalkRange->top() + dy});
    return clip->hitTestPoint(stage.x, stage.y, true);
}

void BlockItemBase(objScene* scene, objItem* item, bool block, bool skipReblock) {
    Engine& e = engine();
    if (!item || (block && item->AlwaysWalkable)) return;
    if (!scene || !scene->Movie || !scene->Movie->getChildByName("mcWalkRange")) return;
    if (FastTesting() || !item->mc) return;
    // A request for a moving item is dropped, not postponed, so the caller has to ask again once
    // it stands still.
    if (block && item->mc->props().get("IsMoving").asBool()) {
        WriteLog("Se quiso bloquear la base de un item en MOVE, se omite");
        return;
    }
    if (block && item->mc->props().get("IsPlaying").asBool()) {
        const rt::Value command = item->mc->props().get("PlayCommand");
        WriteLog("Se quiso bloquear la base de un item que esta en " +
                 (command.isText() ? command.asText() : std::string("gotoAndPlay")) + ", se omite");
        return;
    }
    // Opening this item's cells also opens those it shares with neighbours, so the overlapping
    // ones are noted first and blocked again at the end. If A and B share cell (4,7), releasing A
    // sets it to 1 and re-blocking B sets it back to 0.
    if (!block && !e.ReleasingBases) ReleaseOverlappingBases(item);
    {
        ViewBracket view(scene);
        if (ComputeBaseCells(scene, item) == 0) {
            // The cache is dropped on blocking alone: a release must open the very cells that were
            // blocked earlier, even if the base has changed since.
            if (block && item->PerformBaseCache && item->BaseCached && item->ReScanBase) {
                item->BaseCached = false;
                item->BaseCacheRows.clear();
                item->BaseCacheCols.clear();
            }
            if (item->PerformBaseCache && item->BaseCached) {
                WriteCachedCells(scene, item, !block);
            } else {
                // A fresh blocking scan rebuilds the cache from nothing.
                if (block && item->PerformBaseCache) {
                    item->BaseCacheRows.clear();
                    item->BaseCacheCols.clear();
                }
                while (RasterizeBase(scene, item, block) == 0) {
                }
                item->ReScanBase = false;
            }
            item->BaseBlocked = block;
            if (item->PerformBaseCache && !item->BaseCacheRows.empty()) item->BaseCached = true;
        }
        // With skipReblock the neighbours stay in ReleasedBases until ReblockOverlappingBases is
        // called or the next release renews the list.
        if (!block && !e.ReleasingBases && !skipReblock) ReblockOverlappingBases(item);
    }
}

void ReleaseOverlappingBases(objItem* item) {
    if (!item) return;
    item->ReleasedBases.clear();
    rt::DisplayObject* base = BaseOf(item);
    if (!base || !item->Scene) return;
    Engine& e = engine();
    e.ReleasingBases = true;
    for (objItem* other : item->Scene->Items) {
        if (!other || other == item) continue;
        rt::DisplayObject* otherBase = BaseOf(other);
        if (!otherBase || !other->BaseBlocked || !ItemVisible(other) || other->AlwaysWalkable ||
            !other->BlockWalkOnBase)
            continue;
        if (!otherBase->hitTestObject(*base)) continue;
        other->BaseBlocked = false;
        item->ReleasedBases.insert(item->ReleasedBases.begin(), other);
    }
    e.ReleasingBases = false;
}

void ReblockOverlappingBases(objItem* item) {
    if (!item || item->ReleasedBases.empty()) return;
    const std::vector<objItem*> released = std::move(item->ReleasedBases);
    item->ReleasedBases.clear();
    for (objItem* other : released) {
        other->BaseBlocked = false;
        BlockItemBase(other->Scene, other, true, false);
    }
}

void objScene::CreateTerrain() {
    if (!WalkRange) return;
    if (CellWidth <= 0 || CellHeight <= 0) {
        WriteLog("WARNING!!! La escena " + Name + " no tiene el tamaño de celda del terreno");
        return;
    }
    // The + 1 counts both edges: left 0, right 639 and cell width 20 give 640 / 20 = 32 columns.
    // The new grid is fully blocked, so later steps have to open cells.
    nCols = std::max(0, RoundHalfUp((WalkRange->right() - WalkRange->left() + 1) / CellWidth));
    nRows = std::max(0, RoundHalfUp((WalkRange->bottom() - WalkRange->top() + 1) / CellHeight));
    Terrain.assign(nRows, TerrainRow(nCols, 0));
    Mapped = true;
}

std::string objScene::TerrainToString() const {
    std::string out;
    for (const TerrainRow& row : Terrain) {
        for (uint8_t cell : row) out += cell == 1 ? 'O' : 'X';
        out += '\r';
    }
    return out;
}

void objScene::PreMap() {}

// A point has to pass the block clips (if asked for), the bases of blocked visible items and then
// the grid; the first failure answers. The current character is left out, or its own base could
// block the point it stands on.
bool objScene::PointIsWalkable(double x, double y, std::optional<bool> useBlockWalk, bool log) {
    if (!useBlockWalk) {
        WriteLog("El parametro : UseBlockWalk de la funcion : PointIsWalkable no puede ser undefined!!!!!!!");
        return false;
    }
    if (FastTesting()) return true;
    if (!Movie) return false;
    if (*useBlockWalk) {
        if (rt::DisplayObject* block = Movie->getChildByName("mcBlockWalk");
            block && block->visible() && block->hitTestPoint(x, y, true)) {
            if (log) WriteLog("¡¡¡WARNING!!! El BlockWalk contiene el punto deseado, no es caminable");
            return false;
        }
        // Numbers have to run from 1 without a gap: with clips 1, 2 and 4, the search stops at 3
        // and clip 4 is not tested.
        for (int n = 1; n <= 50; ++n) {
            rt::DisplayObject* block = Movie->getChildByName("mcBlockWalk" + std::to_string(n));
            if (!block) break;
            if (block->visible() && block->hitTestPoint(x, y, true)) {
                if (log)
                    WriteLog("¡¡¡WARNING!!! El BlockWalk=" + block->name() + " contiene el punto deseado, no es caminable");
                return false;
            }
        }
    }
    for (objItem* item : Items) {
        if (!item || !item->mc || (CurCharacter && *CurCharacter == item->ID)) continue;
        if (!item->BaseBlocked || !item->mc->visible() || item->AlwaysWalkable || !item->BlockWalkOnBase) continue;
        rt::DisplayObject* base = BaseOf(item);
        if (base && base->hitTestPoint(x, y, true)) {
            if (log) WriteLog("¡¡¡WARNING!!! El item =" + item->ID + " tiene su base en el punto deseado, no es caminable");
            return false;
        }
    }
    const rt::Point local = Movie->globalToLocal({x, y});
    GridCell cell;
    PointToCell(local.x, local.y, cell);
    if (!CellIsWalkable(Terrain, cell.Row, cell.Col)) {
        if (log) WriteLog("¡¡¡WARNING!!! El punto no es caminable según el arreglo de terreno");
        return false;
    }
    return true;
}

// Asks the grid alone; a point outside it counts as blocked, except in the modes where
// CellIsWalkable is true throughout.
bool objScene::PointIsBlocked(double x, double y) const {
    GridCell cell;
    PointToCell(x, y, cell);
    return !CellIsWalkable(Terrain, cell.Row, cell.Col);
}

void objScene::OpenCross(double x, double y) {
    if (FastTesting() || !WalkRange) return;
    // The record is started anew below, so an open corridor must be closed first or its cells
    // would stay walkable.
    if (CrossRows && !CrossRows->empty()) CloseCross();  // one corridor at a time
    GridCell cell;
    PointToCell(x, y, cell);
    if (!GridContains(Terrain, cell.Row, cell.Col) || Terrain[cell.Row][cell.Col] == 1) return;
    CrossRows.emplace();
    CrossCols.emplace();
    auto open = [this](int row, int col) {
        // Just blocked cells get here, so CloseCross can block everything in the record without
        // closing ground that was walkable before.
        Terrain[row][col] = 1;
        CrossRows->insert(CrossRows->begin(), row);
        CrossCols->insert(CrossCols->begin(), col);
    };
    open(cell.Row, cell.Col);
    const int dr[] = {1, -1, 0, 0}, dc[] = {0, 0, 1, -1};  // down, up, right, left
    // Each arm ends at a walkable cell or the grid's edge. In a row 1 0 0 0 1 with the start at
    // column 2, column 3 opens, then column 1.
    for (int d = 0; d < 4; ++d) {
        for (int r = cell.Row + dr[d], c = cell.Col + dc[d]; GridContains(Terrain, r, c) && Terrain[r][c] != 1;
             r += dr[d], c += dc[d])
            open(r, c);
    }
}

void objScene::CloseCross() {
    if (!CrossRows || !CrossCols || CrossRows->empty()) return;
    const size_t n = std::min(CrossRows->size(), CrossCols->size());
    for (size_t i = 0; i < n; ++i) SetGridCell(Terrain, (*CrossRows)[i], (*CrossCols)[i], false);
    CrossRows->clear();
    CrossCols->clear();
}

// Returns true after a step of work, and false when TerrainScene has no scene. A TerrainScene of
// nScenes + 1 marks the phase as over.
bool TerrainPhaseStep() {
    Engine& e = engine();
    if (e.LoadSavedGame) {
        e.TerrainScene = e.nScenes + 1;
        EndTerrainPhase();
        return true;
    }
    if (FastTesting()) {
        e.TerrainScene = e.nScenes + 1;
        ParkScenes(false);
        HideLoadBar();
        BeginPlay();
        return true;
    }
    if (e.NoTerrainMode) return NoTerrainPhase();
    objScene* scene = e.Scenes[e.TerrainScene];
    if (!scene) {
        e.TerrainScene = e.nScenes + 1;
        return false;
    }
    if (e.TerrainScene == 1 && !scene->SkipPreMap && !scene->PreMapDone) {
        // Set before the call, so this branch is taken once and PreMap gets a step of its own.
        scene->PreMapDone = true;
        scene->PreMap();
        return true;
    }
    return e.TerrainFromData ? DataTerrainStep(scene) : ScanTerrainStep(scene);
}
