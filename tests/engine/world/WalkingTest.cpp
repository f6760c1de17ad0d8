/*
 * Pins down walking at two levels. Two tables feed plain numbers to ClassifyStep and FacingTowards
 * and compare the answers, so they need no engine state. The WalkingTest cases go through the
 * engine instead: ProcessTerrainClick builds a character's path and starts the walk, then
 * WalkFrame advances the walkers by one frame. Because the assertions depend on how many frames
 * have run, adding or moving a WalkFrame call changes what they mean.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/world/Characters.h"
#include "engine/world/Item.h"
#include "engine/world/PathFinding.h"
#include "engine/world/Scene.h"
#include "engine/world/Walking.h"
#include "fixtures/MovementFixture.h"
#include "platform/Display.h"

namespace {

// One row of the table. The fields up to forced are the inputs, with v and h the counters before
// the step; the rest is the expected decision. Rows are filled by position, so a reordered field
// silently shifts the values.
struct StepCase {
    const char* name;
    rt::Point pos, next;
    std::optional<rt::Point> following;
    int v, h;
    const char* forced;
    StepKind kind;
    int dx, dy;
    rt::Point target;
    int vAfter, hAfter;
};

TEST(ClassifyStep, Table) {
    // In the corner cut, x moves halfway towards the following point, (10 + 17) / 2 = 13.5, while
    // deltaX stays 0. In these rows a horizontal part raises h by one (2 to 3 in "lateral") and a
    // step without one resets it (3 to 0 in "straight down"). The forced rows change only the kind
    // and the deltas: target and counters still follow the real move.
    const StepCase cases[] = {
        {"straight down", {10, 10}, {10, 15}, rt::Point{10, 20}, 0, 3, "", StepKind::Vertical, 0, 5, {10, 15}, 1, 0},
        {"corner cut where a descent turns diagonal", {10, 10}, {10, 15}, rt::Point{17, 20}, 0, 0, "",
         StepKind::Vertical, 0, 5, {13.5, 15}, 1, 0},
        {"no cut when the turn goes up", {10, 10}, {10, 15}, rt::Point{17, 10}, 0, 0, "", StepKind::Vertical, 0, 5,
         {10, 15}, 1, 0},
        {"no cut going up", {10, 10}, {10, 5}, rt::Point{17, 0}, 0, 0, "", StepKind::Vertical, 0, -5, {10, 5}, 1, 0},
        {"a sideways step after two vertical ones stays vertical", {10, 10}, {17, 15}, std::nullopt, 2, 0, "",
         StepKind::Vertical, 7, 5, {17, 15}, 1, 1},
        {"a step before a vertical one is vertical", {10, 10}, {17, 15}, rt::Point{17, 20}, 1, 0, "",
         StepKind::Vertical, 7, 5, {17, 15}, 1, 1},
        {"lateral", {10, 10}, {17, 10}, rt::Point{24, 10}, 1, 2, "", StepKind::Lateral, 7, 0, {17, 10}, 0, 3},
        {"last step with a horizontal part is lateral", {10, 10}, {17, 15}, std::nullopt, 1, 0, "",
         StepKind::Lateral, 7, 5, {17, 15}, 0, 1},
        {"halves round up", {10, 10}, {10.5, 10}, std::nullopt, 0, 0, "", StepKind::Lateral, 1, 0, {10.5, 10}, 0, 1},
        {"forced LEFT", {10, 10}, {10, 15}, std::nullopt, 0, 0, "LEFT", StepKind::Lateral, -1, 0, {10, 15}, 1, 0},
        {"forced RIGHT", {10, 10}, {3, 10}, std::nullopt, 0, 0, "RIGHT", StepKind::Lateral, 1, 0, {3, 10}, 0, 1},
        {"forced FRONT", {10, 10}, {17, 10}, std::nullopt, 0, 0, "FRONT", StepKind::Vertical, 0, 1, {17, 10}, 0, 1},
        {"forced BACK", {10, 10}, {17, 10}, std::nullopt, 0, 0, "BACK", StepKind::Vertical, 0, -1, {17, 10}, 0, 1},
    };
    for (const auto& c : cases) {
        const StepDecision d = ClassifyStep(c.pos, c.next, c.following, c.v, c.h, c.forced);
        EXPECT_EQ(d.kind, c.kind) << c.name;
        EXPECT_EQ(d.deltaX, c.dx) << c.name;
        EXPECT_EQ(d.deltaY, c.dy) << c.name;
        EXPECT_DOUBLE_EQ(d.target.x, c.target.x) << c.name;
        EXPECT_DOUBLE_EQ(d.target.y, c.target.y) << c.name;
        EXPECT_EQ(d.vCounter, c.vAfter) << c.name;
        EXPECT_EQ(d.hCounter, c.hAfter) << c.name;
    }
}

struct FacingCase {
    double px, py;
    const char* side;
};

TEST(FacingTowards, Table) {
    const rt::Rect target{100, 100, 50, 40};  // left 100, right 150, top 100, bottom 140 (centre y 120)
    // Off a corner, the larger distance to the rectangle's edges decides: (80, 95) is 20 left and
    // 5 above, so RIGHT, while (95, 80) is 5 left and 20 above, so FRONT. The answer is the way to
    // look from the point, which is why a point on the left gives RIGHT.
    const FacingCase cases[] = {
        {120, 110, "FRONT"},  // over it, above its centre
        {120, 130, "BACK"},   // over it, below its centre
        {90, 120, "RIGHT"},   {160, 120, "LEFT"},  {120, 90, "FRONT"}, {120, 150, "BACK"},
        {80, 95, "RIGHT"},    // left-above, farther sideways
        {95, 80, "FRONT"},    // left-above, farther up
        {90, 90, "FRONT"},    // equal distances choose the vertical answer
        {170, 95, "LEFT"},    {155, 80, "FRONT"}, {80, 145, "RIGHT"}, {95, 160, "BACK"}, {170, 145, "LEFT"},
        {155, 160, "BACK"},
    };
    for (const auto& c : cases) {
        double dx = 0, dy = 0;
        EXPECT_EQ(FacingTowards(c.px, c.py, target, dx, dy), c.side) << c.px << "," << c.py;
    }
}

class WalkingTest : public fixtures::MovementTest {};

TEST_F(WalkingTest, WalksThePathOnePointPerFrameAndStandsOneFrameLater) {
    objItem* item = Character("mcAna", "ANA", 103.5, 452.5);  // in cell (30, 14), whose centre is (100.5, 451.5)
    MakePlayer(item);
    objMovieCharacter* ana = item->MovieCharacter;
    ProcessTerrainClick(131.5, 452.5, ana);
    ASSERT_TRUE(ana->swWalking);
    ASSERT_TRUE(ana->Path);
    // Read before the first frame, because it sets how many frames the loop runs. The start cell
    // counts as a point, hence 4 + 1 = 5.
    const int points = static_cast<int>(ana->Path->size());
    EXPECT_EQ(points, 5);  // four cells to the right
    EXPECT_EQ(engine().nWalkingMovieCharacters, 1);
    // Runs four frames for five points. After the fourth the character is already on its
    // destination but still counts as walking.
    for (int frame = 1; frame < points; ++frame) {
        WalkFrame();
        EXPECT_TRUE(ana->swWalking) << frame;
    }
    EXPECT_EQ(item->mc->x(), 131.5);  // the exact destination, not the cell centre
    EXPECT_EQ(item->mc->y(), 452.5);
    EXPECT_EQ(ana->curWalkMode, "Lateral");
    EXPECT_LT(item->mc->scaleX(), 0);  // moving right with art that faces left
    // The fifth frame moves nothing further; it ends the walk, releases the walker's slot and puts
    // up the standing pose.
    WalkFrame();
    EXPECT_FALSE(ana->swWalking);
    EXPECT_EQ(ana->curWalking, -1);
    EXPECT_EQ(engine().nWalkingMovieCharacters, 0);
    EXPECT_EQ(item->mc->currentLabel(), "Stand_Lateral");
    EXPECT_EQ(item->mc->props().get("Facing").asText(), "RIGHT");
}

TEST_F(WalkingTest, ASecondWalkerStillStepsWhenTheFirstArrives) {
    objItem* a = Character("mcAna", "ANA", 101.5, 451.5);
    objItem* b = Character("mcBeto", "BETO", 101.5, 501.5);
    // This walk starts first and ends within the single frame below, so ending it must not make
    // that same frame pass over the other walker.
    ProcessTerrainClick(101.5, 451.5, a->MovieCharacter);  // already there: a path of one point
    ProcessTerrainClick(129.5, 501.5, b->MovieCharacter);
    const double before = b->mc->x();
    WalkFrame();
    EXPECT_FALSE(a->MovieCharacter->swWalking);
    EXPECT_GT(b->mc->x(), before);
}

TEST_F(WalkingTest, AWalkingCharacterIgnoresANewDestination) {
    objItem* a = Character("mcAna", "ANA", 101.5, 451.5);
    ProcessTerrainClick(201.5, 451.5, a->MovieCharacter);
    const auto path = a->MovieCharacter->Path;
    // No frame has run since the first click, so the character is still walking; the click must
    // leave both the path length and the stored 201.5 alone.
    ProcessTerrainClick(301.5, 501.5, a->MovieCharacter);
    EXPECT_EQ(a->MovieCharacter->Path->size(), path->size());
    EXPECT_EQ(a->MovieCharacter->MouseX, 201.5);
}

}  // namespace
