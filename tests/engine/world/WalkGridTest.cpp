#include <gtest/gtest.h>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Lookups.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "engine/world/WalkGridTools.h"
#include "fixtures/MovementFixture.h"
#include "platform/Display.h"
#include "platform/Http.h"
#include "platform/Services.h"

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
        {"0;0;4096|0;4096;4096", 8192, "0;0;4096|0;4096;4096"},  // a zipped run is no longer than a read one
        {"0;2147483647;3", 1, "0;2147483647;1"},                 // no column beyond what an int holds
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

}  // namespace

// ---- Grid operations on a scene ----

namespace {

class SceneGridTest : public fixtures::MovementTest {
protected:
    int Walkable(double x, double y) const {
        GridCell c;
        PointToCell(x, y, c);
        return GridCellSet(room->Terrain, c.Row, c.Col) ? 1 : 0;
    }
    // A prop with a base 60 x 10 at the bottom of its 60 x 40 graphic.
    objItem* Blocked(const std::string& clip, const std::string& id, double x, double y) {
        objItem* item = Prop(clip, id, x, y, 60, 40);
        BlockItemBase(room, item, true);
        return item;
    }
};

TEST_F(SceneGridTest, GeometryOfTheGrid) {
    EXPECT_EQ(room->nCols, 114);  // round(801 / 7)
    EXPECT_EQ(room->nRows, 60);   // round(301 / 5)
    GridCell c;
    PointToCell(-1, 300, c);
    EXPECT_EQ(c.Col, -1);
    EXPECT_FALSE(CellIsWalkable(room->Terrain, c.Row, c.Col));
    PointToCell(800, 600, c);  // the far corner lies beyond the grid
    EXPECT_FALSE(CellIsWalkable(room->Terrain, c.Row, c.Col));
    document().FastTesting = true;
    EXPECT_TRUE(CellIsWalkable(room->Terrain, c.Row, c.Col));
}

TEST_F(SceneGridTest, ReleasingABaseReblocksTheBasesThatOverlapItButNeverTheFloor) {
    objItem* a = Blocked("mcA", "A", 200, 400);  // base 200..260 x 430..440
    objItem* b = Blocked("mcB", "B", 230, 400);  // base 230..290 x 430..440, overlapping A
    objItem* c = Blocked("mcC", "C", 500, 400);  // apart
    ASSERT_EQ(Walkable(245, 435), 0);
    ASSERT_TRUE(a->BaseCached);
    terrain->BaseBlocked = true;  // as after the grid phase; its clip lies under every base
    BlockItemBase(room, a, false);
    EXPECT_EQ(Walkable(210, 435), 1);   // A's own cells are open
    EXPECT_EQ(Walkable(245, 435), 0);   // shared with B: blocked again
    EXPECT_EQ(Walkable(520, 435), 0);   // C untouched
    EXPECT_TRUE(b->BaseBlocked);
    EXPECT_TRUE(c->BaseBlocked);
    EXPECT_TRUE(a->ReleasedBases.empty());
    EXPECT_TRUE(terrain->BaseBlocked);  // never taken for an overlapping base
    // Released with the skip flag, B stays released until its bases are blocked again.
    BlockItemBase(room, a, true);
    BlockItemBase(room, a, false, true);
    EXPECT_FALSE(b->BaseBlocked);
    ASSERT_EQ(a->ReleasedBases.size(), 1u);
    ReblockOverlappingBases(a);
    EXPECT_TRUE(b->BaseBlocked);
    EXPECT_EQ(Walkable(245, 435), 0);
}

TEST_F(SceneGridTest, CachedCellsOutsideTheGridAreSkipped) {
    objItem* a = Prop("mcA", "A", 200, 400, 60, 40);
    a->UnzipBaseCache("2;110;50|70;0;3|1;1;1");  // a run past the right edge, a row below the grid
    EXPECT_EQ(a->BaseCacheRows.size(), 4u + 3u + 1u);  // capped at the row: columns 110..113
    a->BaseCached = true;
    BlockItemBase(room, a, true);
    EXPECT_FALSE(GridCellSet(room->Terrain, 2, 113));
    EXPECT_FALSE(GridCellSet(room->Terrain, 1, 1));
    EXPECT_TRUE(GridCellSet(room->Terrain, 2, 109));
}

TEST_F(SceneGridTest, OpenCrossOpensFourRaysAndCloseCrossRestoresThem) {
    SetCells(0, 300, 800, 300, false);
    SetCells(0, 300, 800, 5, true);     // row 0 walkable
    SetCells(0, 595, 800, 5, true);     // row 59 walkable
    const TerrainGrid before = room->Terrain;
    room->OpenCross(101, 451);           // cell (30, 14)
    EXPECT_EQ(Walkable(101, 451), 1);
    EXPECT_EQ(Walkable(101, 310), 1);    // up to row 1
    EXPECT_EQ(Walkable(101, 590), 1);    // down to row 58
    EXPECT_EQ(Walkable(5, 451), 1);      // the whole row both ways
    EXPECT_EQ(Walkable(795, 451), 1);
    EXPECT_EQ(Walkable(108, 456), 0);    // nothing off the rays
    room->OpenCross(301, 351);           // a second corridor closes the first
    EXPECT_EQ(Walkable(5, 451), 0);
    EXPECT_EQ(Walkable(5, 351), 1);
    room->CloseCross();
    EXPECT_EQ(room->Terrain, before);
    room->OpenCross(100000, 100000);     // outside the grid: nothing
    room->CloseCross();
    EXPECT_EQ(room->Terrain, before);
}

TEST_F(SceneGridTest, PointIsWalkableTestsBlockClipsBasesAndTheGrid) {
    rt::Clip* block = fixtures::AddBoxClip(room->Movie.get(), "mcBlockWalk", 100, 450, 20, 20);
    fixtures::AddBoxClip(room->Movie.get(), "mcBlockWalk1", 300, 450, 20, 20);
    EXPECT_FALSE(room->PointIsWalkable(110, 460, true));
    EXPECT_TRUE(room->PointIsWalkable(110, 460, false));  // block clips count only when asked
    block->setVisible(false);
    EXPECT_TRUE(room->PointIsWalkable(110, 460, true));
    EXPECT_FALSE(room->PointIsWalkable(310, 460, true));
    Blocked("mcA", "A", 500, 400);
    EXPECT_FALSE(room->PointIsWalkable(510, 435, false));
    SetCells(600, 450, 20, 20, false);
    EXPECT_FALSE(room->PointIsWalkable(610, 460, false));
    EXPECT_FALSE(room->PointIsWalkable(610, 460, std::nullopt));
    EXPECT_TRUE(Logged("El parametro : UseBlockWalk de la funcion : PointIsWalkable no puede ser undefined"));
}

TEST_F(SceneGridTest, TheDataDrivenGridPhaseDecodesEveryScene) {
    Engine& e = engine();
    objItem* a = Prop("mcA", "A", 200, 400, 60, 40);
    a->UnzipBaseCache("0;0;2");
    room->Mapped = false;
    room->TerrainRuns = {2, 4, -1};
    room->SkipPreMap = true;
    e.nScenes = e.Scenes.Count();
    e.TerrainScene = 1;
    while (e.TerrainScene <= e.nScenes) TerrainPhaseStep();
    EXPECT_TRUE(room->TerrainScanned);
    EXPECT_EQ(EncodeTerrainRuns(room->Terrain), (std::vector<int>{2, 4, -1}));
    EXPECT_TRUE(a->BaseBlocked);
    EXPECT_TRUE(a->BaseCached);
    EXPECT_TRUE(terrain->BaseBlocked);
}

TEST_F(SceneGridTest, TheHitTestingGridPhaseRasterisesTheFloorAndTheBases) {
    Engine& e = engine();
    objItem* a = Prop("mcA", "A", 200, 400, 60, 40);  // registered after the terrain item
    room->Mapped = false;
    room->SkipPreMap = true;
    e.TerrainFromData = false;
    e.nScenes = e.Scenes.Count();
    e.TerrainScene = 1;
    int frames = 0;
    while (e.TerrainScene <= e.nScenes && frames < 1000) {
        TerrainPhaseStep();
        ++frames;
    }
    EXPECT_GT(frames, room->nItems);  // a few rows of one base per frame
    EXPECT_EQ(e.TerrainUploadState, 1);
    EXPECT_EQ(Walkable(5, 302), 1);
    EXPECT_EQ(Walkable(795, 597), 1);
    EXPECT_EQ(Walkable(210, 435), 0);
    EXPECT_TRUE(a->BaseBlocked);
    EXPECT_TRUE(a->BaseCached);
    EXPECT_EQ(a->ZipBaseCache(), "26;29;8|27;29;8");
}

TEST_F(SceneGridTest, NoTerrainModeMakesEverythingWalkableInOneFrame) {
    Engine& e = engine();
    e.NoTerrainMode = true;
    room->SkipPreMap = true;
    e.nScenes = e.Scenes.Count();
    e.TerrainScene = 1;
    EXPECT_TRUE(TerrainPhaseStep());
    EXPECT_EQ(e.TerrainScene, e.nScenes + 1);
    EXPECT_TRUE(caja->AlwaysWalkable);
    EXPECT_EQ(e.TerrainUploadState, 2);
    EXPECT_EQ(e.BaseUploadState, 2);
    EXPECT_TRUE(CellIsWalkable(room->Terrain, 3, 3));
}

}  // namespace

// ---- Design-time tools ----

namespace {

TEST(UploadText, EscapesAsTheServerExpects) {
    EXPECT_EQ(EscapeUploadText("AddTerrainMap('CUARTO_UNO',[2,-1]);"),
              "AddTerrainMap%28%27CUARTO_UNO%27%2C%5B2%2C-1%5D%29%3B");
    EXPECT_EQ(EscapeUploadText("a@*_+-./z \r\n"), "a@*_+-./z%20%0D%0A");
    EXPECT_EQ(EscapeUploadText("ñ€"), "%F1%u20AC");
    EXPECT_TRUE(IsSafeUploadName("CUARTO_UNIVERSIDAD"));
    for (const char* unsafe : {"", "cuarto", "A'B", "A);B", "A B", "Ñ"}) EXPECT_FALSE(IsSafeUploadName(unsafe)) << unsafe;
}

class UploadTest : public SceneGridTest {};

TEST_F(UploadTest, ScenesAndItemsWithUnsafeNamesAreNotSent) {
    Engine& e = engine();
    objScene* bad = AddScene("cuarto raro", fixtures::MakeClip("mcRaro"), "");
    ASSERT_TRUE(bad);
    e.curScene = room;
    e.nScenes = e.Scenes.Count();
    objItem* a = Prop("mcA", "A", 200, 400, 60, 40);
    BlockItemBase(room, a, true);
    a->ID = "A'B";  // would break the generated line
    e.TerrainUploadState = 1;
    UploadTerrainMap(bad->Index);
    EXPECT_TRUE(Logged("No se sube el terreno de la escena cuarto raro"));
    e.BaseUploadState = 1;
    UploadItemBaseCache(room->Index);
    EXPECT_TRUE(Logged("No se sube el cache de la base del item A'B"));
    EXPECT_TRUE(Logged("Terminoooooo de grabar los terrenos de cache!!!!"));
    EXPECT_EQ(e.BaseUploadState, 2);
}

TEST_F(UploadTest, OnlyALoopbackServerIsAsked) {
    Engine& e = engine();
    rt::services().http = std::make_shared<rt::HttpClient>();
    doc.root->props().set("WalkGridServer", "http://example.com/");
    e.nScenes = e.Scenes.Count();
    e.TerrainUploadState = 1;
    UploadTerrainMap(room->Index);
    EXPECT_TRUE(Logged("A SecurityError has occurred."));
    EXPECT_EQ(e.TerrainUploadState, 2);  // the failure handler ends the toggle lists
    EXPECT_EQ(e.BaseUploadState, 1);
}

TEST_F(UploadTest, TheMapButtonDrawsTheGridAndTakesItAway) {
    rt::Event click;
    OnShowMapClick(click);
    rt::DisplayObject* range = room->Movie->getChildByName("mcWalkRange");
    EXPECT_TRUE(engine().MapShown);
    EXPECT_DOUBLE_EQ(range->alpha(), 0.7);
    auto overlay = room->Movie->props().get("WalkGridOverlay").asDisplay();
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->graphicsIfAny()->isEmpty());
    EXPECT_EQ(room->Movie->getChildIndex(overlay.get()), room->Movie->numChildren() - 1);
    OnShowMapClick(click);
    EXPECT_FALSE(engine().MapShown);
    EXPECT_DOUBLE_EQ(range->alpha(), 0);
    EXPECT_FALSE(room->Movie->props().has("WalkGridOverlay"));
    EXPECT_EQ(overlay->parent(), nullptr);
}

}  // namespace
