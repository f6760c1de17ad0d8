// The document class on the application's root art: the start-up frames in order up to the engine start,
// the title path, storage on at start-up with a saved language, the host's --log, the end screen, and the
// test build of the loader parameter TestVersion=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/shell/Behaviours.h"
#include "app/shell/Config.h"
#include "app/shell/Main.h"
#include "app/shell/ShellClips.h"
#include "engine/core/ContentHooks.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MainLoop.h"
#include "engine/persistence/Files.h"
#include "platform/HostOptions.h"
#include "platform/Library.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/Stage.h"
#include "platform/Storage.h"
#include "platform/Web.h"

#include "fixtures/AppFixture.h"
#include "fixtures/EngineFixture.h"

namespace {

class MainStartupTest : public fixtures::AppTest {
protected:
    // The root places the title's symbols and the pause menu's.
    void SetUp() override { SetUpApp({"title.json", "pause.json", "root.json"}); }
    void TearDown() override {
        AppTest::TearDown();
        rt::setHostOptions(rt::HostOptions{});
        rt::setLogSink(nullptr);
    }
    // Ticks until the root stands on `frame` (at most `limit` ticks); answers the ticks taken.
    int TickUntilFrame(int frame, int limit = 20) {
        for (int i = 1; i <= limit; ++i) {
            stage->tick();
            if (root->currentFrame() == frame && root->currentSceneName() != "SceneDemo") return i;
        }
        return -1;
    }
    size_t IndexOf(const std::string& text) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(text, 0) == 0) return i;
        return std::string::npos;
    }
    bool Visible(const std::string& name) const {
        auto* child = root->getChildByName(name);
        return child && child->visible();
    }

};

TEST_F(MainStartupTest, FramesRunInOrderUpToTheEngineStart) {
    Start();
    ASSERT_TRUE(root->behaviourAs<app::Main>());
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) {
        stage->tick();
        frames.push_back(root->currentFrame());
    }
    // Frame 1 waits for the preloader, which plays the root on at its second frame; frame 4 jumps.
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 3, 7}));
    const char* order[] = {"NO Es Firefox!!!!",
                           "No se pudo conseguir LanguageFromPage via JavaScript",
                           "No se pudo conseguir LanguageFromPage via Parametros",
                           "Ejecutamos play",
                           "Root.btnScan=undefined",
                           "Entra a BypassIntro",
                           "PRESENTATION Main.Engin_.AutoSave=true",
                           "PRESENTATION Main.Engin_.AutoSave=false",
                           "Init Engin_!!!!"};
    size_t last = 0;
    for (const char* text : order) {
        size_t at = IndexOf(text);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_GE(at, last) << text;
        last = at;
    }
    Engine& e = engine();
    EXPECT_TRUE(e.Started);
    EXPECT_TRUE(e.TouchMode);  // also without a touch screen
    EXPECT_FALSE(e.FadeScenes);
    EXPECT_TRUE(e.TerrainFromData);
    EXPECT_FALSE(e.NoTerrainMode);
    EXPECT_FALSE(e.AutoSave);
    EXPECT_EQ(e.nLanguages, 9);
    EXPECT_EQ(e.StartButtonMovie.get(), root->getChildByName("mcComenzar"));
    EXPECT_EQ(e.StageLoaderMovie.get(), root->getChildByName("mcStageLoader"));
    EXPECT_EQ(app::Main::Engin_, &e);
    EXPECT_TRUE(app::Main::MobileVersion);
    EXPECT_TRUE(app::Main::GameLoaded);
    EXPECT_EQ(document().Root, root);
    EXPECT_EQ(document().Language, "Spanish");
    EXPECT_EQ(static_cast<rt::TextField*>(root->getChildByName("txtVersion"))->text(), "6");
    for (const char* hidden : {"mcPreloader", "btnRestartGame", "mcExit", "mcFacebookShare", "mcXFiles", "mcTimer",
                               "btnTimerPausar", "mcSkipIntroText", "mcIngresoCodigo", "mcPerdiste", "mcScreen", "txtLog"})
        EXPECT_FALSE(Visible(hidden)) << hidden;
    for (const char* shown : {"mcSetupGame", "mcStageLoader", "mcFondoNegro", "mcCortina"})
        EXPECT_TRUE(Visible(shown)) << shown;
    // The engine's loop runs on mcMain from here on.
    EXPECT_TRUE(root->getChildByName("mcMain")->hasEventListener(rt::events::ExitFrame));
    EXPECT_TRUE(root->getChildByName("mcMain2")->hasEventListener(rt::events::EnterFrame));
    for (int i = 0; i < 30; ++i) stage->tick();  // the staged loader runs over an empty world
    EXPECT_EQ(root->currentFrame(), 7);
}

TEST_F(MainStartupTest, TitlePathWaitsOnBeginGame2) {
    Start();
    stage->tick();
    app::config().DirectStart = false;  // frame 1 assigned it; frame 4 reads it
    EXPECT_GT(TickUntilFrame(5), 0);
    for (int i = 0; i < 3; ++i) stage->tick();
    EXPECT_EQ(root->currentFrame(), 5);
    EXPECT_FALSE(engine().Started);
    EXPECT_NE(IndexOf("Entra a BeginGame2"), std::string::npos);
    EXPECT_TRUE(Visible("mcSetupGame"));  // the storage options show it again
    EXPECT_TRUE(root->getChildByName("mcSetupGame")->hasEventListener(rt::events::MouseDown));
    root->behaviourAs<app::Main>()->GotoBeginGame();
    EXPECT_EQ(root->currentFrame(), 7);
    EXPECT_TRUE(engine().Started);
}

TEST_F(MainStartupTest, StorageGrantedAtStartUpAppliesTheSavedLanguage) {
    rt::Storage& storage = *rt::services().storage;
    storage.requestPermission([](const std::string&) {});
    stage->tick();  // the permission answer arrives
    ASSERT_TRUE(storage.permissionGranted());
    // A saved game folder with "English" in its settings, written by an earlier run.
    engine().LocalStorageEnabled = true;
    ASSERT_TRUE(InitStorageFolders());
    ASSERT_TRUE(WriteFile(engine().GameFolder, "settings.txt", "English;0.5;true;true;true;2"));
    ResetEngine();
    storageBuild().AskStoragePermission = true;

    Start();
    EXPECT_GT(TickUntilFrame(7), 0);
    EXPECT_TRUE(engine().LocalStorageEnabled);
    EXPECT_EQ(document().Language, "English");
    EXPECT_EQ(engine().TextSpeed, 2);
    EXPECT_TRUE(engine().AutoSave);  // kept with storage
    // The pause menu, labelled in frame 1, reads the saved language too.
    auto* heading = app::ChildClipOf(root->getChildByName("mcExit"), "mcTextoZuvozPausa");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->currentLabel(), "English");
    // Frame 7 wrote the settings back.
    EXPECT_EQ(ReadFile(engine().GameFolder, "settings.txt"), "English;0.5;true;true;true;2");
    EXPECT_EQ(IndexOf("PRESENTATION"), std::string::npos);
}

TEST_F(MainStartupTest, AskingForThePermissionHoldsFrameTwoUntilTheAnswer) {
    storageBuild().AskStoragePermission = true;
    Start();
    for (int i = 0; i < 3; ++i) stage->tick();
    // Frame 2 asked and stopped the root; the answer comes between frames.
    EXPECT_EQ(root->currentFrame(), 2);
    EXPECT_FALSE(root->isPlaying());
    EXPECT_FALSE(engine().LocalStorageEnabled);
    stage->tick();
    EXPECT_EQ(root->currentFrame(), 3);
    EXPECT_GT(TickUntilFrame(7), 0);
    EXPECT_NE(IndexOf("usuario dio permiso!!!!!!"), std::string::npos);
    EXPECT_TRUE(engine().LocalStorageEnabled);
    EXPECT_EQ(document().Language, "Spanish");  // the settings were read before the answer
}

TEST_F(MainStartupTest, HostLogOptionWritesTheGameLog) {
    std::vector<std::string> hostLines;
    rt::setDebugSink([&](const std::string& line) { hostLines.push_back(line); });
    rt::HostOptions options;
    options.logFile = "zuvoz.log";
    rt::setHostOptions(options);
    app::Main::LogEnabled = false;  // as shipped: the option turns it on
    Start();
    TickUntilFrame(7);
    EXPECT_TRUE(document().LogEnabled);
    EXPECT_NE(std::find(hostLines.begin(), hostLines.end(), "Entra a BypassIntro"), hostLines.end());
    rt::setDebugSink({});
}

// Only --param TestVersion=1 makes a test build: its log buttons show, the log window opens on the kept log,
// the pause button shows from its first frame; the restart button stays hidden in the installed application.
TEST_F(MainStartupTest, TheLoaderParameterTestVersionMakesATestBuild) {
    for (const char* parameter : {"", "0", "1"}) {
        SCOPED_TRACE(std::string("TestVersion=") + parameter);
        TearDown();
        SetUp();
        const bool testBuild = std::string(parameter) == "1";
        if (*parameter) rt::services().loader->parameters["TestVersion"] = parameter;
        Start();
        stage->tick();
        EXPECT_EQ(app::Main::TestVersion, testBuild);
        EXPECT_EQ(document().TestVersion, testBuild);
        EXPECT_EQ(Visible("mcSetupGame"), testBuild);  // hidden by its first frame outside test builds
        ASSERT_GT(TickUntilFrame(7), 0);
        for (const char* name : {"btnShowLog", "btnSaveLog"}) EXPECT_EQ(Visible(name), testBuild) << name;
        EXPECT_FALSE(Visible("btnRestartGame"));
        EXPECT_TRUE(Visible("mcSetupGame"));
        if (!testBuild) continue;
        fixtures::Click(root->getChildByName("btnShowLog"));
        ASSERT_TRUE(Visible("txtLog"));
        const std::string shown = root->getChildByName("txtLog")->asTextField()->text();
        EXPECT_NE(shown.find("Init Engin_!!!!"), std::string::npos) << shown.substr(0, 200);
        fixtures::Click(root->getChildByName("btnShowLog"));
        EXPECT_FALSE(Visible("txtLog"));
    }
}

TEST_F(MainStartupTest, EndScreenExitsWithCodeZero) {
    Start();
    ASSERT_GT(TickUntilFrame(7), 0);
    ASSERT_TRUE(root->gotoAndStop("Demo", "SceneDemo"));
    auto* exit = root->getChildByName("mcExit");
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->visible());
    rt::Event click;
    click.type = rt::events::Click;
    exit->invokeListeners(click);
    EXPECT_TRUE(stage->exitRequested());
    EXPECT_EQ(stage->exitCode(), 0);
}

// The game is over on the end screen: no pause can be taken there, so its pause button is not shown.
TEST_F(MainStartupTest, TheEndScreenShowsNoPauseButton) {
    Start();
    ASSERT_GT(TickUntilFrame(7), 0);
    ASSERT_TRUE(Visible("mcSetupGame"));
    ASSERT_TRUE(root->gotoAndStop("Demo", "SceneDemo"));
    stage->tick();
    EXPECT_FALSE(Visible("mcSetupGame"));
    EXPECT_TRUE(Visible("mcExit"));
}

TEST_F(MainStartupTest, WithoutThePreGameCarrierNoLanguagesAreRegistered) {
    auto bare = rt::makeClip(1);
    document().Root = bare;
    document().LogEnabled = true;
    app::Main::LinkEngine();
    EXPECT_EQ(engine().nLanguages, 0);
    EXPECT_TRUE(engine().TouchMode);
    EXPECT_NE(IndexOf("Root.btnRead=undefined"), std::string::npos);
}

// Art that has the save and load test buttons gets them wired to the engine's handlers.
TEST_F(MainStartupTest, TheTestButtonsOfArtThatHasThemSaveAndLoad) {
    auto bare = rt::makeClip(1);
    for (const char* name : {"btnScan", "btnRead"}) fixtures::AddClip(bare.get(), name);
    document().Root = bare;
    document().LogEnabled = true;
    app::Main::LinkEngine();
    EXPECT_EQ(IndexOf("Root.btnScan=undefined"), std::string::npos);
    EXPECT_EQ(IndexOf("Root.btnRead=undefined"), std::string::npos);
    EXPECT_TRUE(bare->getChildByName("btnScan")->hasEventListener(rt::events::Click));
    EXPECT_TRUE(bare->getChildByName("btnRead")->hasEventListener(rt::events::Click));
    fixtures::Click(bare->getChildByName("btnScan"));  // storage is off here: the save says why it did not run
    EXPECT_NE(IndexOf("WARNING: no se graba la partida"), std::string::npos);
}

}  // namespace
