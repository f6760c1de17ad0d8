// The content's tables as the engine holds them after loading: the real art of the interstitial room, the taxi
// room and the chicken-shop view on the small test document, loaded by the staged loader through the content
// hooks. The story itself is played by TaxiStoryTest through the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/shell/Behaviours.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/MainLoop.h"
#include "engine/presentation/Dialogs.h"
#include "engine/presentation/Languages.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/EngineFixture.h"
#include "game/RoomsFixture.h"
#include "game/content/DocumentOps.h"
#include "platform/Library.h"

namespace {

// Tests written on this fixture find the rooms named by Rooms() already loaded, and read the
// engine's tables without playing anything.
class ContentTest : public gametest::RoomsTest {
protected:
    std::vector<std::string> Rooms() const override {
        return {"mcCuartoLeyenda", "mcCuartoTaxi", "mcCuartoPolleria"};
    }

    // A flow of an item of the taxi room ("SCENE_START": the room's start flow, as every room has one).
    static objFriend* Flow(const std::string& item, const std::string& name) {
        // The start flow hangs on the scene and not on an item, so it needs its own branch. An
        // unknown item gives null, which lets a test fail with the flow's name.
        if (item == "SCENE_START") return FindScene("CUARTO_TAXI")->StartFlow;
        objItem* owner = FindItem(item);
        return owner ? owner->FindFriend(name) : nullptr;
    }
    // Walkability of a cell numbered row by row from 1, as the toggle lists count.
    static bool Walkable(const objScene& scene, int cell) {
        // Cells count from 1 but Terrain from 0, hence the - 1. With 53 columns, cell 53 is row 0,
        // column 52, and cell 54 is row 1, column 0. A cell outside the grid makes at() throw.
        const int row = (cell - 1) / scene.nCols, col = (cell - 1) % scene.nCols;
        return scene.Terrain.at(row).at(col) == 1;
    }
    // Counts over the stored rows themselves, so an empty grid also gives 0; a caller that expects
    // 0 must check the grid's size as well.
    static int WalkableCells(const objScene& scene) {
        int n = 0;
        for (const auto& row : scene.Terrain)
            for (uint8_t cell : row) n += cell == 1;
        return n;
    }

};

TEST_F(ContentTest, RoomsRegisterInOrderAndTheGameStartsInTheTaxiRoom) {
    Engine& e = engine();
    // The three rooms of the next story steps have no clip in this document: the engine refuses them.
    ASSERT_EQ(e.nScenes, 3);
    // Scenes are indexed from 1, so index 3 is valid with three scenes. The count is asserted
    // first because these lines index without a check.
    EXPECT_EQ(e.Scenes[1]->Name, "CUARTO_LEYENDA");
    EXPECT_EQ(e.Scenes[2]->Name, "CUARTO_TAXI");
    EXPECT_EQ(e.Scenes[3]->Name, "CUARTO_POLLERIA");
    EXPECT_EQ(e.Scenes[2]->AmbientalSound, "fondo_mistery");
    EXPECT_EQ(e.Scenes[1]->AmbientalSound, "");
    objItem* any = FindItem("ANY");
    ASSERT_TRUE(any);
    EXPECT_EQ(any->Scene, e.Scenes[1]);

    // An unset start scene becomes an empty text here and fails the comparison instead of
    // throwing.
    EXPECT_EQ(e.StartSceneName.value_or(""), "CUARTO_TAXI");
    objMovieCharacter* presenter = FindMovieCharacter("mcFenwo");
    ASSERT_TRUE(presenter);
    EXPECT_TRUE(presenter->StartCharacter);
    // The presenter's record names its start scene separately from the engine's StartSceneName,
    // and the two have to agree.
    EXPECT_EQ(presenter->StartScene, "CUARTO_TAXI");
    EXPECT_EQ(FindMovieCharacter("mcAbuelita"), nullptr);  // skipped: no room built her record
}

TEST_F(ContentTest, TheTaxiRoomHoldsItsEightFlowsOf130Tasks) {
    struct Row {
        const char* owner;
        const char* flow;
        int tasks;
    };
    // Six of the rows belong to DELAY_CUARTO_TAXI, which is the nFriends count checked further
    // down. A flow added to that item therefore needs a row here, a new total and a new count.
    const Row rows[] = {
        {"SCENE_START", "SCENE_START", 5},
        {"DELAY_CUARTO_TAXI", "DELAY_CUARTO_TAXI_BOLSO_FALDA", 31},
        {"DELAY_CUARTO_TAXI", "DELAY_CUARTO_TAXI_BOLSO_PISO", 22},
        {"DELAY_CUARTO_TAXI", "DELAY_TUQ_INTRO", 17},
        {"DELAY_CUARTO_TAXI", "DELAY_CUARTO_TAXI_ASEGURA", 17},
        {"DELAY_CUARTO_TAXI", "DELAY_CUARTO_TAXI_NADA", 20},
        {"DELAY_CUARTO_TAXI", "DELAY_CUARTO_TAXI_INTRO", 17},
        {"TERRENOCUARTOTAXI", "MOUSECUARTOTAXI", 1},
    };
    int total = 0;
    for (const Row& row : rows) {
        objFriend* flow = Flow(row.owner, row.flow);
        // Asserted, not expected, because the next line reads through the pointer.
        ASSERT_TRUE(flow) << row.flow;
        EXPECT_EQ(flow->nTasks, row.tasks) << row.flow;
        total += flow->nTasks;
    }
    EXPECT_EQ(total, 130);
    objItem* delays = FindItem("DELAY_CUARTO_TAXI");
    ASSERT_TRUE(delays);
    EXPECT_EQ(delays->nFriends, 6);

    // The question clips read four of them from the document.
    for (const auto& [field, name] : {std::pair{"FlujoTaxiNada", "DELAY_CUARTO_TAXI_NADA"},
                                      {"FlujoTaxiAsegura", "DELAY_CUARTO_TAXI_ASEGURA"},
                                      {"FlujoTaxiBolsoPiso", "DELAY_CUARTO_TAXI_BOLSO_PISO"},
                                      {"FlujoTaxiBolsoFalda", "DELAY_CUARTO_TAXI_BOLSO_FALDA"}}) {
        // The document setting holds the flow object itself, not its name. Comparing the name
        // afterwards catches two settings that were swapped.
        objFriend* kept = RootSetting(field).asObject<objFriend>();
        ASSERT_TRUE(kept) << field;
        EXPECT_EQ(kept->Name, name);
    }

    // The walk, menu and inventory blocks of the start flow; the presenter's pose tasks start by name only.
    objTask* block = Flow("SCENE_START", "SCENE_START")->FindTask("MOUSE_DISABLED");
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->WalkBlocked && block->MenuSceneBlocked && block->InventoryBlocked);
    objTask* pose = Flow("DELAY_CUARTO_TAXI", "DELAY_TUQ_INTRO")->FindTask("FENWO_CUARTO_TAXI_GSTOP_POSE1");
    ASSERT_TRUE(pose);
    // The dialogue line INTRO_2 names this task in its TaskAtStart, so a rename has to be made in
    // both places.
    EXPECT_EQ(pose->StartMode, "MANUAL");
    objTask* comment = Flow("DELAY_CUARTO_TAXI", "DELAY_CUARTO_TAXI_NADA")->FindTask("COMENTA_NOASEGURAR");
    ASSERT_TRUE(comment);
    ASSERT_EQ(comment->nMessages, 2);
    // Messages count from 1, Spanish first and English second. The second holds a placeholder,
    // which the English test below relies on.
    EXPECT_EQ(comment->Messages[2], "MSG_ENGLISH");
    // Checks only that a long text arrived, so the wording can be edited without touching the
    // test.
    EXPECT_GT(comment->Messages[1].size(), 100u);
}

TEST_F(ContentTest, ItemsKeepOrDropTheirPointerHandlingAsTheRoomsSay) {
    for (const char* id : {"FENWO_CUARTO_TAXI", "CHOROS_TAXI", "TAXI", "SEMAFORO", "SENORA", "LEYENDA"}) {
        objItem* item = FindItem(id);
        ASSERT_TRUE(item) << id;
        EXPECT_TRUE(item->MouseEventsRemoved) << id;
    }
    // The counterexample to the list above: this item keeps its pointer handling and has the
    // caption and the verb flow that go with it.
    objItem* moto = FindItem("MOTO_LADRONES2");
    ASSERT_TRUE(moto);
    EXPECT_FALSE(moto->MouseEventsRemoved);
    ASSERT_EQ(moto->nMessages, 2);
    EXPECT_EQ(moto->Messages[1].asText(), "Un moto");
    EXPECT_EQ(moto->Messages[2].asText(), "MSG_ENGLISH");
    objFriend* verbs = moto->FindFriend("MOUSECUARTOPOLLERIA");
    ASSERT_TRUE(verbs);
    EXPECT_EQ(verbs->nTasks, 4);

    // The taxi room's clip set-up: the questions hidden but clickable, the markers hidden.
    rt::Clip* room = FindScene("CUARTO_TAXI")->Movie.get();
    // Hidden and clickable at once is intended, so visibility, mouseEnabled and the
    // AlwaysClickable property are checked separately; losing one of them would not show in the
    // others.
    for (const char* name : {"mcPregunta", "mcPregunta2"}) {
        rt::DisplayObject* question = room->getChildByName(name);
        ASSERT_TRUE(question) << name;
        EXPECT_FALSE(question->visible());
        EXPECT_TRUE(question->mouseEnabled());
        EXPECT_TRUE(question->props().get("AlwaysClickable").asBool());
    }
    for (const char* name : {"mcTitulo", "mcChorosTaxi", "mcGuiaTaxiPara", "mcGuiaChoro2Sale", "mcChoro1InicioCorre"})
        EXPECT_FALSE(room->getChildByName(name)->visible()) << name;
}

TEST_F(ContentTest, TheIntroductionIsSixLinesOfThePresenter) {
    objBlockAdmin* admin = BlockAdmin();
    ASSERT_TRUE(admin);
    // Indexed from 0 while the lines count from 1: INTRO_2 reads entry 1, the POSE1 task. An empty
    // text means that the line starts no task.
    const char* const taskAtStart[] = {"", "FENWO_CUARTO_TAXI_GSTOP_POSE1", "ORIENTA_FRONT",
                                       "FENWO_CUARTO_TAXI_GSTOP_POSE2", "FENWO_CUARTO_TAXI_GSTOP_DOBLA_BRAZOS", ""};
    for (int n = 1; n <= 6; ++n) {
        const std::string name = "INTRO_" + std::to_string(n);
        objBlock* block = admin->Blocks[admin->FindBlockIndex(name)].get();
        ASSERT_TRUE(block) << name;
        EXPECT_EQ(block->Speaker, "CURRENT_CHAR");
        EXPECT_EQ(block->BlockType, "B");
        EXPECT_EQ(block->TaskAtStart, taskAtStart[n - 1]) << name;
        // Just the sixth line ends the dialogue, and it is also the one without a successor.
        EXPECT_EQ(block->FinishDialog, n == 6) << name;
        // NextBlock may hold something other than text, which is read as empty here. INTRO_1 must
        // lead to INTRO_2 and so on up to INTRO_6, whose successor must come out empty.
        EXPECT_EQ(block->NextBlock.isText() ? block->NextBlock.asText() : "",
                  n < 6 ? "INTRO_" + std::to_string(n + 1) : "") << name;
        EXPECT_EQ(block->ExtraWidth.asNumber(), 100);
    }
}

TEST_F(ContentTest, WalkGridsCountOverTheRoomsWalkRanges) {
    const objScene& leyenda = *FindScene("CUARTO_LEYENDA");
    ASSERT_EQ(leyenda.nCols, 53);
    ASSERT_EQ(leyenda.nRows, 12);
    // The ranges are checked on both sides of each border: 8 is blocked and 9 open, 46 open and 47
    // blocked. Cells 47 to 60 run across the row end at 53, so they also prove that counting
    // continues into the next row.
    for (int cell = 1; cell <= 8; ++cell) EXPECT_FALSE(Walkable(leyenda, cell)) << cell;
    for (int cell = 9; cell <= 46; ++cell) EXPECT_TRUE(Walkable(leyenda, cell)) << cell;
    for (int cell = 47; cell <= 60; ++cell) EXPECT_FALSE(Walkable(leyenda, cell)) << cell;
    // Eleven full rows are 11 * 53 = 583 cells, so 584 to 636 is exactly the last row.
    for (int cell = 584; cell <= 53 * 12; ++cell) EXPECT_TRUE(Walkable(leyenda, cell)) << cell;
    // A bare -1 leaves every cell blocked.
    for (const char* name : {"CUARTO_TAXI", "CUARTO_POLLERIA"}) {
        const objScene& room = *FindScene(name);
        // Without this check an empty grid would pass the zero count below.
        EXPECT_GT(room.nCols * room.nRows, 0) << name;
        EXPECT_EQ(WalkableCells(room), 0) << name;
    }
}

TEST_F(ContentTest, TheInterstitialCaptionShowsTheCurrentLanguage) {
    rt::Clip* room = FindScene("CUARTO_LEYENDA")->Movie.get();
    // getChildByName returns a plain display object, so the cast is needed to search one level
    // further down.
    auto* caption = static_cast<rt::Container*>(room->getChildByName("mcLeyenda"))->getChildByName("mcTexto30");
    ASSERT_TRUE(caption && caption->asClip());
    EXPECT_EQ(caption->asClip()->currentLabel(), "Spanish");
    // The caption has to stand still on its language's label; if it played, it would run on past
    // that frame.
    EXPECT_FALSE(caption->asClip()->isPlaying());
}

// Loads the same rooms with English as the language. The tests above are not repeated here,
// because TEST_F ties each test to the fixture it names.
class EnglishContentTest : public ContentTest {
protected:
    std::string Language() const override { return "English"; }
};

// The English track is the placeholder throughout: every text shows its Spanish one instead.
TEST_F(EnglishContentTest, EveryTextOfTheRoomsShowsItsSpanishText) {
    for (const auto& [flow, task] : {std::pair{"DELAY_CUARTO_TAXI_NADA", "COMENTA_NOASEGURAR"},
                                     {"DELAY_CUARTO_TAXI_ASEGURA", "COMENTA_FACIL"},
                                     {"DELAY_CUARTO_TAXI_BOLSO_PISO", "COMENTA_GANASTE"},
                                     {"DELAY_CUARTO_TAXI_BOLSO_FALDA", "COMENTA_BUJIERO"}}) {
        objTask* comment = Flow("DELAY_CUARTO_TAXI", flow)->FindTask(task);
        ASSERT_TRUE(comment) << task;
        EXPECT_EQ(comment->Messages[2], "MSG_ENGLISH") << task;
        // The placeholder stays in Messages[2] while PanelText holds the Spanish text, so the
        // replacement happens in the shown text and not in the message table.
        EXPECT_EQ(comment->PanelText.asText(), comment->Messages[1]) << task;
    }
    objBlockAdmin* admin = BlockAdmin();
    ASSERT_TRUE(admin);
    for (int n = 1; n <= 6; ++n) {
        objBlock* block = admin->Blocks[admin->FindBlockIndex("INTRO_" + std::to_string(n))].get();
        ASSERT_TRUE(block);
        EXPECT_FALSE(block->Texto.empty());
        EXPECT_NE(block->Texto, "MSG_ENGLISH");
    }
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with the greeting.
    EXPECT_EQ(admin->Blocks[admin->FindBlockIndex("INTRO_1")]->Texto.rfind("¡Hola!", 0), 0u);
    objItem* moto = FindItem("MOTO_LADRONES2");
    ASSERT_TRUE(moto);
    EXPECT_EQ(moto->Caption().asText(), "Un moto");
    objTask* look = moto->FindFriend("MOUSECUARTOPOLLERIA")->FindTask("MIRAR");
    EXPECT_EQ(look->PanelText.asText(), "Un moto");

    rt::Clip* room = FindScene("CUARTO_LEYENDA")->Movie.get();
    auto* caption = static_cast<rt::Container*>(room->getChildByName("mcLeyenda"))->getChildByName("mcTexto30");
    // Unlike the texts, the caption does not fall back to Spanish: its clip has an English label
    // and must stand on it.
    EXPECT_EQ(caption->asClip()->currentLabel(), "English");
}

// Uses plain TEST because these functions are called without any room loaded.
TEST(DocumentOpsTest, AdChannelsAndGamePages) {
    // An unknown language gets the English channel; the next line makes sure that this is not
    // simply one channel for all.
    EXPECT_EQ(content::GetAdChannel("Klingon"), content::GetAdChannel("English"));
    EXPECT_NE(content::GetAdChannel("Spanish"), content::GetAdChannel("English"));
    EXPECT_EQ(content::GetAdChannel("Japones").size(), 10u);
    const std::string spanish = content::GetGamePageURL("Spanish");
    // The ending "_es.html" is 8 characters long. For an address shorter than that, the unsigned
    // subtraction would wrap and substr would throw.
    EXPECT_EQ(spanish.substr(spanish.size() - 8), "_es.html");
    const std::string english = content::GetGamePageURL("English");
    EXPECT_EQ(english.substr(english.size() - 8), "_en.html");
    EXPECT_FALSE(content::isLocal());
}

}  // namespace
