#pragma once
// Sound: library sounds by name, channels with a position and a completion event, a mixer with a master
// volume and a stop-all. Two backends: SDL2_mixer (window) and a virtual one (headless, tests) whose
// channels advance with the played frames and complete deterministically.
#include <functional>
#include <memory>
#include <string>

namespace rt {

class Channel {
public:
    virtual ~Channel();
    virtual double positionMs() const = 0;
    virtual bool playing() const = 0;
    virtual void setVolume(double v) = 0;
    // Stops without reporting completion.
    virtual void stop() = 0;
    // Called once after the last loop (delivered in step 1 of a tick). Not called after stop().
    virtual void onComplete(std::function<void()> fn) = 0;
};

class SoundMixer {
public:
    virtual ~SoundMixer();
    // Plays a library sound; loops up to 9,999,999; null when the sound is unknown or no channel is free.
    virtual std::shared_ptr<Channel> play(const std::string& name, double startMs = 0, int loops = 1,
                                          double volume = 1.0) = 0;
    virtual double soundLengthMs(const std::string& name) const = 0;  // 0 when unknown
    virtual bool hasSound(const std::string& name) const = 0;
    virtual void setMasterVolume(double v) = 0;
    virtual double masterVolume() const = 0;
    // Stops every channel; reports no completions.
    virtual void stopAll() = 0;
    // Called once per played frame by the stage (the virtual backend advances its channels here).
    virtual void frameAdvanced(double frameMs) = 0;
};

}  // namespace rt
