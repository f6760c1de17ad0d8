// FindPath with its heap open list against the unsorted-list reference, on the university room's grid
// and on a large maze.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/world/PathFinding.h"

namespace {

// The university room's toggle list: 116 columns by 18 rows of 7 x 5 cells.
TerrainGrid UniversityGrid() {
    TerrainGrid g(18, TerrainRow(116, 0));
    DecodeTerrainRuns(g, {2,    116,  117,  232,  233,  348,  349,  464,  465,  570,  581,  685,
                          697,  801,  813,  919,  929,  1044, 1045, 1160, 1161, 1276, 1277, 1392,
                          1393, 1508, 1509, 1624, 1625, 1740, 1741, 1856, 1857, 1972, -1});
    return g;
}

// A 200 x 150 random maze: a third of the cells blocked from a fixed seed, the corners kept open.
TerrainGrid RandomMaze() {
    const int rows = 150, cols = 200;
    TerrainGrid g(rows, TerrainRow(cols, 1));
    std::mt19937 rng(7);
    for (auto& row : g)
        for (auto& cell : row)
            if (rng() % 100 < 35) cell = 0;
    g[1][1] = g[148][198] = 1;
    return g;
}

// A 200 x 150 corridor maze carved by a depth-first walk from a fixed seed, with one wall in ten knocked
// out so that several routes compete.
TerrainGrid CorridorMaze() {
    const int rows = 150, cols = 200;
    TerrainGrid g(rows, TerrainRow(cols, 0));
    std::mt19937 rng(7);
    std::vector<std::pair<int, int>> stack{{1, 1}};
    g[1][1] = 1;
    const int dr[] = {-2, 2, 0, 0}, dc[] = {0, 0, -2, 2};
    while (!stack.empty()) {
        auto [r, c] = stack.back();
        int options[4], n = 0;
        for (int d = 0; d < 4; ++d) {
            const int nr = r + dr[d], nc = c + dc[d];
            if (nr > 0 && nr < rows - 1 && nc > 0 && nc < cols - 1 && g[nr][nc] == 0) options[n++] = d;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int d = options[rng() % n];
        g[r + dr[d] / 2][c + dc[d] / 2] = 1;
        g[r + dr[d]][c + dc[d]] = 1;
        stack.push_back({r + dr[d], c + dc[d]});
    }
    for (int r = 1; r < rows - 1; ++r)
        for (int c = 1; c < cols - 1; ++c)
            if (g[r][c] == 0 && rng() % 10 == 0) g[r][c] = 1;
    return g;
}

template <auto Find>
void Run(benchmark::State& state, const TerrainGrid& g, GridCell from, GridCell to) {
    size_t length = 0;
    for (auto _ : state) {
        auto path = Find(g, from.Row, from.Col, to.Row, to.Col, false);
        length = path ? path->size() : 0;
        benchmark::DoNotOptimize(path);
    }
    state.counters["path"] = static_cast<double>(length);
}

void BM_UniversityHeap(benchmark::State& s) { Run<FindPath>(s, UniversityGrid(), {1, 1}, {16, 114}); }
void BM_UniversityList(benchmark::State& s) { Run<FindPathLinear>(s, UniversityGrid(), {1, 1}, {16, 114}); }
void BM_RandomMazeHeap(benchmark::State& s) { Run<FindPath>(s, RandomMaze(), {1, 1}, {148, 198}); }
void BM_RandomMazeList(benchmark::State& s) { Run<FindPathLinear>(s, RandomMaze(), {1, 1}, {148, 198}); }
void BM_CorridorMazeHeap(benchmark::State& s) { Run<FindPath>(s, CorridorMaze(), {1, 1}, {147, 197}); }
void BM_CorridorMazeList(benchmark::State& s) { Run<FindPathLinear>(s, CorridorMaze(), {1, 1}, {147, 197}); }

}  // namespace

#define ZUVOZ_PATH_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)
ZUVOZ_PATH_BENCH(BM_UniversityHeap);
ZUVOZ_PATH_BENCH(BM_UniversityList);
ZUVOZ_PATH_BENCH(BM_RandomMazeHeap);
ZUVOZ_PATH_BENCH(BM_RandomMazeList);
ZUVOZ_PATH_BENCH(BM_CorridorMazeHeap);
ZUVOZ_PATH_BENCH(BM_CorridorMazeList);
