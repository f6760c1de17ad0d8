/*
 * Runs the stage without a window, on a manual clock, seeded random numbers and a virtual mixer.
 * open() installs these as services and must succeed before run(), which uses the clock and mixer
 * directly. Each frame advances the clock, applies the script, ticks the stage, draws if a picture
 * is needed, and then lets the script write its outputs.
 */
#include "platform/HeadlessHost.h"

#include "platform/HostScript.h"
#include "platform/LogSink.h"
#include "platform/Renderer.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/Stage.h"

namespace rt {

// Only a reference is kept, so the options must outlive the host.
HeadlessHost::HeadlessHost(const HostOptions& options) : options_(options) {}
HeadlessHost::~HeadlessHost() = default;

bool HeadlessHost::open(Stage&) {
    Services& s = services();
    clock_ = std::make_shared<ManualClock>();
    s.clock = clock_;
    s.random = std::make_shared<SeededRandom>(options_.seed.value_or(1));
    mixer_ = std::make_shared<VirtualMixer>();
    s.sound = mixer_;
    if (!options_.audioFile.empty()) {
        std::string error;
        if (!mixer_->recordTo(options_.audioFile, error)) {
            logLine("host: --audio: " + error);
            return false;
        }
    }
    // Without --storage a headless run keeps the default services' temporary root: a scripted run must never
    // touch the player's saved game.
    installCommonServices(options_, "");
    return true;
}

int HeadlessHost::run(Stage& stage) {
    HostScript script(options_);
    const uint64_t last = options_.frames.value_or(options_.lastScheduledFrame());
    // An explicit frame count of 0 runs no frames; it does not mean until exit.
    const bool untilExit = !options_.frames && last == 0;
    bool written = true;
    uint64_t frame = 1;
    for (; (untilExit || frame <= last) && !stage.exitRequested(); ++frame) {
        const double fps = stage.frameRate();
        // At 25 frames per second this is 40 ms; a rate of 0 or less moves time by a second.
        clock_->advance(fps > 0 ? 1000.0 / fps : 1000.0);
        script.beforeTick(stage, frame);
        stage.tick();
        // Only the frames with a screenshot are drawn: the rest of the run needs no pixels.
        if (script.needsPicture(frame)) {
            if (!renderer_)
                renderer_ = std::make_unique<Renderer>(static_cast<int>(stage.stageWidth()),
                                                       static_cast<int>(stage.stageHeight()));
            renderer_->render(stage);
        }
        // afterTick stands on the left so that it still runs after an earlier output has failed.
        written = script.afterTick(stage, frame, renderer_.get()) && written;
    }
    if (std::string why; !mixer_->finishRecording(&why)) {
        logWriteFailure("host: --audio", options_.audioFile, why);
        written = false;
    }
    if (stage.exitRequested()) {
        // The loop has already stepped past the frame that asked: an exit during frame 5 of 10
        // leaves frame at 6. An exit in the last frame cuts nothing short and is not logged.
        if (frame <= last) logLine("host: the stage asked to exit at frame " + std::to_string(frame - 1) +
                                   "; later outputs are not written");
        return exitCode(stage.exitCode(), written);
    }
    return exitCode(0, written);
}

}  // namespace rt
