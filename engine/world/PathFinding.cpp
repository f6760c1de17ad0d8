#include "engine/world/PathFinding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/core/Lookups.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/DepthSort.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/ProximityScale.h"
#include "engine/world/Scene.h"
#include "engine/world/Walking.h"
#include "platform/Display.h"

namespace {

constexpr int kStraight = 10;
constexpr int kDiagonal = 14;

// Inside a grid of rows x cols (and inside that row) and holding the passable value.
inline bool Passable(const TerrainGrid& grid, int rows, int cols, int row, int col, bool noTerrain) {
    if (row < 0 || row >= rows || col < 0 || col >= cols) return false;
    const TerrainRow& cells = grid[row];
    if (col >= static_cast<int>(cells.size())) return false;
    return noTerrain ? cells[col] == 0 : cells[col] == 1;
}

bool EndsUsable(const TerrainGrid& grid, int sr, int sc, int er, int ec, bool noTerrain) {
    if (!GridContains(grid, er, ec) || !GridContains(grid, sr, sc)) return false;
    return noTerrain || grid[er][ec] == 1;
}

// One node per visited cell.
struct Node {
    int heuristic = 0;
    int movementCost = 0;
    int parent = -1;  // flat index; -1 for the start
    int order = 0;    // insertion number on the open list
    bool open = false;
    bool closed = false;
    uint32_t search = 0;  // the search that made this node
};

// The node table of one search. Its storage is kept between searches on the thread and a cell counts as
// unvisited unless it was stamped by the current search, so a search pays only for the cells it visits.
class NodeTable {
public:
    explicit NodeTable(size_t cells) {
        Storage& s = storage();
        if (s.nodes.size() < cells) s.nodes.resize(cells);
        if (++s.search == 0) {  // the stamp wrapped: forget every old node
            std::fill(s.nodes.begin(), s.nodes.end(), Node{});
            s.search = 1;
        }
    }
    // The node of a cell, created unvisited on first use.
    Node& operator[](int cell) {
        Storage& s = storage();
        Node& node = s.nodes[cell];
        if (node.search != s.search) {
            node = Node{};
            node.search = s.search;
        }
        return node;
    }

private:
    struct Storage {
        std::vector<Node> nodes;
        uint32_t search = 0;
    };
    static Storage& storage() {
        thread_local Storage s;
        return s;
    }
};

GridPath BuildPath(NodeTable& nodes, int cols, int start, int end) {
    GridPath path;
    for (int at = end; at != start; at = nodes[at].parent) path.push_back({at / cols, at % cols});
    path.push_back({start / cols, start % cols});
    return path;
}

// Runs the search with `Open` choosing the next cell to expand. Open offers push(index, f, seq),
// improve(index, f, seq), pop() -> index or -1.
template <class Open>
std::optional<GridPath> Search(const TerrainGrid& grid, int sr, int sc, int er, int ec, bool noTerrain) {
    if (!EndsUsable(grid, sr, sc, er, ec, noTerrain)) return std::nullopt;
    const int rows = static_cast<int>(grid.size());
    const int cols = GridCols(grid);
    NodeTable nodes(static_cast<size_t>(rows) * cols);
    const int start = sr * cols + sc;
    const int end = er * cols + ec;
    Open open;
    int seq = 0;
    nodes[start].open = true;
    // The start node has no heuristic: it is taken first because it is alone on the list.
    open.push(start, 0, seq++);
    while (!nodes[end].closed) {
        const int cur = open.pop(nodes);
        if (cur < 0) break;
        nodes[cur].open = false;
        nodes[cur].closed = true;
        const int r = cur / cols, c = cur % cols;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                if (dr == 0 && dc == 0) continue;
                const int nr = r + dr, nc = c + dc;
                if (!Passable(grid, rows, cols, nr, nc, noTerrain)) continue;
                const int n = nr * cols + nc;
                Node& node = nodes[n];
                if (node.closed) continue;
                const int cost = nodes[cur].movementCost + ((dr == 0 || dc == 0) ? kStraight : kDiagonal);
                if (node.open) {
                    if (cost < node.movementCost) {
                        node.parent = cur;
                        node.movementCost = cost;
                        open.improve(n, node.heuristic + cost, node.order);
                    }
                } else {
                    node.open = true;
                    node.heuristic = (std::abs(nr - er) + std::abs(nc - ec)) * 10;
                    node.parent = cur;
                    node.movementCost = cost;
                    node.order = seq;
                    open.push(n, node.heuristic + cost, seq++);
                }
            }
        }
    }
    if (!nodes[end].closed) return std::nullopt;
    return BuildPath(nodes, cols, start, end);
}

// Open list as a heap of (f, insertion) with lazy deletion: an improved cell is pushed again with its
// lower cost and its old insertion number; the stale entry is dropped when it surfaces. An entry is one
// 64-bit key, cost in the high half and insertion number in the low half, so that one comparison orders
// by cost and then by insertion; the cell of an insertion number is kept beside.
class HeapOpen {
public:
    void push(int index, int f, int seq) {
        if (static_cast<int>(cellOfSeq_.size()) <= seq) cellOfSeq_.resize(seq + 1);
        cellOfSeq_[seq] = index;
        improve(index, f, seq);
    }
    void improve(int, int f, int seq) {
        heap_.push_back((static_cast<uint64_t>(f) << 32) | static_cast<uint32_t>(seq));
        std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
    }
    int pop(NodeTable& nodes) {
        while (!heap_.empty()) {
            std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
            const uint64_t key = heap_.back();
            heap_.pop_back();
            const int index = cellOfSeq_[static_cast<uint32_t>(key)];
            const Node& n = nodes[index];
            if (n.open && static_cast<uint64_t>(n.heuristic + n.movementCost) == (key >> 32)) return index;
        }
        return -1;
    }

private:
    std::vector<uint64_t> heap_;
    std::vector<int> cellOfSeq_;
};

// The unsorted list: appended at the end, scanned from the last entry to the first taking every entry
// whose cost is at most the best so far, removed at its first occurrence; an improved cell keeps its place.
class LinearOpen {
public:
    void push(int index, int, int) { list_.push_back(index); }
    void improve(int, int, int) {}
    int pop(NodeTable& nodes) {
        if (list_.empty()) return -1;
        int best = 999999;
        size_t bestAt = 0;
        for (size_t i = list_.size(); i-- > 0;) {
            const Node& n = nodes[list_[i]];
            // The start node's sum is not a number and never compares; it wins through index 0.
            if (n.parent < 0) continue;
            const int f = n.heuristic + n.movementCost;
            if (f <= best) {
                best = f;
                bestAt = i;
            }
        }
        const int index = list_[bestAt];
        list_.erase(list_.begin() + static_cast<long>(bestAt));
        return index;
    }

private:
    std::vector<int> list_;
};

}  // namespace

std::optional<GridPath> FindPath(const TerrainGrid& grid, int startRow, int startCol, int endRow, int endCol,
                                 bool noTerrain) {
    return Search<HeapOpen>(grid, startRow, startCol, endRow, endCol, noTerrain);
}

std::optional<GridPath> FindPathLinear(const TerrainGrid& grid, int startRow, int startCol, int endRow,
                                       int endCol, bool noTerrain) {
    return Search<LinearOpen>(grid, startRow, startCol, endRow, endCol, noTerrain);
}

// ---------------------------------------------------------------------------------------------------------
// Turning a destination into a walk.
// ---------------------------------------------------------------------------------------------------------

namespace {

// The walker leaves a walk that never started: off the walking list and posed in its last direction
// (only when one is known, with onlyKnownMode).
void LeaveWalk(objMovieCharacter* walker, bool onlyKnownMode) {
    walker->swWalking = false;
    RemoveWalkingCharacter(walker, "PROCESSTERRAINCLICK");
    walker->curWalking = -1;
    if (walker->curWalkMode.empty() && walker->LastWalkMode.isText()) walker->curWalkMode = walker->LastWalkMode.asText();
    if (onlyKnownMode && walker->curWalkMode.empty()) return;
    if (engine().curScene && walker->CurItem) engine().curScene->StandCharacter(walker->curWalkMode, walker->CurItem);
}

void FailWalk(objMovieCharacter* walker) {
    objTask* task = walker->WalkTask;
    if (!task || task->StopFlowIfNotWalkable) {
        // The flow that asked for the walk stops, not whichever flow is the main one; the walk task is
        // finished first, as the stop does not reach a walk that never began.
        objFriend* owner = task && task->ParentFlow ? task->ParentFlow : engine().curFlowFriend;
        walker->WalkTask = nullptr;
        if (task) task->FinishTask();
        StopAllTasks(true, false, owner);
        return;
    }
    AddAction("NOT_WALKABLE");
    walker->FinishWalkTasks(false);
}

// The exit-arrow rule: walks of non-DELAY flows toward an item "FLECHA..." place the walker at once,
// unless the flow also changes the inventory.
bool DirectWalk(objTask* task) {
    if (!task || !engine().DirectWalkToExits) return false;
    if (task->DirectWalk.isBool()) return task->DirectWalk.asBool();
    const objFriend* flow = task->ParentFlow;
    if (!flow || !flow->TargetItem || !StartsWith(flow->TargetItem->ID, "FLECHA") || StartsWith(flow->Name, "DELAY"))
        return false;
    if (flow->HasTaskType("INVENTORY")) {
        WriteLog("El flujo " + flow->Name + " tiene tareas de inventario .... por eso no se camina en forma directa ....");
        return false;
    }
    task->DirectWalk = true;
    return true;
}

void ProcessTerrainClickAt(std::optional<rt::Point> given, objMovieCharacter* walker) {
    Engine& e = engine();
    if (!walker || walker->swWalking) return;
    objScene* scene = e.curScene;
    rt::Clip* clip = walker->CurMovie.get();
    if (!scene || !scene->Movie || !clip) {
        // A record that was never placed has nothing to walk; its task ends so that its flow can end.
        WriteLog("WARNING!!! El caracter " + walker->MovieName + " no tiene movie en la escena actual, no camina");
        walker->FinishWalkTasks(false);
        return;
    }
    objTask* task = walker->WalkTask;
    const rt::Point point = given ? *given : scene->Movie->globalToLocal(RootPointer());
    if (document().FastTesting || DirectWalk(task)) {
        clip->setX(point.x);
        clip->setY(point.y);
        if (task && !task->Position.empty() && walker->CurItem) scene->StandCharacter(task->Position, walker->CurItem);
        walker->FinishWalkTasks(false);
        CheckVisibility();
        ScaleByProximity(clip, true);
        return;
    }
    if (!given && e.SobreItem) {
        LeaveWalk(walker, false);
        walker->FinishWalkTasks(false);
        return;
    }
    walker->MouseX = point.x;
    walker->MouseY = point.y;
    GridCell end;
    PointToCell(point.x, point.y, end);
    e.EndRow = end.Row;
    e.EndCol = end.Col;
    if (!given && !GridCellSet(scene->Terrain, end.Row, end.Col)) {
        LeaveWalk(walker, false);
        walker->FinishWalkTasks(false);
        return;
    }
    const auto& range = scene->WalkRange;
    if (!range || point.x < range->left() || point.x > range->right() || point.y < range->top() ||
        point.y > range->bottom()) {
        LeaveWalk(walker, true);
        FailWalk(walker);
        return;
    }
    walker->LastWalkMode = UpperCase(walker->curWalkMode);
    walker->curWalkMode.clear();
    GridCell start;
    PointToCell(clip->x(), clip->y(), start);
    e.StartRow = start.Row;
    e.StartCol = start.Col;
    FindWalkPath(walker);
    if (!walker->Path || walker->Path->empty()) {
        WriteLog(!walker->Path ? "MovieCharacter.fPath==null" : "MovieCharacter.fPath.length<=0");
        FailWalk(walker);
    }
}

void DrawPathCell(objScene* scene, int row, int col) {
    rt::Graphics& g = scene->Movie->graphics();
    g.lineStyle(0, 0x000000, 1);
    g.beginFill(0xCC0000, 1);
    g.drawRect(scene->WalkRange->left() + col * scene->CellWidth, scene->WalkRange->top() + row * scene->CellHeight,
               scene->CellWidth, scene->CellHeight);
    g.endFill();
}

}  // namespace

void ProcessTerrainClick(double x, double y, objMovieCharacter* walker) { ProcessTerrainClickAt(rt::Point{x, y}, walker); }

void ProcessTerrainClick() {
    const objScene* scene = engine().curScene;
    if (!scene || !scene->Personaje) return;
    ProcessTerrainClickAt(std::nullopt, FindMovieCharacter(scene->Personaje->name()));
}

void FindWalkPath(objMovieCharacter* walker) {
    Engine& e = engine();
    objScene* scene = e.curScene;
    if (!walker || !scene) return;
    const std::optional<GridPath> cells =
        FindPath(scene->Terrain, e.StartRow, e.StartCol, e.EndRow, e.EndCol, e.NoTerrainMode);
    if (!cells) {
        WriteLog("1.  No hay forma de llegar a ese punto ... como si no hubiera hecho nada ... MovieCharacter.fPath==null");
        walker->Path.reset();
        return;
    }
    if (cells->empty()) {
        WriteLog("2. No hay forma de llegar a ese punto ... como si no hubiera hecho nada  MovieCharacter.fPath.length=0");
        walker->Path.emplace();
        return;
    }
    const rt::Rect range = scene->WalkRange.value_or(rt::Rect{});
    std::vector<rt::Point> points;
    for (const GridCell& cell : *cells) {
        if (monitor().ShowHelpers && scene->Movie && scene->WalkRange) DrawPathCell(scene, cell.Row, cell.Col);
        points.push_back({range.left() - 1 + cell.Col * scene->CellWidth + scene->CellWidth / 2,
                          range.top() - 1 + cell.Row * scene->CellHeight + scene->CellHeight / 2});
    }
    // A slow walk covers half a cell per frame: the cell centres are affine in the cells, so averaging the
    // points equals averaging rows and columns.
    if (walker->WalkTask && walker->WalkTask->WalkSpeed == "SLOW" && points.size() > 1) {
        std::vector<rt::Point> slow{points[0]};
        for (size_t i = 1; i < points.size(); ++i) {
            slow.push_back({(points[i - 1].x + points[i].x) / 2, (points[i - 1].y + points[i].y) / 2});
            slow.push_back(points[i]);
        }
        points = std::move(slow);
    }
    walker->Path = std::move(points);
    walker->VWalkCounter = walker->HWalkCounter = 0;
    walker->swWalking = true;
    AddWalkingCharacter(walker);
    walker->curWalking = static_cast<int>(walker->Path->size()) - 1;
    if (walker->CurMovie) ScaleByProximity(walker->CurMovie.get(), true);
}

void AssignWalkTask(objMovieCharacter* walker, objTask* task) {
    if (!walker || !task) return;
    if (walker->swWalking && walker->WalkTask && walker->WalkTask != task) {
        for (objTask* waiting : walker->WaitingWalkTasks)
            if (waiting == task) return;
        walker->WaitingWalkTasks.push_back(task);
        return;
    }
    walker->WalkTask = task;
}
