#include "platform/Sound.h"

#include <algorithm>
#include <cmath>

#include "platform/Library.h"
#include "platform/Services.h"
#include "platform/SoundTiming.h"

namespace rt {

Channel::~Channel() = default;
SoundMixer::~SoundMixer() = default;

namespace sound {

const SoundDef* find(const std::string& name) {
    Library* lib = Library::current();
    return lib ? lib->sound(name) : nullptr;
}

int clampLoops(int loops) { return std::clamp(loops, 1, MaxLoops); }

double clampVolume(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

Timing::Timing(double lengthMs, double start, int loopCount)
    : startMs(std::isfinite(start) ? std::clamp(start, 0.0, std::max(lengthMs, 0.0)) : 0.0),
      segmentMs(std::max(lengthMs - startMs, 0.0)),
      loops(clampLoops(loopCount)) {}

double Timing::positionAt(double elapsedMs) const {
    if (segmentMs <= 0) return startMs;
    if (elapsedMs >= totalMs()) return startMs + segmentMs;
    return startMs + std::fmod(elapsedMs, segmentMs);
}

void deliverCompletion(std::function<void()> fn, std::shared_ptr<const bool> cancelled) {
    if (!fn) return;
    runBetweenFrames([fn = std::move(fn), cancelled = std::move(cancelled)] {
        if (!*cancelled) fn();
    });
}

}  // namespace sound

class VirtualMixer::VirtualChannel : public Channel {
public:
    VirtualChannel(std::string name, const sound::Timing& timing, double volume)
        : name_(std::move(name)), timing_(timing), volume_(sound::clampVolume(volume)) {}

    double positionMs() const override { return timing_.positionAt(elapsedMs_); }
    bool playing() const override { return playing_; }
    void setVolume(double v) override { volume_ = sound::clampVolume(v); }
    double volume() const override { return volume_; }
    void stop() override {
        playing_ = false;
        *cancelled_ = true;
        done_ = nullptr;  // drops whatever the callback holds, the channel itself included
    }
    void onComplete(std::function<void()> fn) override {
        if (playing_) done_ = std::move(fn);
    }

    const std::string& name() const { return name_; }
    // Adds one frame; reports completion when the last loop ends inside it.
    void advance(double frameMs) {
        if (!playing_) return;
        elapsedMs_ += frameMs;
        if (elapsedMs_ < timing_.totalMs()) return;
        playing_ = false;
        sound::deliverCompletion(std::move(done_), cancelled_);
        done_ = nullptr;
    }

private:
    std::string name_;
    sound::Timing timing_;
    double volume_;
    double elapsedMs_ = 0;
    bool playing_ = true;
    std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
    std::function<void()> done_;
};

VirtualMixer::VirtualMixer() = default;

VirtualMixer::~VirtualMixer() { VirtualMixer::stopAll(); }

std::shared_ptr<Channel> VirtualMixer::play(const std::string& name, double startMs, int loops, double volume) {
    const SoundDef* def = sound::find(name);
    if (!def) return nullptr;
    return playSilent(name, def->lengthMs, startMs, loops, volume);
}

std::shared_ptr<Channel> VirtualMixer::playSilent(const std::string& name, double lengthMs, double startMs,
                                                  int loops, double volume) {
    auto channel = std::make_shared<VirtualChannel>(name, sound::Timing(lengthMs, startMs, loops), volume);
    channels_.push_back(channel);
    return channel;
}

double VirtualMixer::soundLengthMs(const std::string& name) const {
    const SoundDef* def = sound::find(name);
    return def ? std::max(def->lengthMs, 0.0) : 0.0;
}

bool VirtualMixer::hasSound(const std::string& name) const { return sound::find(name) != nullptr; }

void VirtualMixer::setMasterVolume(double v) { master_ = sound::clampVolume(v); }

void VirtualMixer::stopAll() {
    // Moved out first: the list is empty whatever the stopped channels' callbacks held.
    auto channels = std::move(channels_);
    channels_.clear();
    for (auto& c : channels) c->stop();
}

void VirtualMixer::frameAdvanced(double frameMs) {
    if (!(frameMs > 0) || !std::isfinite(frameMs)) return;
    auto channels = channels_;  // without a stage a completion runs in advance() and may start a sound
    for (auto& c : channels) c->advance(frameMs);
    std::erase_if(channels_, [](const auto& c) { return !c->playing(); });
}

std::vector<std::string> VirtualMixer::playingSounds() const {
    std::vector<std::string> names;
    for (const auto& c : channels_)
        if (c->playing()) names.push_back(c->name());
    return names;
}

}  // namespace rt
