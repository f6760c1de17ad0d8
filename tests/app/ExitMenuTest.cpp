// The pause and exit menu on the shipped art: the two button sets, the toggles and the music confirmation,
// the save buttons, the backdrop that takes stray taps, and the language of its captions; and, played by the
// program headless, the toggles after a restart on the same storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/ExitMenu.h"
#include "app/shell/ShellClips.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/PauseControl.h"
#include "engine/persistence/Files.h"
#include "engine/world/Scene.h"
#include "fixtures/EngineFixture.h"
#include "fixtures/HeadlessRun.h"
#include "fixtures/TextFile.h"
#include "platform/Library.h"

namespace {

using fixtures::Click;

class ExitMenuTest : public fixtures::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        app::RegisterExitMenuBehaviour();
        library.loadDirectory(ZUVOZ_ART_DIR);
        rt::Library::setCurrent(&library);
        doc.root->removeChild(doc.Child("mcExit"));
        auto clip = library.createClip("mcExitMovie_52");
        ASSERT_TRUE(clip);
        clip->setName("mcExit");
        doc.root->addChild(clip);
        menu = clip.get();
        doc.Tick();  // frame 1: Init
        behaviour = app::ExitMenu::Of(menu);
        ASSERT_TRUE(behaviour);
        room = doc.AddRoom("CUARTO_UNO");
        AddScene("CUARTO_UNO", std::static_pointer_cast<rt::Clip>(room->self()), "");
    }
    void TearDown() override { rt::Library::setCurrent(nullptr); }

    rt::DisplayObject* Part(const std::string& name) const { return app::ChildOf(menu, name); }
    int Frame(const std::string& name) const { return Part(name)->asClip()->currentFrame(); }
    // The controls shown, in a fixed order.
    std::string Shown() const {
        std::string out;
        for (const char* name : {"mcContinue", "mcTextoZuvozPausa", "mcSave", "mcSaveExit", "mcExit",
                                 "mcSonidoAmbiental", "mcEfectoSonido", "mcAutoSave"})
            if (Part(name)->visible()) out += std::string(out.empty() ? "" : " ") + name;
        return out;
    }
    void Running(bool running) {
        engine().GameState = running ? Engine::GAME_RUNNING : Engine::GAME_NOT_STARTED;
    }

    rt::Library library;
    rt::Clip* menu = nullptr;
    rt::Clip* room = nullptr;
    app::ExitMenu* behaviour = nullptr;
};

TEST_F(ExitMenuTest, GameButtonsTable) {
    struct Case {
        bool running, storage, on;
        const char* shown;
        double continueY;
    } cases[] = {
        {true, true, true, "mcContinue mcTextoZuvozPausa mcSave mcSaveExit mcSonidoAmbiental mcEfectoSonido mcAutoSave", 135},
        {true, true, false, "", 135},
        // Without storage (as shipped) save and exit only leaves the game, and stays shown.
        {true, false, true, "mcContinue mcTextoZuvozPausa mcSaveExit mcSonidoAmbiental mcEfectoSonido", 135},
        {true, false, false, "mcSaveExit", 135},
        // Before play the heading stays.
        {false, true, true, "mcContinue mcTextoZuvozPausa mcExit mcSonidoAmbiental mcEfectoSonido mcAutoSave", 91},
        {false, false, false, "mcContinue mcTextoZuvozPausa mcExit", 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.running) + std::to_string(c.storage) + std::to_string(c.on));
        Running(c.running);
        engine().LocalStorageEnabled = c.storage;
        for (const char* name : {"mcAutoSave", "mcAutoSaveLabel"}) Part(name)->setVisible(true);
        behaviour->SetGameButtons(c.on);
        if (!c.storage && !(c.running && c.on)) Part("mcAutoSave")->setVisible(false);  // left as it was
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Part("mcContinue")->y(), c.continueY);
    }
    // The caption of save and exit says what it does.
    Running(true);
    engine().LocalStorageEnabled = false;
    behaviour->SetGameButtons(true);
    EXPECT_EQ(app::ChildClipOf(Part("mcSaveExit"), "mcTexto")->currentLabel(), "SpanishNoStorage");
    EXPECT_LT(Part("mcSaveExit")->y(), 200);  // no gap where the hidden save button stands
}

// In every set the shown parts stand one under the other inside the panel, which ends a margin below the
// last one; the exit button of the menu before play stands where neither set's Continue stands.
TEST_F(ExitMenuTest, ExitStandsAwayFromEveryContinueAndThePanelFitsWhatItShows) {
    auto box = [this](const char* name) { return Part(name)->getRect(menu); };
    auto overlap = [](const rt::Rect& a, const rt::Rect& b) { return a.y < b.y + b.height && b.y < a.y + a.height; };
    std::vector<rt::Rect> continues;
    for (bool running : {true, false}) {
        for (bool storage : {true, false}) {
            SCOPED_TRACE(std::to_string(running) + std::to_string(storage));
            Running(running);
            engine().LocalStorageEnabled = storage;
            // Without storage the start-up hid the auto-save row, and the menu leaves it so.
            for (const char* name : {"mcAutoSave", "mcAutoSaveLabel"}) Part(name)->setVisible(storage);
            behaviour->SetGameButtons(true);
            continues.push_back(box("mcContinue"));
            std::vector<const char*> rows;
            for (const char* name : {"mcTextoZuvozPausa", "mcContinue", "mcSave", "mcSaveExit", "mcExit",
                                     "mcSonidoAmbiental", "mcEfectoSonido", "mcAutoSave"})
                if (Part(name)->visible()) rows.push_back(name);
            const rt::Rect panel = box("mcPanel");
            for (size_t i = 0; i < rows.size(); ++i) {
                const rt::Rect r = box(rows[i]);
                EXPECT_GE(r.y, panel.y + 19) << rows[i];
                EXPECT_LE(r.y + r.height, panel.y + panel.height - 19) << rows[i];
                for (size_t k = i + 1; k < rows.size(); ++k) EXPECT_FALSE(overlap(r, box(rows[k]))) << rows[i] << rows[k];
            }
            double lowest = 0;
            for (const char* name : rows) lowest = std::max(lowest, box(name).y + box(name).height);
            EXPECT_LE(panel.y + panel.height, lowest + 21);  // no empty lower third
        }
    }
    Running(false);
    behaviour->SetGameButtons(true);
    for (const rt::Rect& resume : continues) EXPECT_FALSE(overlap(box("mcExit"), resume));
}

// The saving label stands on the panel, fitted to it, whether the player's Save button or an auto-save
// (through the engine's pause machine) shows it.
TEST_F(ExitMenuTest, TheSavingLabelStandsOnItsPanelOnEveryRoad) {
    Engine& e = engine();
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"the save button",
         [&] {
             behaviour->AddExitListeners();
             behaviour->SetGameButtons(true);
             Click(Part("mcSave"));
         }},
        {"an auto-save",
         [&] {
             e.AutoSavePending = true;
             HandleBackPressed();
             for (int frame = 0; frame < 5 && !e.SaveRequested; ++frame) ControlBackPressedMobile();
         }},
    };
    for (const auto& [road, request] : roads) {
        SCOPED_TRACE(road);
        Running(true);
        e.Started = true;
        e.LocalStorageEnabled = true;
        e.SaveRequested = false;
        menu->setVisible(false);
        request();
        ASSERT_TRUE(e.SaveRequested);
        ASSERT_TRUE(Part("mcSaving")->visible());
        rt::DisplayObject* panel = Part("mcPanel");
        EXPECT_TRUE(panel->visible());
        const rt::Rect label = Part("mcSaving")->getRect(menu), box = panel->getRect(menu);
        EXPECT_GE(label.y, box.y + 19);
        EXPECT_LE(label.y + label.height, box.y + box.height - 19);
        EXPECT_LE(box.y + box.height, label.y + label.height + 21);  // no empty lower part
        e.AutoSavePending = false;
        e.GameState = Engine::GAME_RUNNING;
    }
}

// A failed save says so in the menu, in the player's language, and offers Exit beside it: the player can
// leave, knowing that Exit does not save, or try the save again. Both stay until a save starts again or the
// menu closes; the panel makes room.
TEST_F(ExitMenuTest, AFailedSaveSaysSoAndOffersExitUntilTheMenuCloses) {
    Running(true);
    engine().LocalStorageEnabled = true;
    behaviour->AddExitListeners();
    behaviour->SetGameButtons(true);
    const double panelHeight = Part("mcPanel")->getRect(menu).height;
    const std::string shown = Shown();
    rt::DisplayObject* message = Part("mcSaveFailed");
    EXPECT_FALSE(message->visible());
    const std::pair<const char*, const char*> texts[] = {{"English", "The game could not be saved."},
                                                         {"Spanish", "No se pudo grabar la partida."},
                                                         {"Aleman", "The game could not be saved."}};
    for (const auto& [language, text] : texts) {
        document().Language = language;
        menu->callOperation("ShowSaveFailed");
        EXPECT_TRUE(message->visible());
        EXPECT_EQ(app::ChildOf(message, "txt")->asTextField()->text(), text);
        EXPECT_GT(Part("mcPanel")->getRect(menu).height, panelHeight);
        EXPECT_EQ(Shown(), "mcContinue mcTextoZuvozPausa mcSave mcSaveExit mcExit mcSonidoAmbiental "
                           "mcEfectoSonido mcAutoSave");
        // Exit stands last, under the toggles, away from where Continue and the save buttons stand.
        for (const char* name : {"mcContinue", "mcSave", "mcSaveExit", "mcSaveFailed", "mcAutoSave"})
            EXPECT_GT(Part("mcExit")->y(), Part(name)->y()) << name;
        Click(Part("mcEfectoSonido"));  // a toggle leaves both in view
        Click(Part("mcExitMovieBackground"));
        EXPECT_TRUE(message->visible());
        EXPECT_TRUE(Part("mcExit")->visible());
        behaviour->RemoveExitListeners();  // a save starts again, or the menu closes
        behaviour->AddExitListeners();
        EXPECT_FALSE(message->visible());
        EXPECT_EQ(Shown(), shown);
        EXPECT_EQ(Part("mcPanel")->getRect(menu).height, panelHeight);
    }
    EXPECT_EQ(logState().LogText.find("FATAL"), std::string::npos);
    // Exit leaves without saving.
    menu->callOperation("ShowSaveFailed");
    Click(Part("mcExit"));
    EXPECT_TRUE(document().MainStage->exitRequested());
    EXPECT_FALSE(engine().SaveRequested);
}

TEST_F(ExitMenuTest, TogglesWriteTheSettingsAndMusicIsConfirmedFirst) {
    Engine& e = engine();
    EXPECT_EQ(Frame("mcSonidoAmbiental"), 2);  // Init shows the settings
    behaviour->AddExitListeners();
    rt::DisplayObject* panel = Part("mcMovieConfirmMusic");

    e.StoppedMusic = Engine::MusicPlace{"calle", 1500};  // where a pause stopped the music
    Click(Part("mcSonidoAmbiental"));  // on -> off at once
    EXPECT_FALSE(e.AmbientMusicOn);
    EXPECT_FALSE(e.StoppedMusic) << "switched on again, the music starts from its beginning";
    Click(Part("mcSonidoAmbiental"));  // off -> asks first
    EXPECT_TRUE(panel->visible());
    EXPECT_FALSE(e.AmbientMusicOn);
    Click(app::ChildOf(panel, "mcNoActivate"));
    EXPECT_FALSE(panel->visible());
    EXPECT_EQ(Frame("mcSonidoAmbiental"), 1);
    Click(Part("mcSonidoAmbiental"));
    Click(app::ChildOf(panel, "mcActivate"));
    EXPECT_TRUE(e.AmbientMusicOn);
    EXPECT_EQ(Frame("mcSonidoAmbiental"), 2);

    // Effects: the scene clips follow only while a game runs.
    Click(Part("mcEfectoSonido"));
    EXPECT_FALSE(e.SoundEffectsOn);
    EXPECT_EQ(room->soundVolume(), 1);
    Running(true);
    Click(Part("mcEfectoSonido"));
    EXPECT_TRUE(e.SoundEffectsOn);
    Click(Part("mcEfectoSonido"));
    EXPECT_EQ(room->soundVolume(), 0);

    Click(Part("mcAutoSave"));
    EXPECT_EQ(e.AutoSave, Frame("mcAutoSave") == 2);
}

TEST_F(ExitMenuTest, SaveButtonsAndTheBackdrop) {
    Engine& e = engine();
    Running(true);
    e.LocalStorageEnabled = true;
    behaviour->AddExitListeners();
    behaviour->SetGameButtons(true);
    document().MainStage->setFrameRate(1);
    Click(Part("mcSave"));
    EXPECT_TRUE(e.SaveRequested);
    EXPECT_EQ(e.SaveStep, 0);
    EXPECT_TRUE(Part("mcSaving")->visible());
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(document().MainStage->frameRate(), 20);
    Click(Part("mcSaveExit"));  // unwired while a save runs, and ignored anyway
    EXPECT_FALSE(e.ExitAfterSave);

    e.SaveRequested = false;
    behaviour->AddExitListeners();
    Click(Part("mcSaveExit"));
    EXPECT_TRUE(e.ExitAfterSave);
    EXPECT_FALSE(document().MainStage->exitRequested());

    e.LocalStorageEnabled = false;
    e.SaveRequested = false;
    behaviour->AddExitListeners();
    Click(Part("mcSaveExit"));  // without storage it only leaves
    EXPECT_TRUE(document().MainStage->exitRequested());

    // A tap beside the controls lands on the menu's backdrop, never on what lies behind it.
    menu->setVisible(true);
    rt::DisplayObject* hit = doc.stage->hitTarget(60, 300);
    ASSERT_TRUE(hit);
    rt::DisplayObject* backdrop = Part("mcExitMovieBackground");
    EXPECT_TRUE(hit == backdrop || backdrop->asContainer()->contains(hit));
}

// The menu is drawn in Spanish and English: every other language reads the English captions, with nothing
// logged.
TEST_F(ExitMenuTest, ChangeLanguageRelabelsEveryCaption) {
    for (const char* language : {"English", "Aleman", "Japones"}) {
        document().Language = language;
        menu->callOperation("ChangeLanguage");
        for (const char* name : {"mcSaving", "mcSaveFailed", "mcAmbMusicLabel", "mcSoundEffectsLabel",
                                 "mcAutoSaveLabel", "mcTextoZuvozPausa"})
            EXPECT_EQ(Part(name)->asClip()->currentLabel(), "English") << language << " " << name;
        for (const char* name : {"mcContinue", "mcSave", "mcExit"})
            EXPECT_EQ(app::ChildClipOf(Part(name), "mcTexto")->currentLabel(), "English") << language << " " << name;
        EXPECT_EQ(app::ChildClipOf(Part("mcSaveExit"), "mcTexto")->currentLabel(), "EnglishNoStorage") << language;
        rt::DisplayObject* panel = Part("mcMovieConfirmMusic");
        for (const char* name : {"mcTituloBateria", "mcConfirmAmbSound"})
            EXPECT_EQ(app::ChildClipOf(panel, name)->currentLabel(), "English") << language << " " << name;
        EXPECT_EQ(app::ChildClipOf(app::ChildOf(panel, "mcActivate"), "mcTexto")->currentLabel(), "English");
    }
    EXPECT_EQ(logState().LogText.find("FATAL"), std::string::npos);
}

// The player pauses, switches the sound effects and the auto-save off and goes on; the game is started again
// on the same storage folder and paused: the menu shows what the settings hold, and a tap switches from
// there.
class PauseMenuRestartTest : public fixtures::RunFolderTest {
protected:
    PauseMenuRestartTest() : RunFolderTest("zuvoz-menu-restart") {}

    static constexpr int kPause = 200;  // in play
    const std::string kArgs = "--headless --param LocalStorage=1 --frames ";

    // The frames of the three toggles in a dump.
    static std::string Toggles(const nlohmann::json& dump) {
        std::string out;
        for (const char* name : {"mcSonidoAmbiental", "mcEfectoSonido", "mcAutoSave"})
            for (const nlohmann::json& o : dump.value("objects", nlohmann::json::array()))
                if (o.value("path", "") == std::string("root/mcExit/") + name)
                    out += (out.empty() ? "" : " ") + std::string(name) + "=" + std::to_string(o.value("frame", 0));
        return out;
    }
    // The settings as the game reads them: language;volume;music;effects;auto-save;text speed.
    std::string Settings() const {
        const std::string bytes =
            fixtures::ReadAll(dir_ / "storage" / "desktop" / "Divuriviz" / "zuvoz_tuq" / "settings.txt");
        return DecodeStoredText(std::vector<uint8_t>(bytes.begin(), bytes.end())).value_or("unreadable");
    }
};

TEST_F(PauseMenuRestartTest, TheTogglesShowTheSavedSettingsEveryTimeTheMenuOpens) {
    using fixtures::TapAt;
    const std::string pause = std::to_string(kPause) + " back";
    const int shown = kPause + 20;
    // Where the menu draws its toggles, on a storage folder of its own.
    const nlohmann::json menu = RunInFolder("scout", kArgs + std::to_string(shown), {pause}, {shown}, 120).dumps[shown];
    ASSERT_EQ(Toggles(menu), "mcSonidoAmbiental=2 mcEfectoSonido=2 mcAutoSave=2");
    const std::string effects = "root/mcExit/mcEfectoSonido", autoSave = "root/mcExit/mcAutoSave";

    RunInFolder("storage", kArgs + std::to_string(shown + 40),
                {pause, TapAt(shown, menu, effects), TapAt(shown + 5, menu, autoSave),
                 TapAt(shown + 15, menu, "root/mcExit/mcContinue")},
                {}, 120);
    EXPECT_EQ(Settings(), "Spanish;1;true;false;false;1");

    const fixtures::HeadlessRun again = RunInFolder(
        "storage", kArgs + std::to_string(shown + 20), {pause, TapAt(shown + 5, menu, effects)}, {shown, shown + 15}, 120);
    EXPECT_EQ(Toggles(again.dumps.at(shown)), "mcSonidoAmbiental=2 mcEfectoSonido=1 mcAutoSave=1");
    // A tap on the effects switch turns them on, as the switch shows.
    EXPECT_EQ(Toggles(again.dumps.at(shown + 15)), "mcSonidoAmbiental=2 mcEfectoSonido=2 mcAutoSave=1");
    EXPECT_EQ(Settings(), "Spanish;1;true;true;false;1");
}

}  // namespace
