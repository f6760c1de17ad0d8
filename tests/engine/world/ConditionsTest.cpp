#include "engine/world/Conditions.h"

#include "WorldFixture.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Inventario.h"
#include "engine/world/Characters.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"

namespace {

class ConditionsTest : public fixtures::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        room = Room("CUARTO_TAXI");
    }
    objScene* room = nullptr;
};

// The plain reader and the costume reader over the same texts.
TEST_F(ConditionsTest, TheTwoReadersSideBySide) {
    struct Case {
        const char* text;
        const char* actions;  // ";" list stored before the check
        bool plain;
        bool costume;
    } cases[] = {
        {"HAVE@KEY;DONTHAVE@DOOR", "KEY", true, true},
        {"HAVE@KEY;DONTHAVE@DOOR", "KEY;DOOR", false, false},
        {"key", "KEY", true, true},
        {"key", "key", false, false},       // an action stored in lower case never satisfies
        {"have@KEY", "", true, true},       // a key outside the table holds
        {"KEY;", "KEY", false, false},      // the trailing empty part never holds
        {"", "", true, false},              // the costume reader reads "" as HAVE of nothing
        {"HAVE@A@B", "A@B", true, false},   // the plain reader tests A@B, the costume reader A
        {"HAVE@A@B", "A", false, true},
        {"ORIENTATION@POSITIVE", "", true, false},  // without a clip the costume reader fails
    };
    for (const Case& c : cases) {
        ResetEngine();
        engine().Actions.clear();
        std::string list = c.actions;
        if (!list.empty()) AddActions(list);
        EXPECT_EQ(CheckConditions(c.text), c.plain) << c.text << " with " << c.actions;
        EXPECT_EQ(objDisfraz("mcParte", c.text).CheckConditions(nullptr), c.costume) << c.text << " with " << c.actions;
    }
}

TEST_F(ConditionsTest, OrientationReadsTheClipsMirror) {
    auto clip = rt::makeClip(1);
    objDisfraz positive("mcParte", "ORIENTATION@POSITIVE");
    objDisfraz negative("mcParte", "ORIENTATION@negative");
    struct Case {
        double scaleX;
        bool positive, negative;
    } cases[] = {{1, true, false}, {0, true, true}, {-1, false, true}};
    for (const Case& c : cases) {
        clip->setScaleX(c.scaleX);
        EXPECT_EQ(positive.CheckConditions(clip.get()), c.positive) << c.scaleX;
        EXPECT_EQ(negative.CheckConditions(clip.get()), c.negative) << c.scaleX;
    }
}

TEST_F(ConditionsTest, ItemPartsFollowTheActions) {
    auto clip = Child(room->Movie.get(), "mcTaxista");
    Child(clip.get(), "mcGraph");
    auto hat = Child(clip.get(), "mcGorra");
    objItem* item = AddItem(clip, "TAXISTA", "W");
    item->AddDisfraz("mcGorra", "HAVE@GORRA");
    item->AddDisfraz("mcGorra", "HAVE@GORRA");  // a second part: the owner is listed once
    EXPECT_EQ(engine().nDisfrazItems, 1);
    EXPECT_EQ(room->nDisfrazItems, 1);

    item->ApplyDisfraces();
    EXPECT_FALSE(hat->visible());
    AddAction("GORRA");  // re-evaluates the current scene's costumes
    EXPECT_TRUE(hat->visible());

    // A hidden item outside the inventory keeps its parts as they were.
    clip->setVisible(false);
    RemoveAction("GORRA");
    EXPECT_TRUE(hat->visible());

    // In the inventory the parts of the box's two copies follow instead.
    auto dragCopy = rt::makeClip(1);
    auto dragHat = Child(dragCopy.get(), "mcGorra");
    auto showCopy = rt::makeClip(1);
    auto showHat = Child(showCopy.get(), "mcGorra");
    Inventario::DragCopies = {nullptr, dragCopy};
    Inventario::ShowCopies = {nullptr, showCopy};
    item->InInventory = true;
    item->BoxIndex = 1;
    item->ApplyDisfraces();
    EXPECT_FALSE(dragHat->visible());
    EXPECT_FALSE(showHat->visible());
    EXPECT_TRUE(hat->visible());
    Inventario::DragCopies.clear();
    Inventario::ShowCopies.clear();
}

TEST_F(ConditionsTest, CharacterPartsFollowActionsAndOrientation) {
    auto clip = Child(room->Movie.get(), "mcFenwo");
    Child(clip.get(), "mcBlock");
    auto face = Child(clip.get(), "mcCara");
    auto arm = Child(face.get(), "mcBrazo");
    objItem* item = AddItem(clip, "FENWO", "W");
    ASSERT_NE(item->MovieCharacter, nullptr);
    objMovieCharacter* who = item->MovieCharacter;
    who->CurMovie = clip;
    who->AddDisfraz("mcCara.mcBrazo", "ORIENTATION@POSITIVE;HAVE@BRAZO");
    EXPECT_EQ(who->Disfraces[1]->MoviePath, "mcCara/mcBrazo");
    EXPECT_EQ(engine().nDisfrazChars, 1);

    AddAction("BRAZO");
    RefreshDisfraces("TEST", true);
    EXPECT_TRUE(arm->visible());
    clip->setScaleX(-1);
    RefreshDisfraces("TEST", false, who);
    EXPECT_FALSE(arm->visible());

    // The unforced per-frame pass leaves idle clips alone.
    clip->setScaleX(1);
    RefreshDisfraces("AFTER_PERFORM", false);
    EXPECT_FALSE(arm->visible());
    clip->props().set("IsPlaying", true);
    RefreshDisfraces("AFTER_PERFORM", false);
    EXPECT_TRUE(arm->visible());
}

}  // namespace
