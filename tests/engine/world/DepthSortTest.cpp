#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/world/DepthSort.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/SortRules.h"
#include "fixtures/MovementFixture.h"
#include "platform/Display.h"

namespace {

// A table (graphic 180..240 x 400..440, front line 435..440) added over the character, who stands in the
// room's current-character slot.
class DepthSortTest : public fixtures::MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        ana = Character("mcAna", "ANA", 500, 450);
        MakePlayer(ana);
        mesa = Table("mcMesa", "MESA", 180);
    }
    objItem* Table(const std::string& clip, const std::string& id, double x) {
        objItem* item = Prop(clip, id, x, 400, 60, 40);
        fixtures::AddBoxClip(item->mc.get(), "mcFront", 0, 35, 60, 5);
        item->CollectFrontBlocks();
        room->AddGraphItem(item);
        item->UpdateRectMovieRef();
        return item;
    }
    // Puts the character's feet at (x, y) and sorts.
    void StandAt(double x, double y) {
        ana->mc->setX(x);
        ana->mc->setY(y);
        CheckVisibility();
    }
    int Depth(const objItem* item) const { return room->Movie->getChildIndex(item->mc.get()); }
    bool CharacterOver(const objItem* item) const { return Depth(ana) > Depth(item); }

    objItem* ana = nullptr;
    objItem* mesa = nullptr;
};

TEST_F(DepthSortTest, ACharacterThatTouchesNothingLeavesTheDepths) {
    const int before = Depth(mesa);
    StandAt(500, 450);
    EXPECT_EQ(mesa->SortType, "NONE");
    EXPECT_EQ(Depth(mesa), before);
}

TEST_F(DepthSortTest, BehindTheTableUnlessItsFrontLineIsTouched) {
    StandAt(210, 430);  // block 200..220 x 390..430: the graphic, not the front line
    EXPECT_EQ(mesa->SortType, "BACK");
    EXPECT_FALSE(CharacterOver(mesa));
    StandAt(210, 445);  // the block reaches the front line
    EXPECT_EQ(mesa->SortType, "FRONT");
    EXPECT_TRUE(CharacterOver(mesa));
    StandAt(210, 430);
    EXPECT_FALSE(CharacterOver(mesa));
}

TEST_F(DepthSortTest, AlwaysForwardItemsStayOverTheCharacter) {
    mesa->AlwaysForward = true;
    StandAt(210, 445);
    EXPECT_EQ(mesa->SortType, "BACK");
    EXPECT_FALSE(CharacterOver(mesa));
}

TEST_F(DepthSortTest, SwitchedOffOrHiddenItemsAreNotMoved) {
    engine().VisibilityDisabled = true;
    StandAt(210, 445);
    EXPECT_FALSE(CharacterOver(mesa));
    engine().VisibilityDisabled = false;
    mesa->mc->setVisible(false);
    StandAt(210, 445);
    EXPECT_EQ(mesa->SortType, "NONE");
    EXPECT_FALSE(CharacterOver(mesa));
}

// Without a main rule the scene's sortables are stacked from the always-in-front ones through the others,
// lowest on the screen on top, to the always-behind ones; a hidden one is not placed.
TEST_F(DepthSortTest, SortablesStackByTheirFlagsAndThenByTheirFeet) {
    objItem* beto = Character("mcBeto", "BETO", 300, 480);
    objItem* caro = Character("mcCaro", "CARO", 320, 420);
    objItem* dani = Character("mcDani", "DANI", 340, 400);
    objItem* eva = Character("mcEva", "EVA", 360, 500);
    objItem* fede = Character("mcFede", "FEDE", 380, 470);
    dani->AlwaysForward = true;
    eva->AlwaysBackward = true;
    fede->mc->setVisible(false);
    room->CollectSortables();
    room->SortSortables();
    std::vector<std::string> order;
    for (objItem* item : room->Sortables) order.push_back(item->ID);
    EXPECT_EQ(order, (std::vector<std::string>{"DANI", "BETO", "FEDE", "ANA", "CARO", "EVA"}));
    EXPECT_EQ(room->nVisibleSortables, 5);
    EXPECT_GT(Depth(dani), Depth(beto));
    EXPECT_GT(Depth(beto), Depth(ana));
    EXPECT_GT(Depth(ana), Depth(caro));
    EXPECT_GT(Depth(caro), Depth(eva));
    EXPECT_LT(Depth(fede), Depth(eva)) << "not placed: the placed ones go over it";
}

TEST_F(DepthSortTest, ARuleKeepsItsItemsInOrder) {
    objItem* silla = Table("mcSilla", "SILLA", 600);
    objItem* lampara = Table("mcLampara", "LAMPARA", 700);
    objSortRule* rule = room->AddSortRule("FILA");
    rule->Strict = false;
    for (const char* id : {"MESA", "SILLA", "LAMPARA"}) rule->AddItem(id);  // front-most first: now the wrong way
    rule->AddItem("NO_EXISTE");
    EXPECT_TRUE(Logged("SORTRULE WARNING!!!: EL ITEM: NO_EXISTE NO PERTENECE A LA ESCENA:CUARTO_PRUEBA"));
    EXPECT_EQ(rule->nItems, 3);
    EXPECT_EQ(rule->nSlots, 4);
    EXPECT_TRUE(mesa->HaveRule);
    rule->ProcessFrame();
    EXPECT_GT(Depth(mesa), Depth(silla));
    EXPECT_GT(Depth(silla), Depth(lampara));
}

TEST_F(DepthSortTest, SlotsPutACharacterBetweenTheItemsItStandsBetween) {
    // Item 1 in front (its front line at 455..460), item 2 behind it (front line at 415..420).
    objItem* near = Prop("mcCerca", "CERCA", 180, 400, 60, 60);
    fixtures::AddBoxClip(near->mc.get(), "mcFront", 0, 55, 60, 5);
    objItem* far = Prop("mcLejos", "LEJOS", 180, 380, 60, 40);
    fixtures::AddBoxClip(far->mc.get(), "mcFront", 0, 35, 60, 5);
    for (objItem* item : {near, far}) {
        item->CollectFrontBlocks();
        item->UpdateRectMovieRef();
    }
    objSortRule* rule = room->AddSortRule("PASILLO");
    rule->AddItem("CERCA");
    rule->AddItem("LEJOS");
    room->CollectSortables();
    room->MultiCharacter = true;
    room->UseSceneSort = false;
    ana->mc->setX(210);
    ana->mc->setY(450);  // block 200..220 x 410..450: behind item 1, in front of item 2
    room->Movie->setChildIndex(ana->mc.get(), room->Movie->numChildren() - 1);
    CheckVisibility();
    EXPECT_EQ(rule->Slots[1]->nChars, 1);
    EXPECT_GT(Depth(near), Depth(ana));
    EXPECT_GT(Depth(ana), Depth(far));
}

// The always-behind items of every rule go under all slots and items, the always-in-front ones over them,
// whichever rule lists them: a later rule's always-behind item does not rise over an earlier rule's
// always-in-front one.
TEST_F(DepthSortTest, AlwaysBehindAndAlwaysInFrontItemsStackOverEveryRule) {
    objItem* cartel = Table("mcCartel", "CARTEL", 300);  // rule 1, always in front
    objItem* silla = Table("mcSilla", "SILLA", 400);     // rule 1
    objItem* banco = Table("mcBanco", "BANCO", 500);     // rule 2
    objItem* muro = Table("mcMuro", "MURO", 600);        // rule 2, always behind
    cartel->AlwaysForward = true;
    muro->AlwaysBackward = true;
    objSortRule* first = room->AddSortRule("FRENTE");
    first->AddItem("CARTEL");
    first->AddItem("SILLA");
    objSortRule* second = room->AddSortRule("FONDO");
    second->AddItem("BANCO");
    second->AddItem("MURO");
    room->CollectSortables();
    room->MultiCharacter = true;
    room->UseSceneSort = false;
    StandAt(500, 450);  // touching nothing
    for (const objItem* item : {silla, banco, ana}) {
        EXPECT_GT(Depth(cartel), Depth(item)) << item->ID;
        EXPECT_LT(Depth(muro), Depth(item)) << item->ID;
    }
}

// A bench of a sort rule (graphic 600..720 x 380..460) whose front line slopes: its left part 620..660 at
// the top 400, its right part 660..700 at the top 430. The character's block is 20 wide and 40 high above
// its feet: over the line its top lies between the two ends, beside the line its feet do.
TEST_F(DepthSortTest, ASlopingFrontLineComparesWithTheEndTheCharacterStandsBeside) {
    objItem* banco = Prop("mcBanco", "BANCO", 600, 380, 120, 80);
    rt::Clip* front = fixtures::AddClip(banco->mc.get(), "mcFront");
    fixtures::AddBoxClip(front, "mcFront1", 20, 20, 40, 5);
    fixtures::AddBoxClip(front, "mcFront2", 60, 50, 40, 5);
    banco->CollectFrontBlocks();
    room->AddGraphItem(banco);
    banco->UpdateRectMovieRef();
    room->AddSortRule("BANCOS")->AddItem("BANCO");
    struct Case {
        const char* where;
        double x, y;  // the character's feet
        const char* sortType;
    } cases[] = {
        {"over the line, touching neither part", 645, 455, "BACK"},
        {"over the line, touching its low part", 670, 450, "FRONT"},
        {"left of the line, feet below its left end", 605, 420, "FRONT"},
        {"right of the line, feet above its right end", 712, 420, "BACK"},
        {"below both ends", 645, 475, "FRONT"},
    };
    for (const Case& c : cases) {
        StandAt(c.x, c.y);
        EXPECT_EQ(banco->SortType, c.sortType) << c.where;
        EXPECT_EQ(CharacterOver(banco), std::string(c.sortType) == "FRONT") << c.where;
    }
}

}  // namespace
