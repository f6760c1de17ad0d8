// The pause machines frame by frame, the save road and its failure, music and volumes, the storage switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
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
        for (const char* op : {"AddExitListeners", "RemoveExitListeners", "SetGameButtons", "ShowExitMenu"}) {
            menu->setOperation(op, [this, op](const rt::List& args) {
                calls.push_back(std::string(op) + (args.empty() ? "" : args[0].asBool() ? "(1)" : "(0)"));
                return rt::Value();
            });
        }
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
    bool Saving() const { return ChildOf(menu, "mcSaving")->visible(); }

    rt::Clip* room = nullptr;
    rt::Clip* taxi = nullptr;
    rt::Clip* menu = nullptr;
    std::shared_ptr<rt::VirtualMixer> mixer;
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
            EXPECT_EQ(calls, (std::vector<std::string>{"AddExitListeners", "SetGameButtons(1)"}));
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
