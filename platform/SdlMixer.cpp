// The window's sound backend on SDL2_mixer.
//
// Threads: SDL_mixer reports a finished channel on its audio thread (Mix_ChannelFinished). That callback
// only records (channel, play token) under `gFinishedMutex`; the main thread collects the records in
// frameAdvanced() and queues the completions to the stage. No Mix_* call is made while the mutex is held,
// because SDL_mixer calls the callback with its own audio lock taken.
//
// Fades: every play has a Voice, whose effect (on the audio thread) moves the samples of its channel along
// its fade and the master volume's ramp, sample by sample; SDL_mixer's own fades and master volume step
// once a buffer. A stop asks the voice to fade out and leaves the channel playing; frameAdvanced() halts it
// once the fade has ended. The voice, and the samples it owns, are freed only when its channel no longer
// plays them.
//
// Position: the effect counts the frames it passes to the device, so a play's position is what the device
// was given, whatever the device's pace and latency; the wall clock runs ahead of it or behind it by up to
// a buffer at the start and at the stop, and more as the device drifts.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/LogSink.h"
#include "platform/Sound.h"
#include "platform/SoundFile.h"
#include "platform/SoundTiming.h"

namespace rt {

namespace {

constexpr int FirstChannels = 32;
// 46 ms a buffer: the audio thread wakes 21 times a second, and an effect starts at most a frame late.
constexpr int kBufferSamples = 2048;
constexpr int MostChannels = 64;

std::mutex gFinishedMutex;
// Guarded by gFinishedMutex: the token of the play on each mixer channel (0: none), and what finished.
std::vector<uint64_t> gTokens;
std::vector<std::pair<int, uint64_t>> gFinished;
bool gDeviceTaken = false;  // SDL_mixer has one device per process

void onChannelFinished(int channel) {
    std::lock_guard lock(gFinishedMutex);
    if (channel >= 0 && channel < static_cast<int>(gTokens.size()) && gTokens[channel] != 0) {
        gFinished.emplace_back(channel, gTokens[channel]);
        gTokens[channel] = 0;
    }
}

void setToken(int channel, uint64_t token) {
    std::lock_guard lock(gFinishedMutex);
    if (channel >= static_cast<int>(gTokens.size())) gTokens.resize(channel + 1, 0);
    gTokens[channel] = token;
}

int toMixVolume(double v) { return static_cast<int>(std::lround(sound::clampVolume(v) * MIX_MAX_VOLUME)); }

class SdlChannel;

// What the audio thread needs of one play: its fade, the master volume's ramp, and the samples the play
// owns (a part of the cached chunk from the start position on, or a copy turned round to begin inside a
// loop).
struct Voice {
    Voice(const std::atomic<double>& masterTarget, int rate, int channels, bool fromInside)
        : masterTarget(masterTarget), rate(rate), channels(channels), master(masterTarget.load()) {
        if (!fromInside) return;
        envelope = sound::Ramp(0);
        envelope.moveTo(1, rate);
    }
    ~Voice() {
        if (chunk) Mix_FreeChunk(chunk);  // the samples are the cached chunk's or `turned`
    }
    // The frames passed on so far, with Stopping set once a stop asked for the fade out: in one atomic, so
    // that the stop learns the very frame its fade begins at.
    static constexpr uint64_t Stopping = uint64_t{1} << 63;
    double passedMs() const { return msOf(progress.load() & ~Stopping); }
    // Asks for the fade out; answers where it begins.
    double stop() { return msOf(progress.fetch_or(Stopping) & ~Stopping); }

    const std::atomic<double>& masterTarget;
    const int rate, channels;
    sound::Ramp envelope, master;  // the audio thread's
    std::atomic<uint64_t> progress{0};
    std::atomic<bool> silent{false};
    std::vector<Uint8> turned;
    Mix_Chunk* chunk = nullptr;

private:
    double msOf(uint64_t frames) const { return 1000.0 * static_cast<double>(frames) / rate; }
};

void SDLCALL applyVoice(int, void* stream, int len, void* udata) {
    Voice& v = *static_cast<Voice*>(udata);
    auto* samples = static_cast<Sint16*>(stream);
    const int64_t frames = len / static_cast<int>(sizeof(Sint16)) / v.channels;
    // Counted as they are taken: a stop after this sees them in its position, and fades from the next call on.
    if (v.progress.fetch_add(static_cast<uint64_t>(frames)) & Voice::Stopping) v.envelope.moveTo(0, v.rate);
    v.master.moveTo(v.masterTarget.load(), v.rate);
    v.envelope.apply(samples, frames, v.channels);
    v.master.apply(samples, frames, v.channels);
    if (v.envelope.target() == 0 && v.envelope.settled()) v.silent.store(true);
}

}  // namespace

struct SdlMixer::Impl {
    enum class State { Closed, Open, Failed };
    State state = State::Closed;
    VirtualMixer fallback;
    std::atomic<double> master{1};  // read by the voices' effects too
    int frequency = 44100;
    Uint16 format = AUDIO_S16SYS;
    int deviceChannels = 2;
    int frameBytes = 4;
    std::map<std::string, Mix_Chunk*> chunks;  // by file; null when the file failed to load
    std::vector<std::shared_ptr<SdlChannel>> slots;  // the play on each mixer channel
    std::vector<std::unique_ptr<Voice>> voices;      // what each mixer channel plays, fading out too
    uint64_t nextToken = 1;

    ~Impl();
    bool ensureOpen();
    Mix_Chunk* chunk(const std::string& name, const std::string& file);
    Mix_Chunk* converted(const sound::Samples& samples) const;
    int freeChannel();
    void release(int channel);
    void dropVoice(int channel);
    void collectFinished();
    void haltFadedOut();
    Uint32 bytesAt(double ms) const { return static_cast<Uint32>(ms * frequency / 1000.0) * frameBytes; }
    double chunkLengthMs(const Mix_Chunk* c) const {
        return frameBytes > 0 ? 1000.0 * (c->alen / frameBytes) / frequency : 0.0;
    }
};

namespace {

class SdlChannel : public Channel {
public:
    SdlChannel(std::weak_ptr<SdlMixer::Impl> owner, int channel, uint64_t token, Voice& voice,
               const sound::Timing& timing, double playedMs, double volume)
        : owner_(std::move(owner)), channel_(channel), token_(token), voice_(&voice), timing_(timing),
          playedMs_(playedMs), volume_(sound::clampVolume(volume)) {}

    double positionMs() const override {
        return playing_ ? timing_.positionAt(playedMs_ + voice_->passedMs()) : lastPosition_;
    }
    bool playing() const override { return playing_; }
    void setVolume(double v) override {
        volume_ = sound::clampVolume(v);
        if (playing_ && !owner_.expired()) Mix_Volume(channel_, toMixVolume(volume_));
    }
    double volume() const override { return volume_; }
    void stop() override {
        *cancelled_ = true;
        done_ = nullptr;
        if (!playing_) return;
        end(voice_->stop());
        if (auto owner = owner_.lock()) {
            setToken(channel_, 0);  // the halt after the fade is not a completion
            owner->release(channel_);
        }
    }
    void onComplete(std::function<void()> fn) override {
        if (playing_) done_ = std::move(fn);
    }

    uint64_t token() const { return token_; }
    // The device closes: the channel keeps its last position and touches SDL no more.
    void detach() {
        end(voice_->passedMs());
        *cancelled_ = true;
        done_ = nullptr;
    }
    void finished() {
        end(voice_->passedMs());
        sound::deliverCompletion(std::move(done_), cancelled_);
        done_ = nullptr;
    }

private:
    std::weak_ptr<SdlMixer::Impl> owner_;
    int channel_;
    uint64_t token_;
    Voice* voice_;  // the mixer frees it only after the play has ended
    sound::Timing timing_;
    double playedMs_;
    double volume_;
    bool playing_ = true;
    double lastPosition_ = 0;
    std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
    std::function<void()> done_;

    void end(double passedMs) {
        lastPosition_ = timing_.positionAt(playedMs_ + passedMs);
        playing_ = false;
    }
};

}  // namespace

SdlMixer::Impl::~Impl() {
    fallback.stopAll();
    if (state != State::Open) return;
    {
        std::lock_guard lock(gFinishedMutex);
        gTokens.assign(gTokens.size(), 0);
        gFinished.clear();
    }
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    for (auto& play : slots)
        if (play) play->detach();
    slots.clear();
    voices.clear();
    for (auto& [file, c] : chunks)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard lock(gFinishedMutex);
    gDeviceTaken = false;
}

bool SdlMixer::Impl::ensureOpen() {
    if (state != State::Closed) return state == State::Open;
    state = State::Failed;
    {
        std::lock_guard lock(gFinishedMutex);
        if (gDeviceTaken) {
            logLine("sound: the audio device is already in use by another mixer; sounds play silently");
            return false;
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine(std::string("sound: no audio (") + SDL_GetError() + "); sounds play silently");
        return false;
    }
    // The voices' effects work on 16-bit samples: SDL converts for a device that wants another format.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, kBufferSamples, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        logLine(std::string("sound: the audio device could not open (") + Mix_GetError() +
                "); sounds play silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_QuerySpec(&frequency, &format, &deviceChannels);
    deviceChannels = std::max(deviceChannels, 1);
    frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * deviceChannels;
    Mix_AllocateChannels(FirstChannels);
    slots.resize(FirstChannels);
    voices.resize(FirstChannels);
    {
        std::lock_guard lock(gFinishedMutex);
        gDeviceTaken = true;
        gTokens.assign(FirstChannels, 0);
        gFinished.clear();
    }
    Mix_ChannelFinished(onChannelFinished);
    state = State::Open;
    return true;
}

Mix_Chunk* SdlMixer::Impl::chunk(const std::string& name, const std::string& file) {
    auto it = chunks.find(file);
    if (it != chunks.end()) return it->second;
    const std::string path = sound::filePath(file);
    // Decoded as the recorder decodes it: the same bounds, checked before decoding, and the same warning.
    std::string why;
    auto samples = sound::decodeFile(path, why);
    Mix_Chunk* c = samples ? converted(*samples) : nullptr;
    if (!c) sound::warnUnplayable(name, path, samples ? SDL_GetError() : why);
    chunks[file] = c;
    return c;
}

// The samples in the device's format and rate, as a chunk that owns them (freed by Mix_FreeChunk).
Mix_Chunk* SdlMixer::Impl::converted(const sound::Samples& samples) const {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 2, samples.rate, format, static_cast<Uint8>(deviceChannels),
                          frequency) < 0)
        return nullptr;
    const size_t bytes = samples.data.size() * sizeof(int16_t);  // at most 10 minutes at MostRate
    cvt.len = static_cast<int>(bytes);
    cvt.buf = static_cast<Uint8*>(SDL_malloc(std::max<size_t>(bytes * cvt.len_mult, 1)));
    auto* c = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!cvt.buf || !c) {
        SDL_free(cvt.buf);
        SDL_free(c);
        SDL_OutOfMemory();
        return nullptr;
    }
    if (bytes > 0) std::memcpy(cvt.buf, samples.data.data(), bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        SDL_free(cvt.buf);
        SDL_free(c);
        return nullptr;
    }
    c->allocated = 1;
    c->abuf = cvt.buf;
    c->alen = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
    c->volume = MIX_MAX_VOLUME;
    return c;
}

int SdlMixer::Impl::freeChannel() {
    for (int i = 0; i < static_cast<int>(slots.size()); ++i)
        if (!slots[i] && !Mix_Playing(i)) {
            dropVoice(i);  // a fade that the sound's own end cut short
            return i;
        }
    if (slots.size() >= MostChannels) return -1;
    int first = static_cast<int>(slots.size());
    int count = Mix_AllocateChannels(std::min<int>(first * 2, MostChannels));
    slots.resize(count);
    voices.resize(count);
    return first < count ? first : -1;
}

void SdlMixer::Impl::release(int channel) {
    if (channel >= 0 && channel < static_cast<int>(slots.size())) slots[channel].reset();
}

void SdlMixer::Impl::dropVoice(int channel) {
    if (!voices[channel]) return;
    Mix_UnregisterAllEffects(channel);  // taken under the audio lock: the effect has run for the last time
    voices[channel].reset();
}

void SdlMixer::Impl::haltFadedOut() {
    for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
        if (slots[i] || !voices[i]) continue;  // playing on, or nothing there
        if (Mix_Playing(i) && !voices[i]->silent.load()) continue;
        Mix_HaltChannel(i);
        dropVoice(i);
    }
}

void SdlMixer::Impl::collectFinished() {
    std::vector<std::pair<int, uint64_t>> finished;
    {
        std::lock_guard lock(gFinishedMutex);
        finished.swap(gFinished);
    }
    for (auto [channel, token] : finished) {
        if (channel >= static_cast<int>(slots.size())) continue;
        auto play = slots[channel];
        if (!play || play->token() != token) continue;  // stopped meanwhile
        slots[channel].reset();
        play->finished();  // reads its voice
        dropVoice(channel);
    }
}

SdlMixer::SdlMixer() : impl_(std::make_shared<Impl>()) {}

SdlMixer::~SdlMixer() = default;

std::shared_ptr<Channel> SdlMixer::play(const std::string& name, double startMs, int loops, double volume,
                                        double playedMs) {
    const SoundDef* def = sound::find(name);
    if (!def) return nullptr;
    Impl& m = *impl_;
    Mix_Chunk* whole = (!def->file.empty() && m.ensureOpen()) ? m.chunk(name, def->file) : nullptr;
    if (!whole) return m.fallback.playSilent(name, def->lengthMs, startMs, loops, volume, playedMs);

    sound::Timing timing(m.chunkLengthMs(whole), startMs, loops);
    const double played = timing.playedAt(playedMs);
    const Uint32 offset = m.bytesAt(timing.startMs);
    const Uint32 segment = offset < whole->alen ? whole->alen - offset : 0;
    // The passes already played, and how far into the next one the play begins.
    int passes = timing.segmentMs > 0 ? static_cast<int>(played / timing.segmentMs) : 0;
    Uint32 inside = m.bytesAt(played - passes * timing.segmentMs);
    if (inside >= segment) {  // the rest of a pass rounded to nothing
        inside = 0;
        ++passes;
    }
    if (segment == 0 || passes >= timing.loops) return m.fallback.playSilent(name, 0, 0, 1, volume);
    int channel = m.freeChannel();
    if (channel < 0) {
        logLine("sound: no free channel for \"" + name + "\"");
        return nullptr;
    }
    const int left = timing.loops - passes;  // the one under way included
    auto voice = std::make_unique<Voice>(m.master, m.frequency, m.deviceChannels, offset + inside > 0);
    const Uint8* from = whole->abuf + offset;
    if (inside > 0 && left > 1) {
        // A loop that goes on inside a pass: every pass of a copy turned round to begin there continues it
        // (the last pass of all plays whole, which no loop of 9,999 passes reaches).
        voice->turned.assign(from + inside, from + segment);
        voice->turned.insert(voice->turned.end(), from, from + inside);
        voice->chunk = Mix_QuickLoad_RAW(voice->turned.data(), segment);
    } else if (offset + inside > 0) {
        voice->chunk = Mix_QuickLoad_RAW(whole->abuf + offset + inside, segment - inside);
    }
    if (offset + inside > 0 && !voice->chunk) {
        logLine("sound: cannot play \"" + name + "\" from " + std::to_string(timing.startMs) + " ms");
        return nullptr;
    }
    uint64_t token = m.nextToken++;
    setToken(channel, token);
    Mix_Volume(channel, toMixVolume(volume));
    // The effect, which fades the play and counts its position, is in place before the first buffer is mixed.
    if (!Mix_RegisterEffect(channel, applyVoice, nullptr, voice.get()) ||
        Mix_PlayChannel(channel, voice->chunk ? voice->chunk : whole, left - 1) < 0) {
        setToken(channel, 0);
        Mix_UnregisterAllEffects(channel);
        logLine("sound: cannot play \"" + name + "\" (" + Mix_GetError() + ")");
        return nullptr;
    }
    auto play = std::make_shared<SdlChannel>(impl_, channel, token, *voice, timing, played, volume);
    m.voices[channel] = std::move(voice);
    m.slots[channel] = play;
    return play;
}

double SdlMixer::soundLengthMs(const std::string& name) const {
    const SoundDef* def = sound::find(name);
    if (!def) return 0;
    if (!def->file.empty() && impl_->ensureOpen())
        if (Mix_Chunk* c = impl_->chunk(name, def->file)) return impl_->chunkLengthMs(c);
    return std::max(def->lengthMs, 0.0);
}

bool SdlMixer::hasSound(const std::string& name) const { return sound::find(name) != nullptr; }

void SdlMixer::setMasterVolume(double v) {
    impl_->master.store(sound::clampVolume(v));
    impl_->fallback.setMasterVolume(impl_->master.load());
}

double SdlMixer::masterVolume() const { return impl_->master.load(); }

void SdlMixer::stopAll() {
    impl_->fallback.stopAll();
    auto slots = impl_->slots;  // stop() empties the slots
    for (auto& play : slots)
        if (play) play->stop();
}

void SdlMixer::frameAdvanced(double frameMs) {
    impl_->fallback.frameAdvanced(frameMs);
    if (impl_->state != Impl::State::Open) return;
    impl_->collectFinished();
    impl_->haltFadedOut();
}

bool SdlMixer::deviceOpen() const { return impl_->state == Impl::State::Open; }

}  // namespace rt
