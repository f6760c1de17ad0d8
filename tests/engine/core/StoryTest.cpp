// A whole small story played headless through the main loop, from the engine's first frame to its
// FINISH_GAME: loading, the start scene's start flow with a timed pause, an action, a DELAY into the next
// piece of the story, a free flow beside it, a DECIDE on the action, a variable and the end of the game;
// and the first text of a new game closed by a press, also when the new game replaces a saved game that
// was gone by the time the world had loaded, or that the load refused in folder mode.
#include <gtest/gtest.h>

#include "engine/core/ContentHooks.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/persistence/Files.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/EngineFixture.h"
#include "platform/Services.h"
#include "platform/Storage.h"

namespace {

using fixtures::EngineTest;

// The content of the story, registered the way the game's content registers its rooms.
void BuildPlaza() {
    engine().curScene = FindScene("CUARTO_PLAZA");
    objItem* start = AddItem(rt::Value(), "SCENE_START", "S");
    objFriend* intro = start->AddFriend("SCENE_START");
    intro->AddTask("INICIO", "DUMMY", "", "", "START");
    intro->AddTask("ESPERA", "DUMMY", "", "", "INICIO")->WaitFramesAtEndDesign = 10;
    intro->AddTask("MARCA", "ACTION", "ADD", "VIO_LA_PLAZA", "ESPERA");
    objTask* next = intro->AddTask("SIGUE", "DELAY", "", "0", "MARCA");
    next->ItemName = "DELAY_CUARTO_PLAZA";
    next->FriendToLunch = "PREGUNTA";

    objItem* delays = AddItem(rt::Value(), "DELAY_CUARTO_PLAZA", "D");
    objFriend* question = delays->AddFriend("PREGUNTA");
    question->AddTask("INICIO", "DUMMY", "", "", "START");
    objTask* side = question->AddTask("LATIR", "FREE_FLOW", "START", "", "INICIO");
    side->ItemName = "BANCA";
    side->FriendToLunch = "LATIDO";
    objTask* decide = question->AddTask("DECIDE", "DECIDE", "", "", "LATIR");
    decide->AddCondition("HAVE@VIO_LA_PLAZA;DONTHAVE@PERDIO", "BIEN");
    decide->AddCondition("ELSE", "MAL");
    objTask* good = question->AddTask("BIEN", "VARIABLE", "ASSIGN", "RESULTADO", "");
    good->VarValue = "BIEN";
    question->AddTask("MAL", "ACTION", "ADD", "PERDIO", "");
    objTask* end = question->AddTask("FIN", "FINISH_GAME", "", "", "BIEN");
    end->AddParent("LATIDO_VISTO");  // an unresolved parent keeps FIN from starting by its parents...
    end->AddFinishParent("BIEN");    // ...but one finished finish parent is enough

    AddItem(rt::Value(), "INVENTARIO_PLAZA", "I");
    AddItem(rt::Value(), "MOUSE_PLAZA", "M");
    AddItem(rt::Value("mcWalkRange"), "TERRENO_PLAZA", "T");
    objItem* bench = AddItem(rt::Value("mcBanca"), "BANCA", "W", rt::Value(""));
    objFriend* beat = bench->AddFriend("LATIDO");
    beat->AddTask("UNO", "DUMMY", "", "", "START")->WaitFramesAtEndDesign = 3;
    beat->AddTask("DOS", "VARIABLE", "INC", "LATIDOS", "UNO");
}

class StoryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        doc.AddRoom("CUARTO_PLAZA", {"mcBanca"});
        doc.AddRoom("CUARTO_CALLE");
        doc.root->props().set("StartSceneName", "CUARTO_PLAZA");
        RegisterContentHook("InitScenes", [] {
            for (const char* name : {"CUARTO_PLAZA", "CUARTO_CALLE"}) {
                auto* clip = document().Root->getChildByName(SceneMovieName(name));
                AddScene(name, std::static_pointer_cast<rt::Clip>(clip->self()), "");
            }
        });
        RegisterRoomBuilder("SF_CuartoPlazaTasks", BuildPlaza);
        // CUARTO_CALLE has no builder: it loads empty.
        for (const char* hook : {"InitMovieCharacters", "InitSceneTerrains", "InitBaseCaches"}) {
            RegisterContentHook(hook, [] {});
        }
        SetVariable("LATIDOS", "0");
    }
    static void SetVariable(const std::string& name, const std::string& value) { SetDynamicVar(name, value); }
    const std::string& Log() const { return lines; }
    std::string lines;  // every line written, beyond the rolling log's limit
};

TEST_F(StoryTest, PlaysFromTheFirstFrameToTheEndOfTheGame) {
    logState().LogFileHook = [this](const std::string& line) { lines += line; };
    InitEngine();
    Engine& e = engine();
    int frames = 0;
    while (!e.GameOver && frames < 400) {
        doc.Tick();
        ++frames;
    }
    ASSERT_TRUE(e.GameOver) << "the story did not reach its end; log:\n" << Log();
    EXPECT_EQ(e.LoadStep, 14);
    EXPECT_EQ(e.GameState, Engine::GAME_RUNNING);
    EXPECT_TRUE(HasAction("VIO_LA_PLAZA"));
    EXPECT_FALSE(HasAction("PERDIO")) << "the ELSE case did not run";
    EXPECT_EQ(ToText(GetDynamicVar("RESULTADO", false)), "BIEN");
    EXPECT_EQ(e.FinishLabel.value_or(""), "Ganaste");
    EXPECT_EQ(e.curFlowFriend, nullptr);
    EXPECT_EQ(e.nFreeFlows, 0) << "stopping every task ended the free flow too";
    EXPECT_TRUE(Log().find("WARNING: no existe el constructor SF_CuartoCalleTasks") != std::string::npos);

    // The order of the story in the log: the start flow, its pause, the delayed flow, the decision, the end.
    const size_t start = Log().find("Se inicia el flujo: SCENE_START");
    const size_t delayed = Log().find("Se inicia el flujo: PREGUNTA");
    const size_t free = Log().find("Se inicia el Flujo Libre: LATIDO");
    const size_t good = Log().find("Empieza la tarea:  BIEN");
    const size_t end = Log().find("Mandamos a :Ganaste");
    ASSERT_NE(start, std::string::npos);
    EXPECT_LT(start, delayed);
    EXPECT_LT(delayed, free);
    EXPECT_LT(free, good);
    EXPECT_LT(good, end);

    // Nothing runs after the end: the engine's frame handlers are gone.
    const int played = e.NewVersion;
    doc.Tick(5);
    EXPECT_EQ(e.NewVersion, played);
}

// A start flow that opens with a text; a press closes it and the story goes on.
void BuildGreeting() {
    engine().curScene = FindScene("CUARTO_PLAZA");
    objFriend* intro = AddItem(rt::Value(), "SCENE_START", "S")->AddFriend("SCENE_START");
    intro->AddTask("HOLA", "PANEL", "", "Hola. Esta plaza es tranquila de dia y peligrosa de noche.", "START");
    intro->AddTask("CERRADO", "ACTION", "ADD", "CERRO_EL_TEXTO", "HOLA");
    AddItem(rt::Value(), "INVENTARIO_PLAZA", "I");
    AddItem(rt::Value(), "MOUSE_PLAZA", "M");
    AddItem(rt::Value("mcWalkRange"), "TERRENO_PLAZA", "T");
}

TEST_F(StoryTest, APressClosesTheFirstTextOfEveryNewGame) {
    enum class Start { NewGame, SavedGameGone, SavedFolderRefused };
    for (Start start : {Start::NewGame, Start::SavedGameGone, Start::SavedFolderRefused}) {
        SCOPED_TRACE(start == Start::NewGame         ? "a new game"
                     : start == Start::SavedGameGone ? "the title's Continue, the saved game gone"
                                                     : "the title's Continue, the saved folder refused");
        TearDown();
        SetUp();
        RegisterRoomBuilder("SF_CuartoPlazaTasks", BuildGreeting);
        fixtures::AddBoxClip(doc.root.get(), "mcCielo", 0, 0, 800, 100);  // a backdrop over no room
        Engine& e = engine();
        e.LoadSavedGame = start != Start::NewGame;  // storage is off unless set below: no saved game is found
        if (start == Start::SavedFolderRefused) {
            // Folder mode: the player folder is there, but empty, so the load refuses it.
            e.LocalStorageEnabled = true;
            e.SingleSlotFile = false;
            ASSERT_TRUE(InitStorageFolders());
            ASSERT_TRUE(rt::services().storage->createFolder(rt::Storage::Area::Desktop, *e.PlayerFolder));
        }
        InitEngine();
        for (int frames = 0; frames < 200 && !(e.PanelTask && e.curFlowFriend && e.curFlowFriend->PassedFrames > 5);
             ++frames)
            doc.Tick();
        ASSERT_TRUE(e.PanelTask) << "the text did not come up";
        ASSERT_EQ(e.GameState, Engine::GAME_RUNNING);
        EXPECT_FALSE(e.LoadSavedGame);
        EXPECT_FALSE(HasAction("CERRO_EL_TEXTO"));
        doc.Press(100, 50);  // on the sky: the root's press handler alone can close the text
        doc.Tick(3);
        EXPECT_TRUE(HasAction("CERRO_EL_TEXTO"));
    }
}

}  // namespace
