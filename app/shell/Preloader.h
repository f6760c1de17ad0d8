#pragma once
// The preloader: counts the loading percentage and lets the root timeline play on from its first frame
// once the movie is loaded. It runs in every build (hidden in the installed application).
#include "platform/Display.h"

namespace app {

// The counter (mcLoader): the percentage text and the last percentage.
class LoaderCounter : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override;
    // Bytes loaded over bytes total, times 100, rounded up; the text hides at 100.
    void UpdatePercent();
    // At 100 sets GameLoaded and, when the root may play, plays it on.
    void CheckLoaded();
    int LoadPercent = 0;

private:
    rt::Clip* clip_ = nullptr;
};

// The preloader clip (two frames looping until loaded): frame 1 counts, frame 2 checks.
class Preloader : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override;

private:
    rt::Clip* clip_ = nullptr;
    LoaderCounter fallback_;  // counts when the art has no mcLoader, so that the start-up never waits
    LoaderCounter* Counter();
};

// The percentage of a load: 100 when there is nothing to load.
int LoadPercentOf(double bytesLoaded, double bytesTotal);

void RegisterPreloaderBehaviours();

}  // namespace app
