#pragma once
// The headless host: ticks as fast as it can, with no window or audio device. Time is a manual clock moved
// by one frame's length (1000 / frame rate ms) before each tick, random numbers come from SeededRandom(--seed,
// default 1) and sound from the virtual mixer, so the same command line gives the same run every time. With
// --audio the mixer records what plays to a WAV file, completed when the run ends.
#include <memory>

#include "platform/Host.h"

namespace rt {

class ManualClock;
class Renderer;
class VirtualMixer;

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(const HostOptions& options);
    ~HeadlessHost() override;

    bool open(Stage& stage) override;
    // Stops after --frames N, or without it after the last scripted frame; with neither, when the stage
    // requests exit.
    int run(Stage& stage) override;

private:
    const HostOptions& options_;
    std::shared_ptr<ManualClock> clock_;
    std::shared_ptr<VirtualMixer> mixer_;
    std::unique_ptr<Renderer> renderer_;  // made on the first screenshot
};

}  // namespace rt
