/*
 * Pausing, saving and resuming share the engine's lists of scene clips. A pause scans the clip
 * tree twice through SnapshotClipFrames and ScanClipFrames, comparing frames to find what moves.
 * RecordPlayingClips can extend the resulting list for a save, and ReplayFrozenClips later walks
 * it. PlayingMovies and PlayingMoviesFrame are parallel, so each clip added needs its frame added
 * at the same position. The remaining functions treat walkers, flow movies, open menus and timer
 * widgets separately.
 */
#include "engine/core/Freezing.h"

#include <algorithm>

#include "engine/core/ClipUtils.h"
#include "engine/core/Engine.h"
#include "engine/tasks/Dispatcher.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

namespace {

// Gives an empty string when the timer clip, its txtTimer child or a text field behind that child
// is absent, so a save can read timers that do not exist.
std::string TimerText(const std::string& timerName) {
    const auto* field = ChildOf(RootChild(timerName), "txtTimer");
    const auto* text = field ? field->asTextField() : nullptr;
    return text ? text->text() : "";
}

// A hidden menu is left alone, because the task is looked up from the clip and only a menu on
// screen should end its wait.
void FinishMenuTask(const std::string& menuName) {
    rt::DisplayObject* menu = RootChild(menuName);
    if (!menu || !menu->visible()) return;
    if (objTask* task = ClipTask(*menu)) task->FinishTask();
}

}  // namespace

void PauseWalkingClips(bool pause) {
    for (objMovieCharacter* character : engine().MovieCharacters) {
        if (!character || !character->swWalking || !character->CurMovie) continue;
        if (pause) character->CurMovie->stop();
        else character->CurMovie->play();
    }
}

void PauseMovies(bool pause) {
    Engine& e = engine();
    if (e.curFlowFriend) e.curFlowFriend->PauseMovies(pause);
    for (objFriend* flow : e.FreeFlows)
        if (flow) flow->PauseMovies(pause);
}

void SnapshotClipFrames(int mode) {
    Engine& e = engine();
    e.nFrameSnapshots = 0;
    // Mode 1 leaves PlayingMovies as it was; any other value takes the second branch, which keeps
    // FramesBeforePause because the scan compares against it.
    if (mode == 1) {
        e.FramesBeforePause.clear();
        e.FramesAfterPause.clear();
    } else {
        e.FramesAfterPause.clear();
        e.PlayingMovies.Clear();
        e.PlayingMoviesFrame.Clear();
        e.nPlayingMovies = 0;
    }
    for (objScene* scene : e.Scenes)
        if (scene && scene->Movie) ScanClipFrames(scene->Movie.get(), mode);
}

void ScanClipFrames(rt::DisplayObject* container, int mode) {
    rt::Container* box = container ? container->asContainer() : nullptr;
    if (!box) return;
    Engine& e = engine();
    // A copy: sending a clip back to its frame rebuilds that clip's children, never its siblings', but the
    // walk must not depend on it.
    const auto children = box->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        rt::DisplayObject* child = it->get();
        rt::Clip* clip = child->kind() == rt::Kind::Clip ? child->asClip() : nullptr;
        if (clip) {
            ++e.nFrameSnapshots;
            const int frame = clip->currentFrame();
            if (mode == 1) {
                e.FramesBeforePause[*it] = frame;
            } else {
                e.FramesAfterPause[*it] = frame;
                // A clip at frame 12 in the first scan and 14 now is sent back to 12, stopped and
                // listed with 12. One still at 12 is left untouched, and one that appeared after
                // the first scan has no earlier frame and is not frozen.
                auto before = e.FramesBeforePause.find(*it);
                if (before != e.FramesBeforePause.end() && before->second != frame) {
                    clip->gotoAndStop(before->second);
                    e.PlayingMovies.Add(std::static_pointer_cast<rt::Clip>(*it));
                    e.PlayingMoviesFrame.Add(before->second);
                    e.nPlayingMovies = e.PlayingMovies.Count();
                }
            }
        }
        // Runs for children that are not clips too, since a plain container may hold clips. It
        // follows the rewind, so the children visited are those of the restored frame.
        ScanClipFrames(child, mode);
    }
}

namespace {

void RecordPlaying(const rt::DisplayObject* container) {
    const rt::Container* box = container ? container->asContainer() : nullptr;
    if (!box) return;
    Engine& e = engine();
    for (int i = box->numChildren() - 1; i >= 0; --i) {
        rt::DisplayObject* child = box->getChildAt(i);
        if (!child) continue;
        rt::Clip* clip = child->kind() == rt::Kind::Clip ? child->asClip() : nullptr;
        // A clip already listed is skipped, which keeps its frozen frame and prevents a second
        // entry.
        if (clip && clip->isPlaying() &&
            std::find(e.PlayingMovies.begin(), e.PlayingMovies.end(), child->self()) == e.PlayingMovies.end()) {
            e.PlayingMovies.Add(std::static_pointer_cast<rt::Clip>(child->self()));
            e.PlayingMoviesFrame.Add(clip->currentFrame());
        }
        RecordPlaying(child);
    }
}

}  // namespace

void RecordPlayingClips(bool keepFrozen) {
    Engine& e = engine();
    if (!keepFrozen) {
        e.PlayingMovies.Clear();
        e.PlayingMoviesFrame.Clear();
    }
    for (objScene* scene : e.Scenes)
        if (scene && scene->Movie) RecordPlaying(scene->Movie.get());
    // The count is refreshed last because ReplayFrozenClips uses it as its upper limit.
    e.nPlayingMovies = e.PlayingMovies.Count();
}

void ReplayFrozenClips() {
    Engine& e = engine();
    const int count = e.nPlayingMovies.value_or(0);
    // These lists are indexed from 1, and the second bound guards against a count larger than the
    // list.
    for (int i = 1; i <= count && i <= e.PlayingMovies.Count(); ++i) {
        ClipPtr clip = e.PlayingMovies[i];
        if (!clip) continue;
        // Without a recorded frame the clip simply plays on from where it stands.
        const int frame = i <= e.PlayingMoviesFrame.Count() ? e.PlayingMoviesFrame[i] : clip->currentFrame();
        if (clip->currentFrame() == frame) clip->play();
        else clip->gotoAndPlay(frame);
    }
}

void SaveWalkingPaths() {
    for (objMovieCharacter* character : engine().MovieCharacters)
        if (character && character->swWalking) character->SavePath();
}

void RestoreWalkingPaths() {
    for (objMovieCharacter* character : engine().MovieCharacters)
        if (character && character->swWalking) character->LoadPath();
}

void FinishOpenMenus() {
    FinishMenuTask("mcMenuScene");
    FinishMenuTask("mcMenuInv");
}

void SaveTimerWidgets() {
    Engine& e = engine();
    e.mcTimerVisible = RootChildVisible("mcTimer");
    e.mcTimerVisible2 = RootChildVisible("mcTimer2");
    e.btnContinuarVisible = RootChildVisible("btnTimerContinuar");
    e.btnAlcanzarVisible = RootChildVisible("btnTimerAlcanzar");
    e.btnPausarVisible = RootChildVisible("btnTimerPausar");
    e.mcTimerText = TimerText("mcTimer");
    e.mcTimerText2 = TimerText("mcTimer2");
}
