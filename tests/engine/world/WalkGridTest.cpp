#include <gtest/gtest.h>

#include "engine/world/WalkGrid.h"

namespace {

TerrainGrid Blank(int rows, int cols) { return TerrainGrid(rows, TerrainRow(cols, 0)); }

std::vector<int> Walkable(const TerrainGrid& g) {
    std::vector<int> numbers;
    for (int r = 0; r < static_cast<int>(g.size()); ++r)
        for (int c = 0; c < GridCols(g); ++c)
            if (g[r][c] == 1) numbers.push_back(r * GridCols(g) + c + 1);
    return numbers;
}

struct ToggleCase {
    int rows, cols;
    std::vector<int> runs;
    std::vector<int> walkable;  // cell numbers
};

TEST(TerrainToggleList, DecodesAndEncodesBackTable) {
    const ToggleCase cases[] = {
        {2, 3, {-1}, {}},
        {2, 3, {1, -1}, {1, 2, 3, 4, 5, 6}},
        {2, 3, {3, 5, -1}, {3, 4}},
        {3, 4, {2, 4, 6, 12, -1}, {2, 3, 6, 7, 8, 9, 10, 11}},
    };
    for (const auto& c : cases) {
        TerrainGrid g = Blank(c.rows, c.cols);
        DecodeTerrainRuns(g, c.runs);
        EXPECT_EQ(Walkable(g), c.walkable);
        // A fully walkable tail has no closing number; the encoder writes exactly the flips.
        EXPECT_EQ(EncodeTerrainRuns(g), c.runs);
    }
}

TEST(TerrainToggleList, IgnoresNumbersBeyondTheGridAndNonIncreasingTails) {
    TerrainGrid g = Blank(2, 2);
    DecodeTerrainRuns(g, {2, 3, 1, 4, 99, -1});  // 1 is lower than the cell reached: never matched again
    EXPECT_EQ(Walkable(g), (std::vector<int>{2}));
}

struct CacheCase {
    std::string text;
    size_t cells;
    std::string rezipped;
};

TEST(BaseCache, ParsesAndZipsRuns) {
    const CacheCase cases[] = {
        {"4;105;11|5;104;12|6;104;12|7;106;10", 45, "4;105;11|5;104;12|6;104;12|7;106;10"},
        {"0;0;1", 1, "0;0;1"},
        {"5;10;1|6;11;1", 2, "5;10;1|6;11;1"},   // a diagonal base: one run per row
        {"3;4;0", 1, "3;4;1"},                  // a run without a positive count keeps its first cell
        {"3;4", 1, "3;4;1"},
        {"2;1;2|2;3;2", 4, "2;1;4"},            // adjacent runs of one row merge when zipped again
        {"x;1;2|-1;0;3|2;-4;1|1;1;1", 1, "1;1;1"},  // damaged and negative runs are skipped
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        std::vector<int> rows, cols;
        ParseBaseCache(c.text, rows, cols);
        EXPECT_EQ(rows.size(), c.cells) << c.text;
        EXPECT_EQ(FormatBaseCache(rows, cols), c.rezipped) << c.text;
    }
}

TEST(BaseCache, CapsCountsAtTheRow) {
    std::vector<int> rows, cols;
    ParseBaseCache("1;8;2000000000|1;12;3", rows, cols, 10);
    EXPECT_EQ(FormatBaseCache(rows, cols), "1;8;2");
    ParseBaseCache("0;0;2000000000", rows, cols);
    EXPECT_EQ(static_cast<int>(rows.size()), kMaxCacheRun);
}

TEST(GridReads, OutsideCellsAreBlocked) {
    TerrainGrid g = Blank(2, 3);
    g[1].resize(2);  // a short row
    DecodeTerrainRuns(g, {1, -1});
    EXPECT_TRUE(GridCellSet(g, 0, 2));
    EXPECT_FALSE(GridCellSet(g, 1, 2));
    EXPECT_FALSE(GridCellSet(g, -1, 0));
    EXPECT_FALSE(GridCellSet(g, 0, -1));
    EXPECT_FALSE(GridCellSet(g, 2, 0));
    EXPECT_FALSE(SetGridCell(g, 0, 3, true));
}

TEST(Rounding, HalvesGoUp) {
    EXPECT_EQ(RoundHalfUp(2.5), 3);
    EXPECT_EQ(RoundHalfUp(-2.5), -2);
    EXPECT_EQ(RoundHalfUp(-2.6), -3);
    EXPECT_EQ(RoundHalfUp(0.49), 0);
}

}  // namespace
