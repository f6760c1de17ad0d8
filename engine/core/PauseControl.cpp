#include "engine/core/PauseControl.h"

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/Display.h"
#include "platform/Stage.h"

namespace {

bool TransitionInProgress() {
    const Engine& e = engine();
    return e.OpeningExitMenu || e.ClosingExitMenu || e.SaveRequested;
}

}  // namespace

void HandleBackPressed() {
    Engine& e = engine();
    if (TransitionInProgress()) {
        WriteLog("sale de HandleBackPressed por  1");
        return;
    }
    if (e.Started) {
        e.BackPressed = true;
    } else if (!e.BackPressed) {
        e.BackPressed = true;
        e.BackPressedStep = 0;
        e.OpeningExitMenu = false;
        e.ClosingExitMenu = false;
    }
    // The paused game runs at 1 frame per second; the frame that handles the request comes at the normal rate.
    if (RootChildVisible("mcExit") && document().MainStage)
        document().MainStage->setFrameRate(document().DefaultFrameRate);
}

void CheckDeactivation() {
    Engine& e = engine();
    if (!e.AppDeactivated || TransitionInProgress()) return;
    if (!RootChildVisible("mcExit")) HandleBackPressed();
    e.AppDeactivated = false;
}

bool AutoSaveDue() {
    Engine& e = engine();
    if (e.AutoSaveSuspended || !e.LocalStorageEnabled || !e.AutoSave || e.AutoSavePending) return false;
    e.SecondsSinceSave = static_cast<double>(e.NewVersion - e.NewVersionSaved) / FramesPerSecond();
    if (e.SecondsSinceSave < e.SecondsAutoSave || RootChildVisible("mcFacebookShare")) return false;
    double overdue = e.SecondsSinceSave - e.SecondsAutoSave;
    return !e.TimerRunning && e.nFreeFlows == 0 && (!e.curFlowFriend || overdue > e.MaxAutoSaveWait);
}

bool ControlBackPressed() { return false; }

PauseResult ControlBackPressedMobile() { return PauseResult::Continue; }
