/*
 * Puts scripts on chosen frames of the character and prop clips, so that playing onto such a frame
 * ends an animation segment or restarts the walk cycle. Each table row becomes a factory in the
 * library, and the AnimationClip it makes reads its frames from that row in bind.
 */
#include "app/shell/AnimationClips.h"

#include <algorithm>
#include <set>

#include "engine/core/Engine.h"
#include "engine/tasks/Dispatcher.h"
#include "engine/world/Characters.h"
#include "engine/world/Item.h"
#include "platform/Library.h"

namespace app {

// The rows must live as long as the program and stay in place: the factories and each
// AnimationClip keep references to them. A row with no end frames and walk frame 0 gets the frame
// 1 script alone.
const std::vector<AnimationClipClass>& AnimationClipTable() {
    static const std::vector<AnimationClipClass> kTable = {
        {"mcAbuelita_201", {11, 15, 21, 27, 36, 43, 54}, 4},
        {"mcEstudiante_101", {36, 53, 56}, 25},
        {"mcFenwo_118", {14, 26}, 9},
        {"mcAutoRoba_Graph_88", {18, 24, 46, 73, 79, 87}, 0},
        {"mcChorosTaxi_Graph_182", {9, 18, 31, 40, 48, 53, 60, 63, 83, 86, 94}, 0},
        {"mcTaxi_Graph_163", {4, 19, 27, 32, 35, 61, 83, 118, 131}, 0},
        {"mcJoven_Graph_133", {19, 29, 54}, 0},
        {"mcMoto1_Graph_137", {3, 12}, 0},
        {"mcNieto_Graph_212", {10}, 0},
        {"mcSenora_Graph_159", {4}, 0},
        {"mcChorosAbuela_Graph_210", {}, 0},
        {"mcMoto2_Graph_128", {}, 0},
    };
    return kTable;
}

void AnimationClip::bind(rt::Clip& clip) {
    clip_ = &clip;
    clip.addFrameScript(1, [this] { OnClipFirstFrame(*clip_); });
    // One script per frame (a new one would replace the old): an end frame, the walk-cycle frame, or both.
    std::set<int> frames(cls_.endFrames.begin(), cls_.endFrames.end());
    if (cls_.walkCycleFrame > 0) frames.insert(cls_.walkCycleFrame);
    // Frame 1 already has its script from above, and another would replace it.
    frames.erase(1);
    for (int frame : frames) {
        // For mcEstudiante_101 the set is 25, 36, 53, 56: frame 25 only walks, the other three
        // only end a segment.
        bool ends = std::find(cls_.endFrames.begin(), cls_.endFrames.end(), frame) != cls_.endFrames.end();
        bool walks = frame == cls_.walkCycleFrame;
        clip.addFrameScript(frame, [this, ends, walks] {
            if (ends) OnClipSegmentEnd(*clip_);
            if (walks) WalkCycleFrame();
        });
    }
}

void AnimationClip::WalkCycleFrame() {
    // A walk restarted while a saved game is loading would move the clip off the frame being
    // restored.
    if (engine().IsLoadingGame) return;
    objItem* owner = clip_->props().get("objOwner").asObject<objItem>();
    if (!owner || !owner->MovieCharacter || !owner->MovieCharacter->swWalking) return;
    // Only the view the character walks in now: three calls in a row would always end on the back view.
    owner->PlayWalkCycle(owner->MovieCharacter->curWalkMode);
}

void TargetMarker::bind(rt::Clip& clip) {
    rt::Clip* self = &clip;
    clip.addFrameScript(1, [self] { self->setVisible(false); });
}

void RegisterAnimationClipBehaviours() {
    // Capturing by reference is sound because cls names a row of the static table, not a loop
    // copy.
    for (const AnimationClipClass& cls : AnimationClipTable())
        rt::Library::registerBehaviour(cls.linkage, [&cls] { return std::make_unique<AnimationClip>(cls); });
    rt::Library::registerBehaviour("mcTarget_102", [] { return std::make_unique<TargetMarker>(); });
}

}  // namespace app
