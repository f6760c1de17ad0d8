// The staged loader: one step per frame, batches of scenes and items, builder names, the loading bar and
// the content errors that stop loading.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/ContentHooks.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/GameLife.h"
#include "engine/core/Loader.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/EngineFixture.h"

namespace {

using fixtures::EngineTest;

// Content registers a small made-up game through the content hooks, and FramesPerStep then drives
// LoadingStep as the frame loop would. Content has to come first, and a test that wants another
// start scene changes StartSceneName after it.
class LoaderTest : public EngineTest {
protected:
    // Rooms registered by InitScenes; `build` runs as the builder of every room that has one.
    void Content(const std::vector<std::string>& rooms, std::function<void(const std::string&)> build = nullptr,
                 const std::vector<std::string>& withoutBuilder = {}) {
        // The clips must exist before loading starts, since the InitScenes hook looks each one up
        // by name under the root and uses it at once.
        for (const auto& name : rooms) doc.AddRoom(name);
        doc.root->props().set("StartSceneName", rooms.empty() ? "" : rooms.front());
        // The list is captured by value because the hook runs during loading, after Content has
        // returned and its arguments may be gone. The builders below copy name and build for the
        // same reason.
        RegisterContentHook("InitScenes", [rooms] {
            for (const auto& name : rooms) {
                auto* clip = document().Root->getChildByName(SceneMovieName(name));
                AddScene(name, std::static_pointer_cast<rt::Clip>(clip->self()), "");
            }
        });
        for (const auto& name : rooms) {
            if (std::find(withoutBuilder.begin(), withoutBuilder.end(), name) != withoutBuilder.end()) continue;
            RegisterRoomBuilder(SceneBuilderName(name), [name, build] {
                // The builder makes its own room the current scene before anything else, because
                // the build functions work on the current scene. The name is recorded before build
                // runs, so a builder that fails halfway is listed too.
                engine().curScene = FindScene(name);
                built.push_back(name);
                if (build) build(name);
            });
        }
    }
    // Runs loading steps until the loader is done (or stuck); answers the frames each step took.
    std::vector<int> FramesPerStep(int maxFrames = 100) {
        // Indexed by step number: slots 1 to 13 for the steps, with slot 0 unused.
        std::vector<int> frames(15, 0);
        // The frame limit ends runs in which an error keeps the loader on one step; without it
        // such a run would never finish.
        for (int i = 0; i < maxFrames && engine().LoadStep <= engine().nLoadSteps; ++i) {
            // Counted before the call, because LoadingStep may move on to the next step and the
            // frame belongs to the one it started in.
            ++frames[engine().LoadStep];
            LoadingStep();
        }
        return frames;
    }
    bool Logged(const std::string& text) const { return logState().LogText.find(text) != std::string::npos; }

    // Static so that the registered builders can reach it without capturing the fixture. It
    // therefore outlives a test and has to be emptied in SetUp.
    static inline std::vector<std::string> built;
    void SetUp() override {
        EngineTest::SetUp();
        built.clear();
    }
};

// After the CUARTO_ prefix the underscore goes and the next word gets a capital: CUARTO_TAXI gives
// CuartoTaxi. A name without the prefix only has its first letter kept large, underscore included,
// so TAXI_ROOM gives Taxi_room.
TEST_F(LoaderTest, BuilderNamesFromSceneNames) {
    struct Case {
        const char* scene;
        const char* builder;
    } cases[] = {{"CUARTO_TAXI", "SF_CuartoTaxiTasks"}, {"CUARTO_LEYENDA", "SF_CuartoLeyendaTasks"},
                 {"CUARTO_POLLERIA", "SF_CuartoPolleriaTasks"}, {"TAXI_ROOM", "SF_Taxi_roomTasks"},
                 {"INTRO", "SF_IntroTasks"}, {"PLAZA", "SF_PlazaTasks"}};
    for (const Case& c : cases) EXPECT_EQ(SceneBuilderName(c.scene), c.builder) << c.scene;
}

TEST_F(LoaderTest, SixScenesTakeTwoBuilderFramesAndTwoPreparingFrames) {
    Content({"CUARTO_A", "CUARTO_B", "CUARTO_C", "CUARTO_D", "CUARTO_E", "CUARTO_F"});
    const std::vector<int> frames = FramesPerStep();
    // One past the last step, 13, which is how a finished load is recognised.
    EXPECT_EQ(engine().LoadStep, 14);
    EXPECT_EQ(frames[2], 2);
    EXPECT_EQ(frames[4], 2);
    for (int step : {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) EXPECT_EQ(frames[step], 1) << "step " << step;
    EXPECT_EQ(built.size(), 6u);
    EXPECT_EQ(engine().curScene, FindScene("CUARTO_A"));
    // Finishing the load does not give control to the player; the mouse is still blocked at this
    // point.
    EXPECT_TRUE(engine().MouseBlocked);
}

// 161 is two full batches of 80 and one item left over, so the linking step needs a third frame.
// The loop runs on nItems and not on its own counter, so items the scene already has are included.
TEST_F(LoaderTest, ItemsAreLinkedEightyPerFrame) {
    Content({"CUARTO_A"}, [](const std::string&) {
        // With the scene's global item "ANY", 161 items in all.
        for (int i = 1; engine().nItems < 161; ++i) AddItem(rt::Value(), "COSA" + std::to_string(i), "W");
    });
    const std::vector<int> frames = FramesPerStep();
    EXPECT_EQ(engine().nItems, 161);
    EXPECT_EQ(frames[11], 3);
    EXPECT_EQ(engine().nItemBatches.value_or(0), 3);
}

// With a width of 150 and 15 units, a unit is 10. The first step brings the bar to 20, the other
// twelve add 10 each, and it ends at 140 with one unit left.
TEST_F(LoaderTest, LoadingBarGrowsOneUnitPerStepAndTwoForTheFirst) {
    rt::Clip* loader = fixtures::AddClip(doc.root.get(), "mcStageLoader");
    rt::Clip* bar = fixtures::AddBoxClip(loader, "mcBar", 0, 0, 150, 10);
    // Has to come before the first step, since it stores the full width that every later width is
    // worked out from.
    SetStageLoader(std::static_pointer_cast<rt::Clip>(loader->self()));
    EXPECT_DOUBLE_EQ(*engine().LoadBarWidth, 150);
    Content({"CUARTO_A", "CUARTO_B"});
    LoadingStep();
    const double unit = 150.0 / (2 + 13);
    EXPECT_NEAR(bar->width(), 2 * unit, 1e-9);
    FramesPerStep();
    EXPECT_NEAR(bar->width(), 14 * unit, 1e-9) << "the walk-grid phase fills the rest";
}

// A missing builder is not fatal: the load still runs through to 14 and leaves only a warning.
TEST_F(LoaderTest, RoomWithoutBuilderLoadsEmptyWithAWarning) {
    Content({"CUARTO_A", "CUARTO_B"}, nullptr, {"CUARTO_B"});
    FramesPerStep();
    EXPECT_EQ(engine().LoadStep, 14);
    EXPECT_TRUE(Logged("WARNING: no existe el constructor SF_CuartoBTasks de la escena CUARTO_B"));
}

TEST_F(LoaderTest, ContentWithoutScenesStopsWithAFatalError) {
    Content({});
    // The loader never leaves step 1, so the limit of five frames is what ends this run.
    FramesPerStep(5);
    EXPECT_EQ(engine().LoadStep, 1);
    EXPECT_TRUE(Logged("FATAL ERROR: el contenido no ha registrado ninguna escena"));
}

TEST_F(LoaderTest, MissingStartSceneStopsWithAFatalError) {
    Content({"CUARTO_A"});
    // Replaces the CUARTO_A that Content has just set, so the name is present but matches no
    // scene.
    doc.root->props().set("StartSceneName", "CUARTO_Z");
    FramesPerStep(30);
    EXPECT_EQ(engine().LoadStep, 7);
    // The room's builder had set curScene to CUARTO_A, so null here means loading does not fall
    // back on the last room built.
    EXPECT_EQ(engine().curScene, nullptr);
    EXPECT_TRUE(Logged("FATAL ERROR: no se encontro la escena de inicio CUARTO_Z"));
}

// Both tasks name START as parent, and the second one raises FatalError. The loader must look at
// it between builders, so CUARTO_B is never built and the step stays at 2.
TEST_F(LoaderTest, SecondStartTaskStopsBeforeTheNextBuilderRuns) {
    Content({"CUARTO_A", "CUARTO_B"}, [](const std::string& name) {
        if (name != "CUARTO_A") return;
        objItem* item = AddItem(rt::Value(), "COSA", "W");
        objFriend* flow = item->AddFriend("TOQUE");
        flow->AddTask("UNO", "DUMMY", "", "", "START");
        flow->AddTask("DOS", "DUMMY", "", "", "START");
    });
    FramesPerStep(10);
    EXPECT_TRUE(engine().FatalError);
    EXPECT_EQ(built, std::vector<std::string>{"CUARTO_A"});
    EXPECT_EQ(engine().LoadStep, 2);
    EXPECT_TRUE(Logged("tiene mas de una tarea START"));
}

TEST_F(LoaderTest, ForbiddenParentStopsLoadingAtStepTwelve) {
    Content({"CUARTO_A"}, [](const std::string&) {
        objItem* item = AddItem(rt::Value(), "COSA", "W");
        objFriend* flow = item->AddFriend("TOQUE");
        // Task B below names this MENUINV task as its parent, which is what the loader refuses.
        flow->AddTask("MENU", "MENUINV", "", "", "START");
        flow->AddTask("B", "DUMMY", "", "", "MENU");
    });
    int result = 0;
    // Step 12 never passes, so all 30 calls are made and result holds the last one: the error code
    // is returned again on every retry, not just the first time.
    for (int i = 0; i < 30 && engine().LoadStep <= 12; ++i) result = LoadingStep();
    EXPECT_EQ(result, -2);
    EXPECT_EQ(engine().LoadStep, 12);
}

TEST_F(LoaderTest, StartCharacterDecidesTheStartScene) {
    Content({"CUARTO_A", "CUARTO_TAXI"}, [](const std::string& name) {
        // The same function runs for every room, and only the second room gets the character's
        // clip.
        if (name != "CUARTO_TAXI") return;
        rt::Clip* clip = fixtures::AddClip(engine().curScene->Movie.get(), "mcFenwo", 3,
                                           {"Stand_Front", "Walk_Lateral", "Walk_Lateral_D"});
        fixtures::AddBoxClip(clip, "mcBlock", 0, 0, 10, 10);
        AddItem(rt::Value("mcFenwo"), "FENWO", "W");
    });
    // Without a given start scene the loader has to take it from the start character. CUARTO_A,
    // the first room, would be the wrong answer.
    doc.root->props().remove("StartSceneName");
    RegisterContentHook("InitMovieCharacters", [] {
        // The guard lets a missing character show up as the failed assertion below and not as a
        // crash inside the hook.
        if (objMovieCharacter* c = FindMovieCharacter("mcFenwo")) {
            c->StartCharacter = true;
            c->StartScene = "CUARTO_TAXI";
        }
    });
    FramesPerStep();
    ASSERT_NE(FindMovieCharacter("mcFenwo"), nullptr) << "the clip with mcBlock makes a character";
    EXPECT_EQ(engine().StartSceneName.value_or(""), "CUARTO_TAXI");
    EXPECT_TRUE(Logged("DetectStartScene ...StartSceneName=CUARTO_TAXI"));
    EXPECT_EQ(engine().curScene, FindScene("CUARTO_TAXI"));
    EXPECT_EQ(engine().StartCharacterMovie, "mcFenwo");
    objMovieCharacter* fenwo = FindMovieCharacter("mcFenwo");
    EXPECT_FALSE(fenwo->SingleLateral) << "Walk_Lateral_D exists";
    EXPECT_TRUE(fenwo->LateralOnly) << "no Walk_Front";
}

TEST_F(LoaderTest, TerrainMapsAndBaseCachesGoToTheirScenesAndItems) {
    Content({"CUARTO_A"});
    FramesPerStep();
    // The trailing comma adds no entry, so four numbers give four runs.
    AddTerrainMap("CUARTO_A", "3,4,5,-1,");
    EXPECT_EQ(FindScene("CUARTO_A")->TerrainRuns, (std::vector<int>{3, 4, 5, -1}));
    // Entries that name no cell an int can hold are left out.
    AddTerrainMap("CUARTO_A", "3,+Infinity,6e20,-Infinity,x,4,-1");
    // The new map replaces the earlier runs instead of adding to them.
    EXPECT_EQ(FindScene("CUARTO_A")->TerrainRuns, (std::vector<int>{3, 4, -1}));
    AddTerrainMap("CUARTO_Z", "1,-1");  // an unknown scene is ignored
    // Nothing is left to compare for unknown names; the test only needs both calls to return.
    AddItemBaseCache("NADIE", "0;0;1");
}

}  // namespace
