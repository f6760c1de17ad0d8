#pragma once
// The runtime's services beside the display: clock, random numbers, sound, storage, web, loader
// information, HTTP and advertising. One set per run, reached through rt::services(); tests and the
// headless host install deterministic ones.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rt {

class SoundMixer;
class Storage;
class WebOpener;
class PageBridge;
class LoaderInfo;
class HttpClient;
class AdService;

class Clock {
public:
    virtual ~Clock();
    virtual double elapsedMs() = 0;          // milliseconds since the run started
    virtual int64_t epochMs() = 0;           // wall-clock date, milliseconds since 1970
};

class Random {
public:
    virtual ~Random();
    virtual double next() = 0;  // uniform in [0, 1)
};

// A clock that only moves when told to (tests, headless runs).
class ManualClock : public Clock {
public:
    double elapsedMs() override { return ms_; }
    int64_t epochMs() override { return epoch_ + static_cast<int64_t>(ms_); }
    void advance(double ms) { ms_ += ms; }
    void setEpoch(int64_t e) { epoch_ = e; }

private:
    double ms_ = 0;
    int64_t epoch_ = 1767225600000;  // 2026-01-01
};

class SystemClock : public Clock {
public:
    SystemClock();
    double elapsedMs() override;
    int64_t epochMs() override;

private:
    int64_t start_;
};

// Deterministic generator (a fixed-seed PRNG), the same sequence for the same seed everywhere.
class SeededRandom : public Random {
public:
    explicit SeededRandom(uint64_t seed = 1);
    double next() override;

private:
    uint64_t state_;
};

struct Services {
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Random> random;
    std::shared_ptr<SoundMixer> sound;
    std::shared_ptr<Storage> storage;
    std::shared_ptr<WebOpener> web;
    std::shared_ptr<PageBridge> page;
    std::shared_ptr<LoaderInfo> loader;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<AdService> ads;
};

// The services of this run. Starts with deterministic defaults (manual clock, seed 1, virtual sound,
// storage under a fresh temporary root, addresses logged but not opened, null ads); hosts replace them.
Services& services();
// Replaces every service with the deterministic defaults (tests call it in SetUp).
void resetServices();

// Runs `fn` between frames: in step 1 of the next tick through the stage, or at once when there is no
// stage (tools, tests without one). Finished sounds, permission answers and ad answers arrive this way.
void runBetweenFrames(std::function<void()> fn);

}  // namespace rt
