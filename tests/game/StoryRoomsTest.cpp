// The phone-call street, the grandmother's room and the university room as the engine holds them after
// loading the real art: flows and their task counts, the outcome flows the questions read, the dialogue blocks,
// the clip set-up, the characters and the university's walk grid.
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
#include "platform/Library.h"

namespace {

// Checks the rooms' data after loading rather than playing them: the tests look up flows, tasks,
// dialogue blocks, clips and grid cells by name and compare them with fixed tables. The static
// helpers turn a scene, item and name into a flow or a clip, and the rest goes through the
// engine's global lookups. No test plays a flow or clicks on anything, so the expected values
// describe the state right after set-up. A change to a room's flows or lines has to be matched by
// the tables here. The English fixture at the end reuses the same helpers to check which text is
// shown under the other language.
class StoryRoomsTest : public gametest::RoomsTest {
protected:
    // The tests look up items, clips and settings from three different rooms, so the set returned
    // here has to include all three.
    std::vector<std::string> Rooms() const override {
        return gametest::AllRooms();
    }

    // A start flow hangs on the scene itself, so the owner "SCENE_START" takes it from there and
    // ignores the name. Other flows are found through their owning item, and then the scene
    // argument plays no part. An unknown item gives null, which callers assert on before use.
    static objFriend* Flow(const std::string& scene, const std::string& item, const std::string& name) {
        if (item == "SCENE_START") return FindScene(scene)->StartFlow;
        objItem* owner = FindItem(item);
        return owner ? owner->FindFriend(name) : nullptr;
    }
    // Looks among the children of the scene's own movie. The pointer is borrowed from that movie
    // and must not be kept beyond the scene.
    static rt::DisplayObject* RoomChild(const std::string& scene, const char* name) {
        return FindScene(scene)->Movie->getChildByName(name);
    }

};

TEST_F(StoryRoomsTest, EachRoomHoldsItsFlowsAndTheQuestionsReadTheirOutcomes) {
    // The scene column matters in two places only: finding a start flow, and picking the rows that
    // count towards the university total.
    struct Row {
        const char* scene;
        const char* owner;
        const char* flow;
        int tasks;
    };
    const Row rows[] = {
        {"CUARTO_CELULAR", "SCENE_START", "SCENE_START", 4},
        {"CUARTO_CELULAR", "DELAY_CUARTO_CELULAR", "DELAY_CUARTO_CELULAR_REGRESA", 8},
        {"CUARTO_CELULAR", "DELAY_CUARTO_CELULAR", "DELAY_CUARTO_CELULAR_TITULO", 7},
        {"CUARTO_CELULAR", "DELAY_CUARTO_CELULAR", "DELAY_CUARTO_CELULAR_INTRO1", 18},
        {"CUARTO_CELULAR", "DELAY_CUARTO_CELULAR", "DELAY_CUARTO_CELULAR_GANA1", 16},
        {"CUARTO_CELULAR", "DELAY_CUARTO_CELULAR", "DELAY_CUARTO_CELULAR_PIERDE1", 16},
        {"CUARTO_CELULAR", "DELAY_CUARTO_CELULAR", "DELAY_CUARTO_CELULAR_GANA2", 13},
        {"CUARTO_CELULAR", "TERRENOCUARTOCELULAR", "MOUSECUARTOCELULAR", 1},
        {"CUARTO_ABUELITA", "SCENE_START", "SCENE_START", 4},
        {"CUARTO_ABUELITA", "DELAY_CUARTO_ABUELITA", "DELAY_CUARTO_ABUELITA_PIERDE", 30},
        {"CUARTO_ABUELITA", "DELAY_CUARTO_ABUELITA", "DELAY_CUARTO_ABUELITA_CUELGA", 21},
        {"CUARTO_ABUELITA", "DELAY_CUARTO_ABUELITA", "DELAY_CUARTO_ABUELITA_TITULO", 9},
        {"CUARTO_ABUELITA", "DELAY_CUARTO_ABUELITA", "DELAY_CUARTO_ABUELITA_INTRO", 28},
        {"CUARTO_ABUELITA", "TERRENOCUARTOABUELITA", "MOUSECUARTOABUELITA", 1},
        {"CUARTO_UNIVERSIDAD", "SCENE_START", "SCENE_START", 4},
        {"CUARTO_UNIVERSIDAD", "DELAY_CUARTO_UNIVERSIDAD", "DELAY_CUARTO_UNIVERSIDAD_TITULO", 9},
        {"CUARTO_UNIVERSIDAD", "DELAY_CUARTO_UNIVERSIDAD", "DELAY_CUARTO_UNIVERSIDAD_INTRO", 20},
        {"CUARTO_UNIVERSIDAD", "DELAY_CUARTO_UNIVERSIDAD", "DELAY_CUARTO_UNIVERSIDAD_GANA", 22},
        {"CUARTO_UNIVERSIDAD", "DELAY_CUARTO_UNIVERSIDAD", "DELAY_CUARTO_UNIVERSIDAD_PIERDE", 25},
        {"CUARTO_UNIVERSIDAD", "TERRENOCUARTOUNIVERSIDAD", "MOUSECUARTOUNIVERSIDAD", 1},
    };
    int university = 0;
    for (const Row& row : rows) {
        objFriend* flow = Flow(row.scene, row.owner, row.flow);
        // ASSERT leaves the test at once, which keeps the next line from reading a null flow. The
        // count below uses EXPECT, so one wrong number still lets the remaining rows report.
        ASSERT_TRUE(flow) << row.flow;
        EXPECT_EQ(flow->nTasks, row.tasks) << row.flow;
        // The conversion to std::string makes this compare the characters; two const char pointers
        // would compare addresses.
        if (std::string(row.scene) == "CUARTO_UNIVERSIDAD") university += flow->nTasks;
    }
    // Cross-check on the table's own rows: 4 + 9 + 20 + 22 + 25 + 1 = 81. Adding a task to a
    // university flow means changing both its row and this total.
    EXPECT_EQ(university, 81);
    // The three figures of the university keep a mouse flow without tasks (and, but for the presenter, who is
    // the room's active character, their pointer handling).
    for (const char* id : {"QUORIN_CUARTO_UNIVERSIDAD", "ESTUDIANTE_CUARTO_UNIVERSIDAD", "FENWO_CUARTO_UNIVERSIDAD"}) {
        // An empty flow differs from a missing one: the lookup must succeed and the count must be
        // 0, whereas the terrain's flow of the same name holds one task.
        objFriend* mouse = FindItem(id)->FindFriend("MOUSECUARTOUNIVERSIDAD");
        ASSERT_TRUE(mouse) << id;
        EXPECT_EQ(mouse->nTasks, 0) << id;
    }
    EXPECT_FALSE(FindItem("QUORIN_CUARTO_UNIVERSIDAD")->MouseEventsRemoved);
    EXPECT_FALSE(FindItem("ESTUDIANTE_CUARTO_UNIVERSIDAD")->MouseEventsRemoved);
    for (const char* id : {"FENWO_CUARTO_CELULAR", "MOTO1", "JOVEN", "ABUELITA_CUARTO_ABUELITA", "FENWO_CUARTO_ABUELITA",
                           "NUBE_NIETO", "NIETO", "CHOROS_ABUELA", "TELEVISOR_ABUELITA", "AUTO_ROBA", "MAMA"})
        EXPECT_TRUE(FindItem(id)->MouseEventsRemoved) << id;
    EXPECT_TRUE(FindItem("FENWO_CUARTO_ABUELITA")->AlwaysForward);

    // The first entry spells out std::pair because the list's element type is deduced from it; the
    // braced entries after it carry no type of their own. Keep the explicit pair if the entries
    // are reordered.
    for (const auto& [field, name] : {std::pair{"FlujoCelularGana1", "DELAY_CUARTO_CELULAR_GANA1"},
                                      {"FlujoCelularPierde1", "DELAY_CUARTO_CELULAR_PIERDE1"},
                                      {"FlujoCelularGana2", "DELAY_CUARTO_CELULAR_GANA2"},
                                      {"FlujoAbuelitaPierde", "DELAY_CUARTO_ABUELITA_PIERDE"},
                                      {"FlujoAbuelitaCuelga", "DELAY_CUARTO_ABUELITA_CUELGA"},
                                      {"FlujoUniversidadGana", "DELAY_CUARTO_UNIVERSIDAD_GANA"},
                                      {"FlujoUniversidadPierde", "DELAY_CUARTO_UNIVERSIDAD_PIERDE"}}) {
        // The setting holds the flow object, not its name, so a question can reach its outcome
        // without a lookup. The test compares the object's Name with the expected flow.
        objFriend* kept = RootSetting(field).asObject<objFriend>();
        ASSERT_TRUE(kept) << field;
        EXPECT_EQ(kept->Name, name);
    }

    // Links that the tables give beside the "after" column.
    objFriend* pierde1 = Flow("CUARTO_CELULAR", "DELAY_CUARTO_CELULAR", "DELAY_CUARTO_CELULAR_PIERDE1");
    EXPECT_EQ(pierde1->FindTask("DUMMY_GANA1")->nParents, 2);
    objFriend* intro = Flow("CUARTO_ABUELITA", "DELAY_CUARTO_ABUELITA", "DELAY_CUARTO_ABUELITA_INTRO");
    // Finish parents are counted apart from the ordinary parents checked above, and conditions
    // apart from both, so a link loaded as the wrong kind shows up here.
    EXPECT_EQ(intro->FindTask("DUMMY_2")->nFinishParents, 2);
    EXPECT_EQ(intro->FindTask("DECIDE_ABUELITO_INTRO")->nConditions, 2);
    objFriend* gana = Flow("CUARTO_UNIVERSIDAD", "DELAY_CUARTO_UNIVERSIDAD", "DELAY_CUARTO_UNIVERSIDAD_GANA");
    objTask* fin = gana->FindTask("FIN_ZUVOZ");
    EXPECT_EQ(fin->nParents, 2);
    EXPECT_EQ(fin->FinishLabel, "Demo");
    EXPECT_EQ(fin->FinishScene, "SceneDemo");
    // The two kinds of comment are told apart here: this closing one does not close on a click,
    // while the lesson in the losing flow does.
    EXPECT_FALSE(gana->FindTask("COMENTA_FINAL1")->ClickToClose);
    objTask* lesson = Flow("CUARTO_UNIVERSIDAD", "DELAY_CUARTO_UNIVERSIDAD", "DELAY_CUARTO_UNIVERSIDAD_PIERDE")
                          ->FindTask("COMENTA_LOGRAN");
    EXPECT_TRUE(lesson->ClickToClose);
    // Messages are numbered from 1: with a count of 2, index 1 is the Spanish text and index 2 the
    // English one. The count is asserted first because the next lines index into the list.
    ASSERT_EQ(lesson->nMessages, 2);
    EXPECT_EQ(lesson->Messages[2], "MSG_ENGLISH");
    EXPECT_GT(lesson->Messages[1].size(), 250u);
}

TEST_F(StoryRoomsTest, TheGrandmothersSixteenLines) {
    objBlockAdmin* admin = BlockAdmin();
    ASSERT_TRUE(admin);
    struct Row {
        const char* name;
        const char* speaker;
        const char* next;
        bool finish;
    };
    // Three chains: ABUELITA_15 to 20, NIETO_1 to 4 and ABUELA_PIERDE_1 to 6, which makes 6 + 4 +
    // 6 = 16 lines. ABUELA_PIERDE_2 finishes the dialogue and still names a next block, so the
    // finish flag cannot be worked out from an empty next.
    const Row rows[] = {
        {"ABUELITA_15", "CURRENT_CHAR", "ABUELITA_16", false}, {"ABUELITA_16", "mcGuiaChoro1", "ABUELITA_17", false},
        {"ABUELITA_17", "mcGuiaChoro2", "ABUELITA_18", false}, {"ABUELITA_18", "CURRENT_CHAR", "ABUELITA_19", false},
        {"ABUELITA_19", "mcGuiaChoro2", "ABUELITA_20", false}, {"ABUELITA_20", "mcGuiaChoro1", "", true},
        {"NIETO_1", "NIETO", "NIETO_2", false},                {"NIETO_2", "CURRENT_CHAR", "NIETO_3", false},
        {"NIETO_3", "NIETO", "NIETO_4", false},                {"NIETO_4", "CURRENT_CHAR", "", true},
        {"ABUELA_PIERDE_1", "CURRENT_CHAR", "ABUELA_PIERDE_2", false},
        {"ABUELA_PIERDE_2", "mcGuiaChoro1", "ABUELA_PIERDE_3", true},
        {"ABUELA_PIERDE_3", "CURRENT_CHAR", "ABUELA_PIERDE_4", false},
        {"ABUELA_PIERDE_4", "NIETO", "ABUELA_PIERDE_5", false},
        {"ABUELA_PIERDE_5", "CURRENT_CHAR", "ABUELA_PIERDE_6", false},
        {"ABUELA_PIERDE_6", "NIETO", "", true},
    };
    for (const Row& row : rows) {
        // The block stays owned by the admin; this is only a borrowed pointer for the checks of
        // one row.
        objBlock* block = admin->Blocks[admin->FindBlockIndex(row.name)].get();
        ASSERT_TRUE(block) << row.name;
        EXPECT_EQ(block->Speaker, row.speaker) << row.name;
        // NextBlock is a variant that need not hold text. Anything but text is read as "", which
        // is how the last line of a chain, such as NIETO_4, matches its row.
        EXPECT_EQ(block->NextBlock.isText() ? block->NextBlock.asText() : "", row.next) << row.name;
        EXPECT_EQ(block->FinishDialog, row.finish) << row.name;
        EXPECT_FALSE(block->Texto.empty()) << row.name;
        EXPECT_EQ(block->nMessages, 2) << row.name;  // the Spanish line and the English placeholder
    }
    // A line can name a task to go with its start or its end. The two fields are separate, so a
    // task loaded into the wrong one fails here.
    EXPECT_EQ(admin->Blocks[admin->FindBlockIndex("ABUELITA_17")]->TaskAtStart, "CHOROS_ABUELA_GSTOP_COMPLICE");
    EXPECT_EQ(admin->Blocks[admin->FindBlockIndex("ABUELITA_19")]->TaskAtEnd, "OCULTA_NUBE_NIETO");
}

TEST_F(StoryRoomsTest, ClipsCharactersAndTheUniversityGrid) {
    // Hidden by the builders, questions clickable again after them.
    for (const auto& [scene, name] : {std::pair{"CUARTO_CELULAR", "mcPregunta"}, {"CUARTO_CELULAR", "mcPregunta2"},
                                      {"CUARTO_ABUELITA", "mcPregunta"}, {"CUARTO_UNIVERSIDAD", "mcPregunta"}}) {
        rt::DisplayObject* question = RoomChild(scene, name);
        ASSERT_TRUE(question) << scene << " " << name;
        EXPECT_FALSE(question->visible());
        // Visibility and mouse handling are independent: a question is hidden at this point yet
        // must already accept the mouse, so that it can be clicked once it is shown.
        EXPECT_TRUE(question->mouseEnabled()) << scene << " " << name;
        EXPECT_TRUE(question->props().get("AlwaysClickable").asBool());
    }
    for (const char* name : {"mcNubeNieto", "mcNieto", "mcChorosAbuela", "mcGuiaChoro1", "mcGuiaChoro2", "mcTitulo"})
        EXPECT_FALSE(RoomChild("CUARTO_ABUELITA", name)->visible()) << name;
    for (const char* name : {"mcGuiaEstudianteCamina", "mcGuiaEstudianteInicio", "mcGuiaInicioCarro"})
        EXPECT_FALSE(RoomChild("CUARTO_UNIVERSIDAD", name)->visible()) << name;
    // The street shows its curtain and title card as drawn until the title flow lifts them.
    EXPECT_TRUE(RoomChild("CUARTO_CELULAR", "mcCortina")->visible());
    EXPECT_TRUE(RoomChild("CUARTO_CELULAR", "mcTitulo")->visible());

    // Both characters are registered to their room, but neither is flagged as a start character.
    for (const auto& [clip, scene] : {std::pair{"mcAbuelita", "CUARTO_ABUELITA"}, {"mcEstudiante", "CUARTO_UNIVERSIDAD"}}) {
        objMovieCharacter* who = FindMovieCharacter(clip);
        ASSERT_TRUE(who) << clip;
        EXPECT_EQ(who->StartScene, scene);
        EXPECT_FALSE(who->StartCharacter);
    }

    const objScene& university = *FindScene("CUARTO_UNIVERSIDAD");
    // Both sizes are asserted before any cell is read, so row 5 and column 104 exist. The width
    // must be exact, while the height only needs a minimum.
    ASSERT_EQ(university.nCols, 116);
    ASSERT_GE(university.nRows, 17);
    // The student's base, from its cache, blocks row 5 from column 104 on; the walk to the left is open.
    objItem* student = FindItem("ESTUDIANTE_CUARTO_UNIVERSIDAD");
    ASSERT_TRUE(student);
    EXPECT_TRUE(student->BaseCached);
    // Cells are addressed by row, then column; 0 is blocked and 1 is open. Two samples stand for
    // the whole row: column 104 at the base's edge and column 60 well to its left.
    EXPECT_EQ(university.Terrain.at(5).at(104), 0);
    EXPECT_EQ(university.Terrain.at(5).at(60), 1);
}

// Deriving from the Spanish fixture brings in its rooms and helpers but does not run its tests
// again, since each TEST_F belongs to the class it names.
class EnglishStoryRoomsTest : public StoryRoomsTest {
protected:
    std::string Language() const override { return "English"; }
};

// The English track is the placeholder throughout: every comment and line shows its Spanish text instead.
TEST_F(EnglishStoryRoomsTest, EveryCommentAndLineShowsItsSpanishText) {
    // Task names repeat between flows, COMENTA_GANASTE in three of them, so a comment is
    // identified by flow and task together.
    for (const auto& [flow, task] : {std::pair{"DELAY_CUARTO_CELULAR_REGRESA", "COMENTA_GANASTE"},
                                     {"DELAY_CUARTO_CELULAR_GANA1", "COMENTA_GANASTE"},
                                     {"DELAY_CUARTO_CELULAR_PIERDE1", "COMENTA_GANASTE"},
                                     {"DELAY_CUARTO_ABUELITA_PIERDE", "COMENTA_SALVAR"},
                                     {"DELAY_CUARTO_ABUELITA_PIERDE", "COMENTA_LIBEREN"},
                                     {"DELAY_CUARTO_ABUELITA_PIERDE", "COMENTA_LOGRAN"},
                                     {"DELAY_CUARTO_ABUELITA_CUELGA", "COMENTA_TONTERIAS"},
                                     {"DELAY_CUARTO_ABUELITA_CUELGA", "COMENTA_SOBRA"},
                                     {"DELAY_CUARTO_ABUELITA_CUELGA", "COMENTA_BIEN"},
                                     {"DELAY_CUARTO_UNIVERSIDAD_GANA", "COMENTA_LOGRAN"},
                                     {"DELAY_CUARTO_UNIVERSIDAD_GANA", "COMENTA_FINAL1"},
                                     {"DELAY_CUARTO_UNIVERSIDAD_GANA", "COMENTA_FINAL2"},
                                     {"DELAY_CUARTO_UNIVERSIDAD_GANA", "COMENTA_FINAL3"},
                                     {"DELAY_CUARTO_UNIVERSIDAD_PIERDE", "COMENTA_LOGRAN"}}) {
        // The owner is the flow's name up to its last underscore: "DELAY_CUARTO_CELULAR_GANA1"
        // gives "DELAY_CUARTO_CELULAR". This works only while the part after the owner has no
        // underscore itself, so a flow added to the list must keep to that.
        const std::string owner = std::string(flow).substr(0, std::string(flow).rfind('_'));
        objFriend* f = FindItem(owner)->FindFriend(flow);
        ASSERT_TRUE(f) << flow;
        objTask* comment = f->FindTask(task);
        ASSERT_TRUE(comment) << flow << " " << task;
        // The stored message keeps the placeholder even in English; the fallback shows in
        // PanelText, which must equal message 1.
        EXPECT_EQ(comment->Messages[2], "MSG_ENGLISH") << flow << " " << task;
        EXPECT_EQ(comment->PanelText.asText(), comment->Messages[1]) << flow << " " << task;
    }
    objBlockAdmin* admin = BlockAdmin();
    ASSERT_TRUE(admin);
    // The first and last line of each of the three chains.
    for (const char* name : {"ABUELITA_15", "ABUELITA_20", "NIETO_1", "NIETO_4", "ABUELA_PIERDE_1", "ABUELA_PIERDE_6"}) {
        // Texto is the line as it will be shown, so it must be neither empty nor the placeholder.
        const std::string& text = admin->Blocks[admin->FindBlockIndex(name)]->Texto;
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_NE(text, "MSG_ENGLISH") << name;
    }
}

}  // namespace
