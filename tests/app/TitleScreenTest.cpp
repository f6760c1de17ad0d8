// The title screen on the application's art with the direct start off: the page reached with and without a
// saved game, a new game over a saved one, the language page, and the language question of an English
// start with and without the hosting page's scripts. Controls are tapped where they are drawn.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "app/shell/Behaviours.h"
#include "app/shell/Config.h"
#include "app/shell/Main.h"
#include "app/shell/TitleScreen.h"
#include "engine/core/ContentHooks.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MainLoop.h"
#include "engine/persistence/Files.h"
#include "platform/Library.h"
#include "platform/Services.h"
#include "platform/Stage.h"
#include "platform/Storage.h"
#include "platform/Web.h"

#include "fixtures/AppFixture.h"
#include "fixtures/Taps.h"
#include "fixtures/TempDir.h"
#include "fixtures/TextFile.h"

namespace {

using fixtures::ReadArt;

// A hosting page that runs scripts: it names a language and answers the time query with `time`.
class FakePage : public rt::PageBridge {
public:
    explicit FakePage(rt::Value time) : time_(std::move(time)) {}
    bool available() const override { return true; }
    rt::Value call(const std::string& function, const rt::List&) override {
        calls.push_back(function);
        if (function == "GetLanguage") return rt::Value("English");
        if (function == "GetTimeEn") return time_;
        return {};
    }
    std::vector<std::string> calls;

private:
    rt::Value time_;
};

struct SavedGame {
    std::string slot, version;
};

class TitleScreenTest : public fixtures::AppTest {
protected:
    void SetUp() override {
        SetUpApp({"title.json", "pause.json", "root.json"});  // pause.json: the pause menu mcExit
        rt::services().loader->parameters["DirectStart"] = "0";
    }

    // Files an earlier run left in storage; storage is granted at start-up, so frame 2 reads them.
    void StoreEarlierRun(const SavedGame& saved, const std::string& settings = "") {
        rt::Storage& storage = *rt::services().storage;
        storage.requestPermission([](const std::string&) {});
        stage->tick();  // the permission answer arrives
        engine().LocalStorageEnabled = true;
        ASSERT_TRUE(InitStorageFolders());
        Engine& e = engine();
        for (const auto& [folder, name, text] : {std::tuple{e.PlayerFolder, "slot1.txt", saved.slot},
                                                 std::tuple{e.GameFolder, "game_version.txt", saved.version},
                                                 std::tuple{e.GameFolder, "settings.txt", settings}}) {
            if (text.empty()) continue;
            EXPECT_TRUE(WriteFile(folder, name, text)) << name;
        }
        ResetEngine();
        storageBuild().AskStoragePermission = true;
    }
    // Starts the application and ticks until the root waits on its title frame. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE: without the title there is nothing to test.
    void StartOnTitle() {
        Start();
        for (int i = 0; i < 20 && root->currentFrame() != 5; ++i) stage->tick();
        ASSERT_EQ(root->currentFrame(), 5);
        title = root->getChildByName("mcPresentation")->asClip();
        ASSERT_TRUE(title);
        ASSERT_TRUE(title->behaviourAs<app::TitleScreen>());
        stage->tick();
    }
    std::string Page() const { return title->currentLabel(); }
    rt::DisplayObject* Control(const std::string& name) const { return title->getChildByName(name); }
    bool Shows(const std::string& name) const {
        auto* control = Control(name);
        return control && control->visible();
    }
    // A press and release at the middle of the control, as the player taps it.
    void Tap(const std::string& name) {
        auto* control = Control(name);
        ASSERT_TRUE(control) << name << " on page " << Page();
        rt::Rect r = control->getBounds(nullptr);
        double x = r.x + r.width / 2, y = r.y + r.height / 2;
        stage->queueInput({rt::InputEvent::Type::PointerDown, x, y});
        stage->queueInput({rt::InputEvent::Type::PointerUp, x, y});
        stage->tick();
    }
    std::string Slot() { return ReadFile(engine().PlayerFolder, "slot1.txt"); }
    bool Logged(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; });
    }
    std::string CaptionLanguage(const std::string& name) const {
        auto* caption = Control(name);
        return caption && caption->asClip() ? caption->asClip()->currentFrameLabel() : "";
    }

    rt::Clip* title = nullptr;
};

TEST_F(TitleScreenTest, PlayLeadsToThePageOfTheSavedGame) {
    struct Case {
        const char* what;
        SavedGame saved;
        bool continueCaption;  // the play button reads "continue" and the new-game button shows
        bool loads;
        bool slotIsAFolder = false;
    } cases[] = {
        {"no saved game", {}, false, false},
        {"a saved game of this version", {"saved", "6"}, true, true},
        // The stamp is written after the slot: without it, or with an older build's, the load checks the slot.
        {"a saved game with an older stamp", {"saved", "5"}, true, true},
        {"a saved game without its stamp", {"saved", ""}, true, true},
        {"a slot that cannot be read", {"", "6"}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        StoreEarlierRun(c.saved);
        if (c.slotIsAFolder) {
            std::error_code ec;
            std::filesystem::create_directories(
                *rt::services().storage->resolve(rt::Storage::Area::Desktop, *engine().PlayerFolder + "slot1.txt"), ec);
            ASSERT_FALSE(ec);
        }
        ASSERT_NO_FATAL_FAILURE(StartOnTitle());
        EXPECT_EQ(Page(), "Intro");
        EXPECT_TRUE(Shows("btnMainJugar"));
        EXPECT_EQ(Shows("mcTextoBotonJugar"), !c.continueCaption);
        EXPECT_EQ(Shows("mcTextoBotonContinuarZuvoz"), c.continueCaption);
        EXPECT_EQ(Shows("btnMainNuevoZuvoz"), c.continueCaption);
        EXPECT_TRUE(root->getChildByName("mcSetupGame")->visible());
        if (!c.continueCaption) {
            Tap("btnMainNuevoZuvoz");  // hidden: a tap there reaches nothing
            EXPECT_EQ(Page(), "Intro");
        }
        Tap("btnMainJugar");
        EXPECT_EQ(Page(), "Instructions");
        EXPECT_EQ(engine().LoadSavedGame, c.loads);
        EXPECT_FALSE(engine().Started);
    }
}

TEST_F(TitleScreenTest, AnOlderStampLeavesTheSlotToTheLoad) {
    StoreEarlierRun({"saved", "5"});
    ASSERT_NO_FATAL_FAILURE(StartOnTitle());
    Tap("btnMainJugar");
    ASSERT_EQ(Page(), "Instructions");
    Tap("btnMainContinuar");
    EXPECT_EQ(root->currentFrame(), 7);
    EXPECT_TRUE(engine().Started);
    EXPECT_EQ(Slot(), "saved");  // nothing deleted it: the load reads and checks it
    EXPECT_TRUE(engine().LoadSavedGame);
}

TEST_F(TitleScreenTest, AbortedLoadEndsTheApplicationFromTheIncompatiblePage) {
    ASSERT_NO_FATAL_FAILURE(StartOnTitle());
    // The engine refused the saved game and sent the root back to its title frame.
    root->props().set("LoadAborted", true);
    root->gotoAndStop("BeginGame");
    root->gotoAndStop("BeginGame2");
    title = root->getChildByName("mcPresentation")->asClip();
    EXPECT_EQ(Page(), "Incompatible");
    Tap("btnMainContinuar");
    EXPECT_TRUE(stage->exitRequested());
    EXPECT_EQ(stage->exitCode(), 0);
    EXPECT_TRUE(Logged("Salimos del zuvoz porque debemos abortar a la mala"));
}

// The refused-save page's button ends the program: its caption says so in each language the page shows.
TEST_F(TitleScreenTest, TheIncompatiblePagesButtonSaysItExits) {
    const std::pair<const char*, const char*> cases[] = {
        {"Spanish", "Salir"}, {"English", "Exit"}, {"Portugues", "Sair"},  {"Frances", "Quitter"}, {"Aleman", "Beenden"},
        {"Italiano", "Esci"}, {"Ruso", "Выйти"},   {"Chino", "退出"},       {"Japones", "終了"},
    };
    ASSERT_NO_FATAL_FAILURE(StartOnTitle());
    root->props().set("LoadAborted", true);
    for (const auto& [language, caption] : cases) {
        SCOPED_TRACE(language);
        document().Language = language;
        root->gotoAndStop("BeginGame");
        root->gotoAndStop("BeginGame2");
        title = root->getChildByName("mcPresentation")->asClip();
        ASSERT_EQ(Page(), "Incompatible");
        EXPECT_EQ(CaptionLanguage("mcTextoSalir"), language);
        auto* shown = Control("mcTextoSalir")->asContainer()->getChildByName("txt");
        ASSERT_TRUE(shown && shown->asTextField());
        EXPECT_EQ(shown->asTextField()->text(), caption);
    }
}

TEST_F(TitleScreenTest, NewGameDeletesTheSavedGameWhenItStartsAndNotBefore) {
    StoreEarlierRun({"saved", "6"});
    ASSERT_NO_FATAL_FAILURE(StartOnTitle());
    Tap("btnMainNuevoZuvoz");
    EXPECT_EQ(Page(), "Confirmacion");
    Tap("mcConfirmacionNO");
    EXPECT_EQ(Page(), "Intro");
    Tap("btnMainNuevoZuvoz");
    Tap("mcConfirmacionSI");
    EXPECT_EQ(Page(), "Instructions");
    EXPECT_EQ(Slot(), "saved");  // a player who leaves here still has the saved game
    Tap("btnMainContinuar");
    EXPECT_EQ(root->currentFrame(), 7);
    EXPECT_EQ(Slot(), "");
    EXPECT_EQ(engine().nSavedGames, 0);
    EXPECT_FALSE(engine().LoadSavedGame);
}

TEST_F(TitleScreenTest, InstructionsContinueSwitchesStorageOnWithItsFolders) {
    ASSERT_NO_FATAL_FAILURE(StartOnTitle());
    ASSERT_FALSE(engine().LocalStorageEnabled);  // as shipped
    Tap("btnMainJugar");
    Tap("btnMainContinuar");
    EXPECT_EQ(root->currentFrame(), 7);
    EXPECT_TRUE(engine().LocalStorageEnabled);
    ASSERT_TRUE(engine().GameFolder);
    // The game frame's settings write now reaches the device.
    EXPECT_NE(ReadFile(engine().GameFolder, "settings.txt"), "");
}

TEST_F(TitleScreenTest, InstructionsContinueWithoutStorageLeavesItOff) {
    rt::services().storage.reset();  // a device without storage
    ASSERT_NO_FATAL_FAILURE(StartOnTitle());
    Tap("btnMainJugar");
    Tap("btnMainContinuar");
    EXPECT_EQ(root->currentFrame(), 7);
    EXPECT_FALSE(engine().LocalStorageEnabled);
    EXPECT_TRUE(Logged("WARNING: el almacenamiento sigue apagado"));
}

TEST_F(TitleScreenTest, LanguagePageHighlightsTheCurrentLanguageAndAChoiceRelabelsThePauseMenu) {
    ASSERT_NO_FATAL_FAILURE(StartOnTitle());
    // The pause menu's continue caption, which the language choice relabels.
    auto menuCaption = [this] {
        auto* menu = root->getChildByName("mcExit")->asContainer();
        auto* button = menu ? menu->getChildByName("mcContinue") : nullptr;
        auto* caption = button && button->asContainer() ? button->asContainer()->getChildByName("mcTexto") : nullptr;
        return caption && caption->asClip() ? caption->asClip()->currentFrameLabel() : std::string("none");
    };
    EXPECT_EQ(menuCaption(), "Spanish");
    EXPECT_EQ(CaptionLanguage("mcTextoBotonJugar"), "Spanish");
    Tap("mcIdiomas");
    ASSERT_EQ(Page(), "Language");
    auto* highlight = Control("mcLanguages")->asClip();
    EXPECT_EQ(highlight->currentFrame(), 1);
    auto* tool = title->behaviourAs<app::TitleScreen>();
    EXPECT_EQ(tool->LanguageIndex, 1);

    // Buttons that name no language do nothing.
    Tap("btn10");
    tool->ChangeLanguage("btnX");
    EXPECT_EQ(Page(), "Language");
    EXPECT_TRUE(Logged("WARNING: el botón btn10 no corresponde a ningún idioma"));
    EXPECT_TRUE(Logged("WARNING: el botón btnX no corresponde a ningún idioma"));
    EXPECT_EQ(document().Language, "Spanish");

    Tap("btn2");
    EXPECT_EQ(document().Language, "English");
    EXPECT_EQ(menuCaption(), "English");
    EXPECT_EQ(Page(), "Intro");
    EXPECT_EQ(CaptionLanguage("mcTextoBotonJugar"), "English");
    EXPECT_EQ(CaptionLanguage("mcGameDescription"), "English");
    Tap("mcIdiomas");
    EXPECT_EQ(Control("mcLanguages")->asClip()->currentFrame(), 2);

    // The game starts in the chosen language; its start button reads it too.
    Tap("btn2");
    Tap("btnMainJugar");
    EXPECT_EQ(CaptionLanguage("mcInstrucciones"), "English");
    Tap("btnMainContinuar");
    EXPECT_EQ(engine().LanguageIndex, 2);
    auto* face = root->getChildByName("mcComenzar")->asContainer()->getChildByName("mcTexto")->asClip();
    EXPECT_EQ(face->currentFrameLabel(), "English");
}

TEST_F(TitleScreenTest, ChosenLanguageIsKeptInTheSettings) {
    StoreEarlierRun({});
    ASSERT_NO_FATAL_FAILURE(StartOnTitle());
    Tap("mcIdiomas");
    Tap("btn2");
    Tap("btnMainJugar");  // the instructions page writes the settings
    EXPECT_EQ(ReadFile(engine().GameFolder, "settings.txt").substr(0, 8), "English;");
}

TEST_F(TitleScreenTest, EnglishWithoutPageScriptsAsksForTheLanguageOncePerRun) {
    StoreEarlierRun({}, "English;1;true;true;true;1");
    ASSERT_NO_FATAL_FAILURE(StartOnTitle());
    EXPECT_EQ(Page(), "Language");
    EXPECT_FALSE(app::config().AskLanguage);
    EXPECT_EQ(title->behaviourAs<app::TitleScreen>()->MinutesSinceLanguage, 20);
    Tap("btn2");  // stays English
    EXPECT_EQ(Page(), "Intro");
    Tap("btnMainJugar");
    EXPECT_EQ(Page(), "Instructions");
    title->gotoAndStop("Intro");  // a later arrival on the menu does not ask again
    EXPECT_EQ(Page(), "Intro");
}

TEST_F(TitleScreenTest, PageAnswerDecidesWhetherToAskForTheLanguage) {
    struct Case {
        const char* what;
        rt::Value answer;
        double minutes;
        const char* page;
    } cases[] = {
        {"no answer", rt::Value(), 10, "Language"},
        {"an answer that is no time", rt::Value("soon"), 10, "Language"},
        {"0 ms", rt::Value(0), 10, "Language"},
        {"4 minutes", rt::Value(4 * 60 * 1000), 4, "Intro"},
        {"6 minutes", rt::Value(6 * 60 * 1000), 6, "Language"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        auto page = std::make_shared<FakePage>(c.answer);
        rt::services().page = page;
        ASSERT_NO_FATAL_FAILURE(StartOnTitle());  // Spanish: no question
        ASSERT_TRUE(app::config().ScriptsSupported);
        ASSERT_EQ(Page(), "Intro");
        EXPECT_EQ(std::count(page->calls.begin(), page->calls.end(), "SaveTimeEn"), 1);
        document().Language = "English";
        title->gotoAndStop("Confirmacion");
        title->gotoAndStop("Intro");
        EXPECT_EQ(Page(), c.page);
        EXPECT_EQ(title->behaviourAs<app::TitleScreen>()->MinutesSinceLanguage, c.minutes);
        EXPECT_FALSE(app::config().AskLanguage);
    }
}

TEST_F(TitleScreenTest, LanguageFrameClipsShowTheCurrentLanguage) {
    library->loadText(ReadArt("presentation.json"), "presentation.json");
    // The shipped art draws no context-menu entry of its own class: a fixture does.
    ASSERT_TRUE(library->loadText(fixtures::ReadAll(ZUVOZ_FIXTURES_DIR "/art/presentation/menu_item.json"), "menu_item.json"));
    struct Case {
        const char* linkage;
        const char* language;
        int frame;
    } cases[] = {
        {"ComenzarTarvo_311", "English", 2},  // the frame labelled "English"
        {"mcInstructions_36", "Ruso", 7},
        {"symbOption_280", "English", 1},     // Spanish and English share the first layout
        {"symbOption_280", "Frances", 2},
        {"mcMenuItem_286", "Spanish", 1},
        {"mcMenuItem_286", "English", 1},
        {"mcMenuItem_286", "Aleman", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.linkage) + " " + c.language);
        document().Language = c.language;
        auto clip = library->createClip(c.linkage);
        ASSERT_TRUE(clip);
        stage->addChild(clip);
        stage->tick();
        stage->tick();
        EXPECT_EQ(clip->currentFrame(), c.frame);
        EXPECT_FALSE(clip->isPlaying());
        stage->removeChild(clip.get());
    }
}

TEST_F(TitleScreenTest, SetupButtonHidesItselfInTheInstalledApplicationOutsideTestBuilds) {
    for (bool testBuild : {false, true}) {
        SCOPED_TRACE(testBuild ? "test build" : "shipped build");
        document().MobileVersion = true;
        document().TestVersion = testBuild;
        auto button = library->createClip("mcSetupGame_79");
        ASSERT_TRUE(button);
        stage->addChild(button);
        stage->tick();
        EXPECT_EQ(button->visible(), testBuild);
        stage->removeChild(button.get());
    }
}

// The player's road on the command line: the title, the language page, English, the instructions, the game;
// with storage on, the next start is in English (and, English, asks first for the language).
TEST(TitleScreenCommandLine, DirectStartOffLeadsThroughTheTitleIntoTheGameInTheChosenLanguage) {
    namespace fs = std::filesystem;
    const fixtures::TempDir tmp("zuvoz-title");
    ASSERT_FALSE(tmp.path.empty());
    const fs::path dir = tmp.path;
    {
        using namespace fixtures::taps;
        std::ofstream input(dir / "taps.txt");
        for (const std::string& line : {Tap(20, kTitleLanguage), Tap(40, kEnglish), Tap(60, kTitlePlay),
                                        Tap(80, kInstructionsContinue)})
            input << line << "\n";
    }
    auto run = [&](const std::string& args) {
        const std::string cmd = "cd '" + dir.string() + "' && timeout 120 '" + std::string(ZUVOZ_BIN) +
                                "' --headless --storage storage --param DirectStart=0 --param LocalStorage=1 " +
                                args + " >>out.txt 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    };
    auto find = [&](const std::string& file, const std::string& path) {
        std::ifstream in(dir / file);
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_object())
            for (const auto& o : doc["objects"])
                if (o["path"] == path) return o;
        return nlohmann::json();
    };
    run("--frames 90 --input taps.txt --dump-tree 79:instructions.json --dump-tree 90:game.json");
    EXPECT_EQ(find("instructions.json", "root/mcPresentation")["label"], "Instructions");
    EXPECT_EQ(find("instructions.json", "root/mcPresentation/mcInstrucciones")["label"], "English");
    EXPECT_EQ(find("game.json", "root")["label"], "BeginGame");
    EXPECT_TRUE(find("game.json", "root/mcPresentation").is_null());

    run("--frames 15 --dump-tree 15:next.json");
    EXPECT_EQ(find("next.json", "root/mcPresentation")["label"], "Language");
    EXPECT_EQ(find("next.json", "root/mcPresentation/mcTextoElegirIdioma")["label"], "English");
}

}  // namespace
