/*
 * Checks how a character is posed, stopped, moved between rooms and replaced as the player. One
 * item, ana, and her movie character record, who, are shared by the tests: the record holds the
 * settings that choose a pose, while the clip shows the result in its label, mirror and Facing
 * property. Failed requests are checked twice, by their log line and by the state they must leave
 * alone.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Lookups.h"
#include "engine/world/Characters.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/Walking.h"
#include "fixtures/MovementFixture.h"
#include "platform/Display.h"

namespace {

class CharacterTest : public fixtures::MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        ana = Character("mcAna", "ANA", 200, 450);
        who = ana->MovieCharacter;
    }
    objItem* ana = nullptr;
    objMovieCharacter* who = nullptr;
};

// One call of StandCharacter with the state before and after. With a single lateral drawing the
// mirror decides the facing: side LEFT at scale -1 faces RIGHT. With two drawings the label
// follows the facing, _I for left and _D for right, so side RIGHT at scale -1 gives
// Stand_Lateral_I. LATERAL keeps the scale, whereas FRONT and BACK reset it to 1. An unlisted word
// such as Sentado is used as the label itself.
struct PoseCase {
    const char* direction;
    bool single;
    const char* side;
    double scaleBefore;
    const char* label;
    double scaleAfter;
    const char* facing;  // "" when unchanged
};

TEST_F(CharacterTest, StandPoseTable) {
    const PoseCase cases[] = {
        {"LATERAL", true, "LEFT", 1, "Stand_Lateral", 1, "LEFT"},
        {"LATERAL", true, "LEFT", -1, "Stand_Lateral", -1, "RIGHT"},
        {"lateral", false, "LEFT", 1, "Stand_Lateral_I", 1, "LEFT"},
        {"LATERAL", false, "RIGHT", 1, "Stand_Lateral_D", 1, "RIGHT"},
        {"LATERAL", false, "LEFT", -1, "Stand_Lateral_D", -1, "RIGHT"},
        {"LATERAL", false, "RIGHT", -1, "Stand_Lateral_I", -1, "LEFT"},
        {"FRONT", true, "LEFT", -1, "Stand_Front", 1, "FRONT"},
        {"Back", true, "LEFT", -1, "Stand_Back", 1, "BACK"},
        {"LEFT", true, "RIGHT", 1, "Stand_Lateral", -1, "LEFT"},
        {"LEFT", false, "LEFT", -1, "Stand_Lateral_I", 1, "LEFT"},
        {"RIGHT", true, "LEFT", 1, "Stand_Lateral", -1, "RIGHT"},
        {"RIGHT", false, "RIGHT", -1, "Stand_Lateral_D", 1, "RIGHT"},
        {"Sentado", true, "LEFT", -1, "Sentado", -1, ""},
        {"", true, "LEFT", -1, "Stand_Lateral", -1, ""},
    };
    for (const auto& c : cases) {
        who->SingleLateral = c.single;
        who->LateralSide = c.side;
        ana->mc->setScaleX(c.scaleBefore);
        // A marker no pose writes, so that a pose which leaves Facing alone can be told from one
        // that sets it.
        ana->mc->props().set("Facing", "UNCHANGED");
        room->StandCharacter(c.direction, ana);
        EXPECT_EQ(ana->mc->currentLabel(), c.label) << c.direction << " " << c.side;
        EXPECT_EQ(ana->mc->scaleX(), c.scaleAfter) << c.direction << " " << c.side;
        EXPECT_EQ(ana->mc->props().get("Facing").asText(), *c.facing ? c.facing : "UNCHANGED") << c.direction;
    }
    EXPECT_EQ(who->LastWalkMode.asText(), "LATERAL");  // set by the "" pose
}

TEST_F(CharacterTest, PosesKeepTheMirrorWithoutFrontArtAndUseTheAlias) {
    // In the pose table FRONT turns a scale of -1 into 1; with LateralOnly set the same pose has
    // to leave the mirror as it is.
    who->LateralOnly = true;
    ana->mc->setScaleX(-1);
    room->StandCharacter("FRONT", ana);
    EXPECT_EQ(ana->mc->scaleX(), -1);
    // The alias is added to the label after an @, so Stand_Front becomes Stand_Front@B.
    who->WalkAlias = "B";
    room->StandCharacter("FRONT", ana);
    EXPECT_EQ(ana->mc->currentLabel(), "Stand_Front@B");
    room->StandCharacter("BACK", ana);  // "Stand_Back@B" is missing: frame 1 and a log line
    EXPECT_EQ(ana->mc->currentFrame(), 1);
    EXPECT_TRUE(Logged("FATAL ERROR STANDCHARACTER: No se encontró el label : Stand_Back@B"));
}

TEST_F(CharacterTest, AFrozenCharacterStandsOnlyWhenForced) {
    ana->Frozen = true;
    room->StandCharacter("BACK", ana);
    EXPECT_NE(ana->mc->currentLabel(), "Stand_Back");
    // The third argument forces the pose despite Frozen; the same call without it changed nothing.
    room->StandCharacter("BACK", ana, true);
    EXPECT_EQ(ana->mc->currentLabel(), "Stand_Back");
}

TEST_F(CharacterTest, StopWalkingPosesItsOwnItemInItsLastDirection) {
    who->swWalking = true;
    // A walk is recorded twice, as a flag on the character and as an entry in the engine's walking
    // list. Both are set by hand here because StopWalking has to undo both.
    AddWalkingCharacter(who);
    who->curWalkMode = "";
    who->StopWalking();
    EXPECT_FALSE(who->swWalking);
    EXPECT_EQ(engine().nWalkingMovieCharacters, 0);
    EXPECT_EQ(ana->mc->currentLabel(), "Stand_Front");  // no walk mode known: FRONT
    EXPECT_EQ(who->LastWalkMode.asText(), "FRONT");

    // A record whose item is gone and whose clip is in no scene is left as it is.
    objMovieCharacter lost("mcNadie", nullptr);
    lost.swWalking = true;
    lost.StopWalking();
    EXPECT_FALSE(lost.swWalking);
}

TEST_F(CharacterTest, PlacingWithoutAClipKeepsBothCounts) {
    // The new room's clip has no mcAna child, so the placement must fail as a whole: neither
    // room's count may move, and the character stays in its current scene.
    const int before = room->nVisibleChars;
    objScene* other = AddScene("CUARTO_OTRO", fixtures::MakeClip("mcCuartoOtro"), "");
    PlaceMovieCharacter("mcAna", other);
    EXPECT_TRUE(Logged("FATAL ERROR:  EL CARACTER : mcAna arranca en la escena : CUARTO_OTRO"));
    EXPECT_EQ(room->nVisibleChars, before);
    EXPECT_EQ(other->nVisibleChars, 0);
    EXPECT_EQ(who->CurrentScene, room);
}

TEST_F(CharacterTest, MovingToAnUnknownSceneChangesNothing) {
    // Hidden first, so that a refused move which still showed the clip would be noticed.
    ana->mc->setVisible(false);
    MoveCharacterToScene("mcAna", "CUARTO_NINGUNO", true, true);
    EXPECT_TRUE(Logged("La escena : CUARTO_NINGUNO no está registrada"));
    EXPECT_EQ(who->CurrentScene, room);
    EXPECT_FALSE(ana->mc->visible());
    MoveCharacterToScene("mcAna", "", false, true);  // the scene it is in: only shown
    EXPECT_TRUE(ana->mc->visible());
}

TEST_F(CharacterTest, ChangingTheCurrentCharacter) {
    objItem* beto = Character("mcBeto", "BETO", 300, 450);
    MakePlayer(ana);
    EXPECT_TRUE(ana->ActiveCharacter);
    // The player is recorded in the room and on the item, so a change has to update
    // CurCharacterItem as well as the ActiveCharacter flag of the old item.
    EXPECT_EQ(room->Personaje.get(), ana->mc.get());
    room->ChangeCharacter("BETO", false, true);
    EXPECT_EQ(room->CurCharacterItem, beto);
    EXPECT_FALSE(ana->ActiveCharacter);
    EXPECT_TRUE(ana->HasMouseEvents);  // the old character can be tapped again
    // An unknown name is logged and the current player stays, so the room is not left without one.
    room->ChangeCharacter("NADIE");
    EXPECT_TRUE(Logged("CHANGECHARACTER .... NO EXISTE EL ITEM : NADIE"));
    EXPECT_EQ(room->CurCharacterItem, beto);
}

}  // namespace
