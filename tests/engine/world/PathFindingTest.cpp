#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/world/Characters.h"
#include "engine/world/Item.h"
#include "engine/world/PathFinding.h"
#include "engine/world/Scene.h"
#include "fixtures/MovementFixture.h"

namespace {

// '.' walkable, '#' blocked.
TerrainGrid Grid(std::initializer_list<const char*> rows) {
    TerrainGrid g;
    for (const char* r : rows) {
        TerrainRow row;
        for (const char* p = r; *p; ++p) row.push_back(*p == '.' ? 1 : 0);
        g.push_back(row);
    }
    return g;
}

// The search as its design words it, written apart from the engine's: a node table of one array per grid
// row, an open list of [row, col] pairs in insertion order scanned from its last entry to its first for the
// lowest cost (ties to the entry nearest the front), the first occurrence removed on expansion.
std::optional<GridPath> ReferencePath(const TerrainGrid& grid, int sr, int sc, int er, int ec) {
    struct Node {
        std::optional<int> heuristic;  // none for the start
        bool open = false, closed = false;
        std::optional<GridCell> parent;
        int movementCost = 0;
    };
    const int rows = static_cast<int>(grid.size());
    const int cols = rows ? static_cast<int>(grid[0].size()) : 0;
    auto has = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < static_cast<int>(grid[r].size()); };
    auto passable = [&](int r, int c) { return r < rows && c < cols && has(r, c) && grid[r][c] == 1; };
    if (!passable(er, ec)) return std::nullopt;
    if (!has(sr, sc) || !has(er, ec)) return std::nullopt;
    std::vector<std::vector<std::optional<Node>>> nodes(rows, std::vector<std::optional<Node>>(cols));
    std::vector<GridCell> open;
    auto setNode = [&](int r, int c, std::optional<GridCell> parent, int cost, std::optional<int> h, bool already) {
        if (!already) {
            open.push_back({r, c});
            nodes[r][c] = Node{h, true, false, std::nullopt, 0};
        }
        nodes[r][c]->parent = parent;
        nodes[r][c]->movementCost = cost;
    };
    auto closed = [&](int r, int c) { return nodes[r][c] && nodes[r][c]->closed; };
    setNode(sr, sc, std::nullopt, 0, std::nullopt, false);
    while (!open.empty() && !closed(er, ec)) {
        double best = 999999;
        size_t pick = 0;
        for (size_t i = open.size(); i-- > 0;) {
            const Node& n = *nodes[open[i].Row][open[i].Col];
            const double sum = n.heuristic ? *n.heuristic + n.movementCost : std::nan("");
            if (sum <= best) {
                best = sum;
                pick = i;
            }
        }
        const GridCell at = open[pick];
        open.erase(std::find(open.begin(), open.end(), at));
        nodes[at.Row][at.Col]->open = false;
        nodes[at.Row][at.Col]->closed = true;
        for (int r = at.Row - 1; r <= at.Row + 1; ++r) {
            for (int c = at.Col - 1; c <= at.Col + 1; ++c) {
                if ((r == at.Row && c == at.Col) || !passable(r, c) || closed(r, c)) continue;
                const int cost = nodes[at.Row][at.Col]->movementCost + (r == at.Row || c == at.Col ? 10 : 14);
                if (nodes[r][c] && nodes[r][c]->open) {
                    if (cost < nodes[r][c]->movementCost) setNode(r, c, at, cost, std::nullopt, true);
                } else {
                    setNode(r, c, at, cost, (std::abs(r - er) + std::abs(c - ec)) * 10, false);
                }
            }
        }
    }
    if (!closed(er, ec)) return std::nullopt;
    GridPath path;
    for (GridCell cell{er, ec}; !(cell.Row == sr && cell.Col == sc); cell = *nodes[cell.Row][cell.Col]->parent)
        path.push_back(cell);
    path.push_back({sr, sc});
    return path;
}

// The grid above with its row 1 cut to a single cell. The cut cells stay in the row's storage, walkable, so
// a search that read past the end of a short row would find the shortcut through them.
TerrainGrid WithAShortRow() {
    TerrainGrid g = Grid({".....", ".....", "....."});
    g[1].resize(1);
    return g;
}

struct GoldenCase {
    const char* name;
    TerrainGrid grid;
    GridCell start, end;
    std::optional<GridPath> path;
};

TEST(FindPath, GoldenPaths) {
    const GoldenCase cases[] = {
        {"straight", Grid({"..."}), {0, 0}, {0, 2}, GridPath{{0, 2}, {0, 1}, {0, 0}}},
        // (0,1) and (2,1) tie at cost 34; the one opened first wins, so the walk goes over the top.
        {"tie goes to the cell opened first", Grid({"...", ".#.", "..."}), {1, 0}, {1, 2},
         GridPath{{1, 2}, {0, 1}, {1, 0}}},
        {"diagonal squeeze between two blocked cells", Grid({".#", "#."}), {0, 0}, {1, 1},
         GridPath{{1, 1}, {0, 0}}},
        {"start equal to destination", Grid({"..", ".."}), {1, 1}, {1, 1}, GridPath{{1, 1}}},
        {"start on a blocked cell", Grid({"#.."}), {0, 0}, {0, 2}, GridPath{{0, 2}, {0, 1}, {0, 0}}},
        {"unreachable", Grid({".#."}), {0, 0}, {0, 2}, std::nullopt},
        {"blocked destination", Grid({"..#"}), {0, 0}, {0, 2}, std::nullopt},
        {"destination outside", Grid({"..."}), {0, 0}, {0, 3}, std::nullopt},
        {"start outside", Grid({"..."}), {-1, 0}, {0, 2}, std::nullopt},
        {"start right of a short row", Grid({"...", ".."}), {1, 2}, {0, 0}, std::nullopt},
        {"around the end of a short row", WithAShortRow(), {0, 4}, {2, 4},
         GridPath{{2, 4}, {2, 3}, {2, 2}, {2, 1}, {1, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"empty grid", TerrainGrid{}, {0, 0}, {0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindPath(c.grid, c.start.Row, c.start.Col, c.end.Row, c.end.Col), c.path) << c.name;
        EXPECT_EQ(ReferencePath(c.grid, c.start.Row, c.start.Col, c.end.Row, c.end.Col), c.path) << c.name;
        EXPECT_EQ(FindPathLinear(c.grid, c.start.Row, c.start.Col, c.end.Row, c.end.Col), c.path) << c.name;
    }
}

TEST(FindPath, NoTerrainModePassesCellsWithoutValue) {
    const TerrainGrid g = Grid({"###", "###"});
    EXPECT_EQ(FindPath(g, 0, 0, 1, 2, true), (GridPath{{1, 2}, {1, 1}, {0, 0}}));
    EXPECT_FALSE(FindPath(g, 0, 0, 1, 2, false));
}

TEST(FindPath, HeapAndListGiveTheReferencePathsOnRandomGrids) {
    std::mt19937 rng(20261230);
    for (int round = 0; round < 300; ++round) {
        const int rows = 2 + static_cast<int>(rng() % 25), cols = 2 + static_cast<int>(rng() % 40);
        const double density = (rng() % 45) / 100.0;
        TerrainGrid g(rows, TerrainRow(cols, 0));
        for (auto& row : g)
            for (auto& cell : row) cell = (rng() % 1000) / 1000.0 < density ? 0 : 1;
        const int sr = static_cast<int>(rng() % rows), sc = static_cast<int>(rng() % cols);
        const int er = static_cast<int>(rng() % rows), ec = static_cast<int>(rng() % cols);
        const auto heap = FindPath(g, sr, sc, er, ec);
        ASSERT_EQ(heap, ReferencePath(g, sr, sc, er, ec)) << "round " << round;
        ASSERT_EQ(FindPathLinear(g, sr, sc, er, ec), heap) << "round " << round;
        if (heap) {
            EXPECT_EQ(heap->front(), (GridCell{er, ec}));
            EXPECT_EQ(heap->back(), (GridCell{sr, sc}));
        }
    }
}

// A walk's points are the centres of its cells in room coordinates, counted from the walk range's origin:
// x = left - 1 + col * width + width / 2, y = top - 1 + row * height + height / 2, without rounding. The
// origin and the cell sizes differ here, so that no term can stand in for another.
class WalkPathTest : public fixtures::MovementTest {};

TEST_F(WalkPathTest, PointsAreTheCellCentresFromTheWalkRangeOrigin) {
    objItem* ana = Character("mcAna", "ANA", 44, 311);  // cell (0, 0) of the grid below
    room->WalkRange = rt::Rect{43, 310, 28, 10};        // 4 columns of 7, 2 rows of 5
    room->Terrain = Grid({"....", "...."});
    ProcessTerrainClick(70, 319, ana->MovieCharacter);  // cell (1, 3)
    const auto& path = ana->MovieCharacter->Path;
    ASSERT_TRUE(path);
    const GridPath cells = {{1, 3}, {1, 2}, {1, 1}, {0, 0}};
    ASSERT_EQ(FindPath(room->Terrain, 0, 0, 1, 3), cells);
    const rt::Point expected[] = {{42 + 21 + 3.5, 309 + 5 + 2.5},
                                  {42 + 14 + 3.5, 309 + 5 + 2.5},
                                  {42 + 7 + 3.5, 309 + 5 + 2.5},
                                  {42 + 0 + 3.5, 309 + 0 + 2.5}};
    ASSERT_EQ(path->size(), std::size(expected));
    for (size_t i = 0; i < path->size(); ++i) {
        EXPECT_DOUBLE_EQ((*path)[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ((*path)[i].y, expected[i].y) << i;
    }
}

}  // namespace
