#pragma once
// What both sound backends share: the library look-up, the limits of loops and volume, the timing of a
// channel and the delivery of its completion. Internal to the sound files.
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
};

// Runs `fn` between frames unless `cancelled` is set by then (a stop after the end, before delivery).
void deliverCompletion(std::function<void()> fn, std::shared_ptr<const bool> cancelled);

}  // namespace rt::sound
