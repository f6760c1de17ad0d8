/*
 * Checks how scenes, items and character records are registered in the shared engine and found
 * again by name. A test usually adds a room clip to the fixture's document, registers it as a
 * scene, adds items to that current scene, then builds the item index and queries it. The order
 * matters: an ordinary ID is found only if its item was registered before BuildItemIndex ran.
 * Refused registrations come back as null, and several are confirmed by the text left in the
 * engine log.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/EngineFixture.h"

namespace {

using fixtures::AddClip;

class LookupsTest : public fixtures::EngineTest {
protected:
    // AddScene takes a shared pointer while AddRoom returns a raw one, so self() supplies shared
    // ownership of the same clip. The result is null when the scene is refused.
    objScene* Room(const std::string& name, const std::vector<std::string>& props = {}) {
        rt::Clip* clip = doc.AddRoom(name, props);
        return AddScene(name, std::static_pointer_cast<rt::Clip>(clip->self()), "");
    }
    static bool LogHas(const std::string& text) { return logState().LogText.find(text) != std::string::npos; }
};

TEST_F(LookupsTest, SceneNames) {
    EXPECT_EQ(CamelCaseName("CUARTO_TAXI"), "CuartoTaxi");
    EXPECT_EQ(SceneMovieName("CUARTO_TAXI"), "mcCuartoTaxi");
    EXPECT_EQ(CamelCaseName("INTRO"), "Intro");
}

TEST_F(LookupsTest, TheFirstSceneAlsoCreatesTheAnyItem) {
    objScene* uno = Room("CUARTO_UNO");
    ASSERT_NE(uno, nullptr);
    Engine& e = engine();
    EXPECT_TRUE(e.AnyItemAdded);
    // Slots count from 1, so ANY takes Items[1] and the first item a test adds itself lands in
    // slot 2.
    ASSERT_EQ(e.nItems, 1);
    EXPECT_EQ(e.Items[1]->ID, "ANY");
    EXPECT_EQ(e.Items[1]->Tipo, "A");
    EXPECT_EQ(e.Items[1]->Scene, uno);
    Room("CUARTO_DOS");
    EXPECT_EQ(e.nItems, 1);
    EXPECT_EQ(e.nScenes, 2);
    EXPECT_EQ(e.Scenes.Count(), e.nScenes);
    EXPECT_EQ(e.Scenes[2]->Index, 2);
    EXPECT_EQ(FindScene("CURRENT_SCENE"), e.curScene);
    EXPECT_EQ(FindScene("CUARTO_UNO"), uno);
    // Scene names are matched with their exact case.
    EXPECT_EQ(FindScene("cuarto_uno"), nullptr);
}

TEST_F(LookupsTest, SceneRefusals) {
    objScene* uno = Room("CUARTO_UNO");
    EXPECT_EQ(Room("CUARTO_UNO"), nullptr);  // already registered
    EXPECT_EQ(engine().curScene, uno);
    EXPECT_TRUE(LogHas("La escena: CUARTO_UNO ya existe"));
    // With no clip given, the log names the one derived from the scene's name: CUARTO_TRES gives
    // mcCuartoTres.
    EXPECT_EQ(AddScene("CUARTO_TRES", nullptr, ""), nullptr);
    EXPECT_TRUE(LogHas("ERROR!!!: no se encontro el movie :mcCuartoTres para  LA ESCENA :CUARTO_TRES"));
    auto twoFrames = fixtures::MakeClip("mcCuartoCuatro", 2);
    EXPECT_EQ(AddScene("CUARTO_CUATRO", twoFrames, ""), nullptr);
    EXPECT_TRUE(LogHas("ERROR!!!: La escena: mcCuartoCuatro tiene mas de un frame!!!!!"));
    // Only the first registration counts; a refused scene must not use up a number.
    EXPECT_EQ(engine().nScenes, 1);
}

TEST_F(LookupsTest, ItemsAreStoredUpperCaseAndFoundThroughTheIndex) {
    objScene* uno = Room("CUARTO_UNO", {"mcCaja"});
    objItem* mouse = AddItem(rt::Value(), "Mouse", "M");
    objItem* inventory = AddItem(rt::Value(), "inv", "I");
    objItem* start = AddItem(rt::Value(), "SCENE_START", "S");
    objItem* box = AddItem(rt::Value("mcCaja"), "caja", "W", rt::Value("una caja"));
    // The conversion to capitals has to reach beyond ASCII, since ñ must become Ñ for the lookup
    // below.
    objItem* nino = AddItem(rt::Value(), "niño", "W");
    EXPECT_EQ(mouse->ID, "MOUSE");
    EXPECT_EQ(nino->ID, "NIÑO");
    EXPECT_EQ(uno->MouseItem, mouse);
    EXPECT_EQ(uno->InventoryItem, inventory);
    EXPECT_EQ(box->Messages[1], rt::Value("una caja"));
    EXPECT_EQ(box->mc.get(), doc.Child("mcCuartoUno")->getChildByName("mcCaja"));
    // The link runs both ways: the item holds its clip, and the clip's LinkedItem property leads
    // back to the item.
    EXPECT_EQ(box->mc->props().get("LinkedItem").asObject<objItem>(), box);

    EXPECT_EQ(FindItem("MOUSE"), nullptr);  // no index yet
    BuildItemIndex();
    EXPECT_EQ(FindItem("MOUSE"), mouse);
    // Registration turns IDs into capitals but FindItem does not, so callers must pass capitals.
    EXPECT_EQ(FindItem("Mouse"), nullptr);
    // The item exists, yet the index leaves it out.
    EXPECT_EQ(FindItem("SCENE_START"), nullptr);
    EXPECT_EQ(FindItemIndex("CAJA"), box->Index);
    EXPECT_EQ(FindItem("NIÑO"), nino);
    EXPECT_EQ(FindItemIndex("NADA"), -1);
    SetDynamicVar("OBJ", "CAJA");
    // A name in angle brackets is replaced by the value of that dynamic variable first: <OBJ>
    // becomes CAJA.
    EXPECT_EQ(FindItem("<OBJ>"), box);
    EXPECT_EQ(FindItem("FLOW_ITEM"), nullptr);  // without a task it is only an ID
    (void)start;

    objItem* late = AddItem(rt::Value(), "TARDE", "D");
    EXPECT_EQ(engine().Items[late->Index], late);
    EXPECT_EQ(FindItem("TARDE"), nullptr);  // registered after the index was built
}

TEST_F(LookupsTest, TheEarliestItemOfAnIdWins) {
    Room("CUARTO_UNO", {"mcCaja"});
    objItem* first = AddItem(rt::Value("mcCaja"), "CAJA", "W");
    // The second CAJA needs a room with its own mcCaja, because a clip that already has an item is
    // refused.
    Room("CUARTO_DOS", {"mcCaja"});
    objItem* second = AddItem(rt::Value("mcCaja"), "CAJA", "W");
    ASSERT_NE(second, nullptr);
    BuildItemIndex();
    EXPECT_EQ(FindItem("CAJA"), first);
}

TEST_F(LookupsTest, TheIndexHasNoFourDigitLimit) {
    Room("CUARTO_UNO");
    // ANY holds slot 1, so D0 gets slot 2 and Di gets i + 2; D10004 therefore ends at 10006.
    for (int i = 0; i < 10005; ++i) AddItem(rt::Value(), "D" + std::to_string(i), "D");
    BuildItemIndex();
    objItem* last = FindItem("D10004");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Index, 10006);
    EXPECT_EQ(engine().nItems, engine().Items.Count());
}

TEST_F(LookupsTest, ItemRefusalsAndMissingClips) {
    Room("CUARTO_UNO", {"mcCaja"});
    ASSERT_NE(AddItem(rt::Value("mcCaja"), "CAJA", "W"), nullptr);
    EXPECT_EQ(AddItem(rt::Value("mcCaja"), "OTRA", "W"), nullptr);  // the same clip
    EXPECT_NE(AddItem(rt::Value(), "CAJA", "D"), nullptr);          // clipless items are never refused
    int before = engine().nItems;
    objItem* ghost = AddItem(rt::Value("mcNada"), "FANTASMA", "W");
    // A missing clip is logged as fatal but is no refusal: the item is registered and counted,
    // with a null mc that its users must expect.
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->mc, nullptr);
    EXPECT_EQ(engine().nItems, before + 1);
    EXPECT_TRUE(LogHas("FATAL ERROR: NO EXISTE EL MOVIE:mcNada en la escena = mcCuartoUno"));
}

TEST_F(LookupsTest, AliasesOfFindItem) {
    objScene* uno = Room("CUARTO_UNO", {"mcCaja"});
    objItem* box = AddItem(rt::Value("mcCaja"), "CAJA", "W");
    objItem* holder = AddItem(rt::Value(), "DELAY_CUARTO_UNO", "D");
    BuildItemIndex();
    uno->CurCharacterItem = box;
    EXPECT_EQ(FindItem("CURRENT_CHARACTER"), box);
    EXPECT_EQ(FindItem("CURRENT_CHAR"), box);
    objFriend* flow = holder->AddFriend("PASO_1");
    objTask* task = flow->AddTask("T1", "DUMMY", rt::Value(""), rt::Value(""), "START");
    // The task leads to the item through its flow: T1 belongs to PASO_1, which was added to
    // DELAY_CUARTO_UNO.
    EXPECT_EQ(FindItem("FLOW_ITEM", rt::Value(), task), holder);
    Inventario::LastItemDragged = box;
    EXPECT_EQ(FindItem("DRAGGED_ITEM", rt::Value(), task), box);
    // This static is not part of the test's own objects, so it is cleared to keep the pointer from
    // reaching later tests.
    Inventario::LastItemDragged = nullptr;
}

TEST_F(LookupsTest, PartsFollowTheGraphicsFrameWhenTheyCan) {
    auto base = fixtures::MakeClip("mcGraph", 5);
    base->gotoAndStop(3);
    auto many = fixtures::MakeClip("mcBase", 4);
    auto few = fixtures::MakeClip("mcFront", 2);
    auto single = fixtures::MakeClip("mcDrag", 1);
    // The base stands on frame 3. A part with 4 frames can follow it there, while parts with 2
    // frames or 1 lack that frame and stay where they are. A null part is accepted.
    SyncPartFrame(many.get(), base.get());
    SyncPartFrame(few.get(), base.get());
    SyncPartFrame(single.get(), base.get());
    SyncPartFrame(nullptr, base.get());
    EXPECT_EQ(many->currentFrame(), 3);
    EXPECT_EQ(few->currentFrame(), 1);
    EXPECT_EQ(single->currentFrame(), 1);
}

TEST_F(LookupsTest, OneCharacterRecordPerClipName) {
    Room("CUARTO_UNO");
    AddClip(AddClip(doc.Child("mcCuartoUno"), "mcFenwo"), "mcBlock");
    objItem* inFirst = AddItem(rt::Value("mcFenwo"), "FENWO_UNO", "W");
    Room("CUARTO_DOS");
    AddClip(AddClip(doc.Child("mcCuartoDos"), "mcFenwo"), "mcBlock");
    objItem* inSecond = AddItem(rt::Value("mcFenwo"), "FENWO_DOS", "W");
    ASSERT_NE(inFirst->MovieCharacter, nullptr);
    // The two rooms hold separate mcFenwo clips, but the record is keyed by clip name, so both
    // items share one and the count stays at 1.
    EXPECT_EQ(inFirst->MovieCharacter, inSecond->MovieCharacter);
    EXPECT_EQ(engine().nMovieCharacters, 1);
    EXPECT_EQ(FindMovieCharacter("mcFenwo"), inFirst->MovieCharacter);
    EXPECT_EQ(FindMovieCharacter("mcNadie"), nullptr);
    EXPECT_EQ(FindMouseWalkingCharacter(), nullptr);
}

}  // namespace
