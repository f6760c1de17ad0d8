// The pause machines frame by frame, the save road and its failure, music and volumes, the storage switch.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "engine/core/AdHooks.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameLife.h"
#include "engine/core/Lookups.h"
#include "engine/core/MainLoop.h"
#include "engine/core/PauseControl.h"
#include "engine/world/Scene.h"
#include "fixtures/EngineFixture.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/Library.h"

namespace {

using fixtures::AddClip;

class PauseControlTest : public fixtures::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
        Engine& e = engine();
        room = doc.AddRoom("CUARTO_UNO");
        AddScene("CUARTO_UNO", std::static_pointer_cast<rt::Clip>(room->self()), "");
        taxi = AddClip(room, "mcTaxi", 30);
        menu = doc.Child("mcExit");
        AddClip(menu, "mcSaving")->setVisible(false);
        for (const char* op : {"AddExitListeners", "RemoveExitListeners", "SetGameButtons", "ShowExitMenu",
                               "ShowSaveFailed"}) {
            menu->setOperation(op, [this, op](const rt::List& args) {
                calls.push_back(std::string(op) + (args.empty() ? "" : args[0].asBool() ? "(1)" : "(0)"));
                return rt::Value();
            });
        }
        menu->setOperation("ShowSaving", [this](const rt::List& args) {
            ChildOf(menu, "mcSaving")->setVisible(!args.empty() && args[0].asBool());
            return rt::Value();
        });
        e.Started = true;
        e.GameState = Engine::GAME_RUNNING;
        e.DialogWindow = std::static_pointer_cast<rt::Clip>(doc.Child("mcDialogWindow")->self());
        mixer = std::make_shared<rt::VirtualMixer>();
        rt::services().sound = mixer;
        e.AudioDetected = true;
        framePhases().SaveGame = [this](const std::string&) {
            ++saves;
            return saveResult;
        };
    }
    // One main-loop frame of the machine; the stage's clips advance as in a tick first.
    PauseResult Frame() {
        doc.Tick();
        return ControlBackPressedMobile();
    }
    void TearDown() override { rt::Library::setCurrent(nullptr); }
    bool Saving() const { return ChildOf(menu, "mcSaving")->visible(); }
    // The rooms' loop and the title's theme, a minute each, in the current library; the music switch on.
    void MusicOn() {
        music.loadText(R"({"sounds": [{"name": "calle", "lengthMs": 60000}, {"name": "fondo_cherry", "lengthMs": 60000}]})",
                       "test");
        rt::Library::setCurrent(&music);
        engine().AmbientMusicOn = true;
    }

    rt::Clip* room = nullptr;
    rt::Clip* taxi = nullptr;
    rt::Clip* menu = nullptr;
    std::shared_ptr<rt::VirtualMixer> mixer;
    rt::Library music;
    std::vector<std::string> calls;
    int saves = 0;
    SaveResult saveResult = SaveResult::Saved;
};

// The frame-by-frame order for the full pause (the root has mcGameLoader) and the light one.
TEST_F(PauseControlTest, FullAndLightPauseFrameByFrame) {
    struct Step {
        int pauseStep;  // after the frame
        bool menuLive;
        double frameRate;
        bool taxiFrozen;
    };
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "light");
        SetUp();
        if (full) AddClip(doc.root.get(), "mcGameLoader");
        Engine& e = engine();
        taxi->gotoAndPlay(5);
        HandleBackPressed();
        EXPECT_EQ(Frame(), PauseResult::EndFrame);  // N: PauseGame
        EXPECT_TRUE(menu->visible());
        EXPECT_EQ(e.GameState, Engine::GAME_PAUSED);
        EXPECT_FALSE(menu->mouseEnabled());
        EXPECT_FALSE(room->mouseEnabled());  // in both kinds
        EXPECT_EQ(e.FullPause, full);
        EXPECT_EQ(calls, (std::vector<std::string>{"AddExitListeners", "SetGameButtons(1)"}));
        const int frameAtPause = taxi->currentFrame();
        std::vector<Step> steps = full ? std::vector<Step>{{1, false, 20, false}, {2, false, 20, true}, {3, true, 1, true}}
                                       : std::vector<Step>{{2, false, 20, false}, {3, true, 1, false}};
        for (const Step& s : steps) {
            EXPECT_EQ(Frame(), PauseResult::EndFrame);
            EXPECT_EQ(e.PauseStep, s.pauseStep);
            EXPECT_EQ(menu->mouseEnabled(), s.menuLive) << s.pauseStep;
            EXPECT_EQ(document().MainStage->frameRate(), s.frameRate) << s.pauseStep;
            if (s.taxiFrozen) {
                EXPECT_EQ(taxi->currentFrame(), frameAtPause);
                EXPECT_FALSE(taxi->isPlaying());
            }
        }
        EXPECT_FALSE(e.OpeningExitMenu);
        EXPECT_EQ(Frame(), PauseResult::EndFrame);  // nothing runs while paused
        if (full) {
            EXPECT_EQ(taxi->currentFrame(), frameAtPause);
        }

        HandleBackPressed();  // Continue
        EXPECT_EQ(document().MainStage->frameRate(), 20);  // restored by the request itself
        EXPECT_EQ(Frame(), PauseResult::EndFrame);
        EXPECT_EQ(e.GameState, Engine::GAME_RUNNING);
        EXPECT_FALSE(menu->visible());
        EXPECT_TRUE(room->mouseEnabled());
        EXPECT_EQ(Frame(), PauseResult::Continue);
        if (full) {
            EXPECT_EQ(taxi->currentFrame(), frameAtPause + 1);  // plays on from its frame
        }
    }
}

TEST_F(PauseControlTest, RequestsDuringTheOpeningAreDroppedAndResumingRestoresTheScenePointer) {
    Engine& e = engine();
    room->setMouseChildren(false);  // the content's own switch
    HandleBackPressed();
    Frame();
    HandleBackPressed();
    EXPECT_TRUE(e.OpeningExitMenu);
    EXPECT_FALSE(e.BackPressed);
    EXPECT_NE(logState().LogText.find("sale de HandleBackPressed por  1"), std::string::npos);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(e.PauseStep, 3);
    HandleBackPressed();
    Frame();
    EXPECT_EQ(e.GameState, Engine::GAME_RUNNING);
    EXPECT_TRUE(room->mouseEnabled());
    EXPECT_FALSE(room->mouseChildren());  // given back as it was, not forced on
}

// A save from the menu runs two frames after the request; a failed one gives the menu back and leaves no
// request pending; a pending auto-save opens the menu without its buttons and saves.
TEST_F(PauseControlTest, SaveRoadsAndTheirFailure) {
    Engine& e = engine();
    for (SaveResult result : {SaveResult::Saved, SaveResult::Failed}) {
        SCOPED_TRACE(result == SaveResult::Saved ? "saved" : "failed");
        saveResult = result;
        saves = 0;
        HandleBackPressed();
        for (int i = 0; i < 4; ++i) Frame();
        calls.clear();
        e.SaveRequested = true;  // the menu's Save button
        e.SaveStep = 0;
        menu->setMouseEnabled(false);
        ChildOf(menu, "mcSaving")->setVisible(true);
        EXPECT_EQ(Frame(), PauseResult::EndFrame);
        EXPECT_EQ(saves, 0);
        const PauseResult r = Frame();
        EXPECT_EQ(saves, 1);
        EXPECT_FALSE(e.SaveRequested);
        EXPECT_FALSE(Saving());
        if (result == SaveResult::Failed) {
            EXPECT_EQ(r, PauseResult::SaveFailed);
            EXPECT_TRUE(menu->visible());
            EXPECT_TRUE(menu->mouseEnabled());
            EXPECT_EQ(calls, (std::vector<std::string>{"AddExitListeners", "SetGameButtons(1)", "ShowSaveFailed"}));
            HandleBackPressed();  // the player can leave the pause
            Frame();
        } else {
            EXPECT_EQ(r, PauseResult::EndFrame);
        }
        EXPECT_EQ(e.GameState, Engine::GAME_RUNNING);
        EXPECT_FALSE(menu->visible());
        EXPECT_EQ(Frame(), PauseResult::Continue);
        EXPECT_EQ(saves, 1);
    }

    // The auto-save: no game buttons, the saving label, one try, then play resumes.
    saveResult = SaveResult::Failed;
    saves = 0;
    calls.clear();
    e.AutoSavePending = true;
    HandleBackPressed();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"AddExitListeners", "SetGameButtons(0)"}));
    Frame();
    Frame();  // step 2: the save is requested
    EXPECT_TRUE(e.SaveRequested);
    EXPECT_TRUE(Saving());
    Frame();
    EXPECT_EQ(Frame(), PauseResult::SaveFailed);
    EXPECT_FALSE(e.AutoSavePending);
    EXPECT_FALSE(e.SaveRequested);
    EXPECT_EQ(saves, 1);
}

// Back, Ctrl or a focus loss while an auto-save opens its menu or saves is taken once the save has ended:
// the game does not play on unattended. A failed save keeps the game paused, which is what was asked.
TEST_F(PauseControlTest, RequestsDuringAnAutoSaveAreTakenOnceItEnds) {
    struct Case {
        const char* what;
        int atFrame;  // of the auto-save's frames: 0 before the pause is entered, 1 opening, 4 saving
        bool focusLoss;
        SaveResult result;
    } cases[] = {
        {"Back before the pause is entered", 0, false, SaveResult::Saved},
        {"Back while the menu opens", 1, false, SaveResult::Saved},
        {"Ctrl while saving", 4, false, SaveResult::Saved},
        {"focus lost while the menu opens", 1, true, SaveResult::Saved},
        {"focus lost while saving", 4, true, SaveResult::Saved},
        {"Back while saving, the save fails", 4, false, SaveResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Engine& e = engine();
        saves = 0;
        saveResult = c.result;
        e.AutoSavePending = true;
        HandleBackPressed();
        for (int frame = 0; frame <= 6; ++frame) {
            if (frame == c.atFrame) {
                if (c.focusLoss) onApplicationDeactivate();
                else HandleBackPressed();
            }
            CheckDeactivation();
            Frame();
        }
        EXPECT_EQ(saves, 1);
        EXPECT_FALSE(e.AutoSavePending);
        // Paused again (or still), with the menu live and nothing pending.
        for (int i = 0; i < 4; ++i) {
            CheckDeactivation();
            Frame();
        }
        EXPECT_EQ(e.GameState, Engine::GAME_PAUSED);
        EXPECT_TRUE(menu->visible());
        EXPECT_TRUE(menu->mouseEnabled());
        EXPECT_FALSE(e.BackPressed || e.BackAfterSave || e.AppDeactivated || e.SaveRequested);
        HandleBackPressed();  // Continue
        Frame();
        EXPECT_EQ(e.GameState, Engine::GAME_RUNNING);
    }
}

// The end of an ad puts an auto-save that is not long overdue off by 30 seconds and brings the music back;
// the end of an ad before the game lets the start-up go on.
TEST_F(PauseControlTest, TheEndOfAnAdPutsTheAutoSaveOffAndBringsTheMusicBack) {
    Engine& e = engine();
    rt::Library library;
    library.loadText(R"({"sounds": [{"name": "calle", "lengthMs": 60000}]})", "test");
    rt::Library::setCurrent(&library);
    e.AmbientMusicOn = true;
    e.curScene->PlayAmbientalSound("calle", false, true);
    struct Case {
        int played, saved;  // frames
        double seconds;     // since the save, after the ad
        int savedAfter;
    } cases[] = {
        {20 * 305, 0, 275, 600},                // 5 s overdue: 30 s later
        {20 * 10, 0, 1, 200},                   // 10 s played: the clock's origin moves up to now
        {20 * 320, 20 * 5, 315, 20 * 5},        // 15 s overdue: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        e.NewVersion = c.played;
        e.NewVersionSaved = c.saved;
        ShowAd();  // no ad to show: it ends at once
        EXPECT_EQ(e.SecondsSinceSave, c.seconds);
        EXPECT_EQ(e.NewVersionSaved, c.savedAfter);
        EXPECT_EQ(mixer->playingSounds(), (std::vector<std::string>{"calle"}));
        EXPECT_FALSE(e.ShowingAd);
    }
    // The auto-save really comes 30 seconds later: 5 s overdue at the ad, it is due after 25 s more of play.
    e.LocalStorageEnabled = true;
    e.AutoSave = true;
    e.NewVersion = 20 * 305;
    e.NewVersionSaved = 0;
    EXPECT_TRUE(AutoSaveDue());
    ShowAd();
    EXPECT_FALSE(AutoSaveDue());
    e.NewVersion += 20 * 25 - 1;
    EXPECT_FALSE(AutoSaveDue());
    ++e.NewVersion;
    EXPECT_TRUE(AutoSaveDue());
    rt::Library::setCurrent(nullptr);

    auto root = fixtures::MakeClip("root", 3);
    root->gotoAndStop(1);
    doc.stage->addChild(root);
    document().Root = root;
    e.ShowingAd = true;
    ResumeGameAfterAd();
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(e.ShowingAd);
    EXPECT_NE(logState().LogText.find("Se cerro el anuncio del Preloader"), std::string::npos);
}

TEST_F(PauseControlTest, SceneMusicStopsForThePauseAndComesBackIncludingWhenSwitchedOnInTheMenu) {
    Engine& e = engine();
    rt::Library library;
    library.loadText(R"({"sounds": [{"name": "calle", "lengthMs": 60000}]})", "test");
    rt::Library::setCurrent(&library);
    for (bool onAtStart : {true, false}) {
        SCOPED_TRACE(onAtStart);
        e.AmbientMusicOn = onAtStart;
        e.PrevAmbSound.clear();
        e.curScene->PlayAmbientalSound("calle", false, true);
        EXPECT_EQ(mixer->playingCount(), onAtStart ? 1 : 0);
        HandleBackPressed();
        for (int i = 0; i < 4; ++i) Frame();
        EXPECT_EQ(mixer->playingCount(), 0);
        EXPECT_EQ(mixer->masterVolume(), 0);
        e.AmbientMusicOn = true;  // the menu's music toggle
        HandleBackPressed();
        Frame();
        EXPECT_EQ(mixer->masterVolume(), 1);
        EXPECT_EQ(mixer->playingSounds(), (std::vector<std::string>{"calle"}));
        e.AmbientSoundChannel->stop();
        e.AmbientSoundChannel.reset();
    }
    rt::Library::setCurrent(nullptr);
}

// At Continue the music goes on from where the pause stopped it, the rooms' loop in play and the title's
// theme before it; kept off through a resume by the switch, it starts from its beginning when switched on.
TEST_F(PauseControlTest, TheMusicGoesOnFromWhereThePauseStoppedItUnlessTheSwitchKeptItOff) {
    Engine& e = engine();
    MusicOn();
    e.curScene->PlayAmbientalSound("calle", false, true);
    auto pauseAndContinue = [&](const std::function<void()>& inThePause) {
        HandleBackPressed();
        for (int i = 0; i < 4; ++i) Frame();
        inThePause();
        HandleBackPressed();
        Frame();
    };
    for (int i = 0; i < 30; ++i) mixer->frameAdvanced(50);
    const ChannelPtr before = e.AmbientSoundChannel;
    pauseAndContinue([] {});
    ASSERT_TRUE(e.AmbientSoundChannel);
    EXPECT_NE(e.AmbientSoundChannel, before);
    EXPECT_GE(before->positionMs(), 1500);
    EXPECT_DOUBLE_EQ(e.AmbientSoundChannel->positionMs(), before->positionMs());
    // Off in one pause, on in the next.
    mixer->frameAdvanced(50);
    pauseAndContinue([&] { e.AmbientMusicOn = false; });
    EXPECT_FALSE(e.AmbientSoundChannel);
    pauseAndContinue([&] { e.AmbientMusicOn = true; });
    ASSERT_TRUE(e.AmbientSoundChannel);
    EXPECT_DOUBLE_EQ(e.AmbientSoundChannel->positionMs(), 0);
    e.AmbientSoundChannel->stop();
    e.AmbientSoundChannel.reset();

    // Before play: the pre-game machine opens the menu in two frames and closes it in one.
    e.Started = false;
    e.GameState = Engine::GAME_NOT_STARTED;
    e.IntroMusicOn = true;
    PlayMusic();
    for (int i = 0; i < 10; ++i) mixer->frameAdvanced(50);
    const ChannelPtr theme = e.IntroMusicChannel;
    ASSERT_TRUE(theme);
    HandleBackPressed();
    ControlBackPressed();
    menu->setVisible(true);
    ControlBackPressed();
    EXPECT_FALSE(e.IntroMusicChannel);
    HandleBackPressed();
    ControlBackPressed();
    ASSERT_TRUE(e.IntroMusicChannel);
    EXPECT_DOUBLE_EQ(theme->positionMs(), 500);
    EXPECT_DOUBLE_EQ(e.IntroMusicChannel->positionMs(), 500);
}

// The place a stop keeps is the stopped music's only. The title's theme stopped by the volume at 0, a
// continued saved game sets its rooms' loop and begins: the loop starts from its beginning, not where the
// theme stood.
TEST_F(PauseControlTest, AnotherMusicSetWhileTheMusicIsStoppedStartsFromItsBeginning) {
    Engine& e = engine();
    MusicOn();
    e.GameState = Engine::GAME_NOT_STARTED;
    e.IntroMusicOn = true;
    PlayMusic();
    for (int i = 0; i < 10; ++i) mixer->frameAdvanced(50);
    SetVolume(0);
    ASSERT_FALSE(e.IntroMusicChannel);
    e.LoadSavedGame = true;  // what the load leaves
    e.PrevAmbSound = "calle";
    e.PlayingSceneMusic = true;
    BeginPlay();
    ASSERT_TRUE(e.AmbientSoundChannel);
    EXPECT_EQ(mixer->playingSounds(), (std::vector<std::string>{"calle"}));
    EXPECT_DOUBLE_EQ(e.AmbientSoundChannel->positionMs(), 0);
}

TEST_F(PauseControlTest, PreGameMachineOpensInTwoFramesAndClosesInOne) {
    Engine& e = engine();
    e.Started = false;
    e.GameState = Engine::GAME_NOT_STARTED;
    EXPECT_FALSE(ControlBackPressed());
    HandleBackPressed();
    EXPECT_TRUE(ControlBackPressed());
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowExitMenu"}));
    menu->setVisible(true);  // what the menu's ShowExitMenu does
    EXPECT_TRUE(ControlBackPressed());
    EXPECT_EQ(document().MainStage->frameRate(), 1);
    EXPECT_FALSE(e.BackPressed);
    HandleBackPressed();
    EXPECT_EQ(document().MainStage->frameRate(), 20);
    EXPECT_TRUE(ControlBackPressed());
    EXPECT_FALSE(menu->visible());
    EXPECT_FALSE(e.ClosingExitMenu);
}

TEST_F(PauseControlTest, VolumesAndTheStorageSwitch) {
    Engine& e = engine();
    SetScenesVolume(0);
    EXPECT_EQ(room->soundVolume(), 0);
    SetScenesVolume(1);
    EXPECT_EQ(room->soundVolume(), 1);
    SetVolume(0.5);
    EXPECT_EQ(mixer->masterVolume(), 0.5);

    e.AutoSaveSuspended = true;
    SetLocalStorageState(1);
    EXPECT_FALSE(e.LocalStorageEnabled);
    EXPECT_FALSE(e.AutoSaveSuspended);
    EXPECT_NE(logState().LogText.find("1 Engine.LocalStorageEnabled=false;"), std::string::npos);
    SetLocalStorageState(0);
    EXPECT_TRUE(e.LocalStorageEnabled);
    EXPECT_TRUE(e.GameFolder.has_value());
}

}  // namespace
