#pragma once
// The character and prop clips that finish waiting animation tasks: the rest rule on frame 1, the end
// frames of each class's segments, and the walk-cycle frame of the character clips.
#include <string>
#include <vector>

#include "platform/Display.h"

namespace app {

struct AnimationClipClass {
    std::string linkage;
    std::vector<int> endFrames;  // frame numbers from 1
    int walkCycleFrame = 0;      // 0: none (props)
};

// The table of this game's animated clips.
const std::vector<AnimationClipClass>& AnimationClipTable();

class AnimationClip : public rt::Behaviour {
public:
    explicit AnimationClip(const AnimationClipClass& cls) : cls_(cls) {}
    void bind(rt::Clip& clip) override;
    // The walk-cycle frame: the owner item plays the walk label of the character's current view.
    void WalkCycleFrame();

private:
    rt::Clip* clip_ = nullptr;
    const AnimationClipClass& cls_;
};

// A design-time marker (a character's target point): hides itself on its first frame.
class TargetMarker : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override;
};

void RegisterAnimationClipBehaviours();

}  // namespace app
