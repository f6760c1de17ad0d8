/*
 * Checks the scale a character gets from its height between two horizontal lines, first as plain
 * arithmetic in ProximityFactor and then applied to clips by ScaleByProximity. The side of the
 * front line on which the character started decides which line stands for native size. An empty
 * factor means the clip keeps the scale it has, and forcing replaces it with the value at the
 * nearer end.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/world/Item.h"
#include "engine/world/ProximityScale.h"
#include "engine/world/Scene.h"
#include "fixtures/MovementFixture.h"
#include "platform/Display.h"

namespace {

// Front line at y 400, back line at y 200, 15 per cent.
struct Case {
    const char* name;
    double y, startY;
    bool force;
    std::optional<double> k;
};

// Starting in front, the scale is 1 at the front line and shrinks toward the back: y 300 is
// halfway from 400 to 200, so 1 - 0.15 * 0.5 = 0.925. Starting behind, it is 1 at the back line
// and grows to 1.15 at the front.
TEST(ProximityFactor, Table) {
    const Case cases[] = {
        {"started in front, on the front line", 400, 450, false, 1.0},
        {"started in front, in front of the line", 500, 450, false, 1.0},
        {"started in front, halfway", 300, 450, false, 0.925},
        {"started in front, on the back line", 200, 450, false, 0.85},
        {"started in front, behind the back line", 100, 450, false, std::nullopt},
        {"started in front, behind the back line, forced", 100, 450, true, 0.85},
        {"started behind, on the back line", 200, 300, false, 1.0},
        {"started behind, on the front line", 400, 300, false, 1.15},
        {"started on the front line counts as behind", 400, 400, false, 1.15},
        {"started behind, in front of the front line", 450, 300, false, std::nullopt},
        {"started behind, in front of the front line, forced", 450, 300, true, 1.15},
    };
    for (const auto& c : cases) {
        const auto k = ProximityFactor(c.y, c.startY, 400, 200, 15, c.force);
        // Presence is compared first, and a mismatch ends the test, so the dereference of c.k
        // below cannot meet an empty optional.
        ASSERT_EQ(k.has_value(), c.k.has_value()) << c.name;
        if (k) {
            EXPECT_NEAR(*k, *c.k, 1e-12) << c.name;
        }
    }
}

TEST(ProximityFactor, ZeroPercentKeepsNativeScale) {
    EXPECT_DOUBLE_EQ(*ProximityFactor(300, 450, 400, 200, 0, false), 1.0);
    EXPECT_DOUBLE_EQ(*ProximityFactor(300, 100, 400, 200, 0, false), 1.0);
}

TEST(ProximityFactor, LinesTheWrongWayRoundNeverDivide) {
    // Front line above the back line: native on one side, left alone (or the forced end) on the other.
    EXPECT_DOUBLE_EQ(*ProximityFactor(150, 450, 100, 200, 15, false), 1.0);
    EXPECT_FALSE(ProximityFactor(50, 450, 100, 200, 15, false));
    EXPECT_DOUBLE_EQ(*ProximityFactor(150, 50, 200, 200, 15, true), 1.0);
    EXPECT_FALSE(ProximityFactor(250, 50, 200, 200, 15, false));
}

}  // namespace

// ---- On clips ----

namespace {

class ScaleByProximityTest : public fixtures::MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        room->HasProximityLines = true;
        room->ProximityLineFront = fixtures::MakeClip("mcProximityLineFront");
        room->ProximityLineFront->setY(500);
        room->ProximityLineBottom = fixtures::MakeClip("mcProximityLineBottom");
        room->ProximityLineBottom->setY(300);
        ana = Character("mcAna", "ANA", 200, 300);  // starts on the back line
        // ScaleByProximity without arguments works on the player, so ana has to be made the player
        // for the first test.
        MakePlayer(ana);
    }
    objItem* ana = nullptr;
};

// Y 400 is halfway between the lines at 300 and 500, which gives 1 + 0.15 * 0.5 = 1.075. The
// factor sets the size of scaleX while its negative sign survives, so a mirrored character does
// not turn round.
TEST_F(ScaleByProximityTest, GrowsTowardTheFrontAndKeepsTheMirror) {
    ana->mc->setScaleX(-1);
    ana->mc->setY(400);
    ScaleByProximity();
    EXPECT_DOUBLE_EQ(ana->mc->scaleY(), 1.075);
    EXPECT_DOUBLE_EQ(ana->mc->scaleX(), -1.075);
    ana->mc->setY(550);  // past the front line: left as it is unless forced
    ScaleByProximity(ana->mc.get());
    EXPECT_DOUBLE_EQ(ana->mc->scaleY(), 1.075);
    ScaleByProximity(ana->mc.get(), true);
    EXPECT_DOUBLE_EQ(ana->mc->scaleY(), 1.15);
    EXPECT_LT(ana->mc->scaleX(), 0);
}

TEST_F(ScaleByProximityTest, NothingWithoutTheSwitchOrTheFrontLine) {
    ana->mc->setY(400);
    engine().CheckProximity = false;
    // Forced at a height that would otherwise give 1.075, so a scale of 1 can only come from the
    // switch being off.
    ScaleByProximity(ana->mc.get(), true);
    EXPECT_DOUBLE_EQ(ana->mc->scaleY(), 1);
    engine().CheckProximity = true;
    room->ProximityLineFront.reset();
    ScaleByProximity(ana->mc.get(), true);
    EXPECT_DOUBLE_EQ(ana->mc->scaleY(), 1);
}

}  // namespace
