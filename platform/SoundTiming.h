#pragma once
// What both sound backends share: the library look-up, the limits of loops and volume, the timing of a
// channel, the ramps that keep a change of level from clicking, and the delivery of its completion.
// Internal to the sound files.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Symbols.h"

namespace rt::sound {

const SoundDef* find(const std::string& name);  // null without a library or for an unknown name
int clampLoops(int loops);                      // 1..MaxLoops
double clampVolume(double v);                   // 0..1

// Every loop plays from startMs to the end of the sound.
struct Timing {
    Timing(double lengthMs, double startMs, int loops);
    double startMs;
    double segmentMs;  // one loop
    int loops;
    double totalMs() const { return segmentMs * loops; }
    double positionAt(double elapsedMs) const;
    // A channel that goes on as if it had played `playedMs` already: 0..totalMs.
    double playedAt(double playedMs) const;
};

// A stop, a start inside a sound and a change of the master volume would step the level from one sample to
// the next, which is heard as a click: the level moves over FadeMs instead, along a raised cosine that
// leaves and reaches each level flat (in the last 2 ms of a fade to silence it is below 5 %).
inline constexpr double FadeMs = 15;

class Ramp {
public:
    explicit Ramp(double level = 1) : from_(level), to_(level) {}
    // From the present level to `level`, over FadeMs of samples at `rate`.
    void moveTo(double level, int rate);
    // The gain of the next sample (one per stereo frame), moving the ramp on by one sample.
    double next();
    double target() const { return to_; }
    bool settled() const { return done_ >= length_; }
    // Multiplies `frames` frames of `channels` interleaved samples by the ramp's gains.
    template <class Sample>
    void apply(Sample* samples, int64_t frames, int channels);

private:
    double from_, to_;
    int64_t length_ = 0, done_ = 0;
    double at(int64_t k) const;
};

template <class Sample>
void Ramp::apply(Sample* samples, int64_t frames, int channels) {
    if (settled() && to_ == 1) return;
    for (int64_t f = 0; f < frames; ++f) {
        const double g = next();
        for (int c = 0; c < channels; ++c) {
            Sample& s = samples[f * channels + c];
            s = static_cast<Sample>(s * g);
        }
    }
}

// Runs `fn` between frames unless `cancelled` is set by then (a stop after the end, before delivery).
void deliverCompletion(std::function<void()> fn, std::shared_ptr<const bool> cancelled);

}  // namespace rt::sound
