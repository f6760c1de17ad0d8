#include <gtest/gtest.h>

#include <random>

#include "engine/world/PathFinding.h"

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
        {"empty grid", TerrainGrid{}, {0, 0}, {0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindPath(c.grid, c.start.Row, c.start.Col, c.end.Row, c.end.Col), c.path) << c.name;
        EXPECT_EQ(FindPathLinear(c.grid, c.start.Row, c.start.Col, c.end.Row, c.end.Col), c.path) << c.name;
    }
}

TEST(FindPath, NoTerrainModePassesCellsWithoutValue) {
    const TerrainGrid g = Grid({"###", "###"});
    EXPECT_EQ(FindPath(g, 0, 0, 1, 2, true), (GridPath{{1, 2}, {1, 1}, {0, 0}}));
    EXPECT_FALSE(FindPath(g, 0, 0, 1, 2, false));
}

TEST(FindPath, HeapAndListGiveTheSamePathsOnRandomGrids) {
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
        ASSERT_EQ(heap, FindPathLinear(g, sr, sc, er, ec)) << "round " << round;
        if (heap) {
            EXPECT_EQ(heap->front(), (GridCell{er, ec}));
            EXPECT_EQ(heap->back(), (GridCell{sr, sc}));
        }
    }
}

}  // namespace
