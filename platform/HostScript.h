#pragma once
// What both hosts do around each tick for a scripted run: queue the scripted input of the frame before its
// tick, and after the tick's render write the screenshots and display-tree dumps asked for that frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/HostOptions.h"

namespace rt {

class Renderer;
class Stage;

// A scripted tap and the path of the topmost object shown under it when it came (after the previous frame),
// whatever takes the pointer there; "" when nothing is shown under it.
struct TapSeen {
    double x = 0, y = 0;
    std::string shown;
};

class HostScript {
public:
    explicit HostScript(const HostOptions& options) : options_(options) {}

    // Queues the input of `frame` on the stage (a tap is a press and a release in the same frame; a key is
    // pressed in its frame and released in the next one, so that it reads as held for one frame).
    void beforeTick(Stage& stage, uint64_t frame);
    // Is a screenshot asked for `frame`? (The headless host renders only those frames.)
    bool needsPicture(uint64_t frame) const;
    // Writes the outputs of `frame`; `picture` holds the frame's render (needed when needsPicture(frame)).
    // Answers false when an output could not be written.
    bool afterTick(const Stage& stage, uint64_t frame, const Renderer* picture);

private:
    const HostOptions& options_;
    size_t nextInput_ = 0;
    std::vector<int> releaseKeys_;  // keys pressed last frame, released before this one
    std::vector<TapSeen> taps_;     // the taps of the frame being run
};

// The display tree as JSON: one entry per display object, depth first in child order, with its path of
// instance names from the stage ("root/mcScene/mcWalkRange"), kind, visible, alpha, x, y, scaleX, scaleY and
// bounds in stage coordinates; clips add frame, totalFrames, label and playing; text fields add text. `taps`
// are the frame's scripted taps with what each met on screen.
std::string dumpDisplayTree(const Stage& stage, const std::vector<TapSeen>& taps = {});

}  // namespace rt
