#include "platform/Sound.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>

#include "platform/Library.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/SoundFile.h"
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

double Timing::playedAt(double playedMs) const {
    return std::isfinite(playedMs) ? std::clamp(playedMs, 0.0, totalMs()) : 0.0;
}

void Ramp::moveTo(double level, int rate) {
    if (level == to_) return;  // already there, or on its way
    from_ = at(done_);
    to_ = level;
    done_ = 0;
    length_ = std::max<int64_t>(1, std::llround(FadeMs * rate / 1000.0));
}

double Ramp::at(int64_t k) const {
    if (k >= length_) return to_;
    const double x = (k + 0.5) / static_cast<double>(length_);
    return from_ + (to_ - from_) * 0.5 * (1 - std::cos(std::numbers::pi * x));
}

double Ramp::next() {
    const double g = at(done_);
    if (done_ < length_) ++done_;
    return g;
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
    VirtualChannel(std::string name, const sound::Timing& timing, double playedMs, double volume)
        : name_(std::move(name)), timing_(timing), volume_(sound::clampVolume(volume)),
          elapsedMs_(timing.playedAt(playedMs)), playedMs_(elapsedMs_) {}

    double positionMs() const override { return timing_.positionAt(elapsedMs_); }
    bool playing() const override { return playing_; }
    void setVolume(double v) override { volume_ = sound::clampVolume(v); }
    double volume() const override { return volume_; }
    void stop() override {
        // What was heard fades out over the next samples instead of breaking off.
        if (playing_ && samples_ && mixed_ > 0) {
            envelope_.moveTo(0, RecordingRate);
            fading_ = true;
        }
        playing_ = false;
        *cancelled_ = true;
        done_ = nullptr;  // drops whatever the callback holds, the channel itself included
    }
    void onComplete(std::function<void()> fn) override {
        if (playing_) done_ = std::move(fn);
    }

    const std::string& name() const { return name_; }
    // Stopped, still heard while its fade lasts.
    bool fading() const { return fading_; }
    // Adds one frame; reports completion when the last loop ends inside it.
    void advance(double frameMs) {
        if (!playing_) return;
        elapsedMs_ += frameMs;
        if (elapsedMs_ < timing_.totalMs()) return;
        playing_ = false;
        sound::deliverCompletion(std::move(done_), cancelled_);
        done_ = nullptr;
    }

    void setSamples(std::shared_ptr<const sound::Samples> samples) {
        samples_ = std::move(samples);
        if (!samples_) return;
        // Counted in the file's samples; no recording holds 2^50 of them, so a longer stretch is as long.
        const double perMs = samples_->rate / 1000.0, most = 0x1p50;
        firstSample_ = std::llround(std::min(timing_.startMs * perMs, most));
        loopSamples_ = std::llround(std::min(timing_.segmentMs * perMs, most));
        playedSamples_ = std::llround(std::min(playedMs_ * perMs, most));
        total_ = loopSamples_ > 0 && timing_.loops > INT64_MAX / loopSamples_ ? INT64_MAX
                                                                               : loopSamples_ * timing_.loops;
        // Heard from inside the sound (a resume), it rises from silence.
        if (firstSample_ > 0 || (loopSamples_ > 0 && playedSamples_ % loopSamples_ > 0)) {
            envelope_ = sound::Ramp(0);
            envelope_.moveTo(1, RecordingRate);
        }
    }
    // Adds the channel's next `count` output samples (at `rate`) to `mix`, in whole samples of the file:
    // every loop copies the same stretch of it, and the channel is timed by the art's length.
    void mixInto(std::vector<float>& mix, int64_t count, int rate) {
        if (!(playing_ || fading_) || !samples_ || loopSamples_ <= 0) {
            mixed_ += count;
            return;
        }
        const auto& data = samples_->data;
        for (int64_t k = 0; k < count; ++k) {
            const int64_t played = playedSamples_ + (mixed_ + k) * samples_->rate / rate;
            if (played >= total_) {
                fading_ = false;  // its end came first
                break;
            }
            if (fading_ && envelope_.settled()) {
                fading_ = false;
                break;
            }
            const double gain = volume_ * envelope_.next();
            const int64_t at = firstSample_ + played % loopSamples_;
            if (at >= samples_->frames()) continue;  // past the file's end: silent up to the loop's end
            mix[2 * k] += static_cast<float>(data[2 * at] * gain);
            mix[2 * k + 1] += static_cast<float>(data[2 * at + 1] * gain);
        }
        mixed_ += count;
        fading_ = fading_ && !envelope_.settled();
    }

private:
    std::string name_;
    sound::Timing timing_;
    double volume_;
    double elapsedMs_ = 0, playedMs_ = 0;
    bool playing_ = true, fading_ = false;
    std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
    std::function<void()> done_;
    std::shared_ptr<const sound::Samples> samples_;  // while recording
    int64_t firstSample_ = 0, loopSamples_ = 0, total_ = 0, playedSamples_ = 0, mixed_ = 0;
    sound::Ramp envelope_;
};

// The WAV file of a recording: a header whose sizes are written at the end, then the frames' samples.
class VirtualMixer::Recording {
public:
    Recording(std::string path, std::ofstream out) : path_(std::move(path)), out_(std::move(out)) { header(); }

    const std::string& path() const { return path_; }

    void frame(std::vector<std::shared_ptr<VirtualChannel>>& channels, double frameMs, double master) {
        // A WAV file holds 4 GB: the rest of a longer run is left out, and the header counts what was written.
        if (frames_ >= MostFrames) return;
        timeMs_ += frameMs;
        const int64_t until = static_cast<int64_t>(std::floor(timeMs_ * RecordingRate / 1000.0));
        const int64_t count = std::min(until, MostFrames) - frames_;
        if (count <= 0) return;
        frames_ += count;
        mix_.assign(2 * count, 0.0f);
        for (auto& c : channels) c->mixInto(mix_, count, RecordingRate);
        // A new master volume is reached along a ramp.
        if (!master_) master_.emplace(master);
        master_->moveTo(master, RecordingRate);
        master_->apply(mix_.data(), count, 2);
        // 16-bit samples, little-endian whatever the machine.
        bytes_.resize(2 * mix_.size());
        for (size_t i = 0; i < mix_.size(); ++i) {
            const auto v = static_cast<uint16_t>(
                static_cast<int16_t>(std::lround(std::clamp<double>(mix_[i], -32768.0, 32767.0))));
            bytes_[2 * i] = static_cast<char>(v & 0xFF);
            bytes_[2 * i + 1] = static_cast<char>(v >> 8);
        }
        write(bytes_.data(), bytes_.size());
    }

    // False when the file could not be written in full (failure() says why).
    bool finish() {
        if (done_) return failure_.empty();
        done_ = true;
        const uint32_t bytes = static_cast<uint32_t>(frames_ * 4);
        out_.seekp(4);
        put(36 + bytes, 4);
        out_.seekp(40);
        put(bytes, 4);
        errno = 0;
        out_.close();
        noteFailure();
        return failure_.empty();
    }
    const std::string& failure() const { return failure_; }

private:
    static constexpr int64_t MostFrames = (int64_t{1} << 30) - 16;
    std::string path_;
    std::ofstream out_;
    double timeMs_ = 0;
    std::optional<sound::Ramp> master_;  // from the first frame on
    int64_t frames_ = 0;
    bool done_ = false;
    std::string failure_;  // the first failed write's reason
    std::vector<float> mix_;
    std::vector<char> bytes_;

    void noteFailure() {
        if (!out_ && failure_.empty()) failure_ = errno ? std::strerror(errno) : "write failed";
    }
    void write(const char* data, size_t size) {
        errno = 0;
        out_.write(data, static_cast<std::streamsize>(size));
        noteFailure();
    }
    void put(uint32_t v, int bytes) {
        char little[4];
        for (int i = 0; i < bytes; ++i) little[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        write(little, static_cast<size_t>(bytes));
    }
    void header() {
        write("RIFF", 4);
        put(36, 4);
        write("WAVEfmt ", 8);
        put(16, 4);
        put(1, 2);  // PCM
        put(2, 2);
        put(RecordingRate, 4);
        put(RecordingRate * 4, 4);
        put(4, 2);
        put(16, 2);
        write("data", 4);
        put(0, 4);
    }
};

VirtualMixer::VirtualMixer() = default;

VirtualMixer::~VirtualMixer() {
    VirtualMixer::stopAll();
    finishRecording();
}

std::shared_ptr<Channel> VirtualMixer::play(const std::string& name, double startMs, int loops, double volume,
                                            double playedMs) {
    const SoundDef* def = sound::find(name);
    if (!def) return nullptr;
    auto samples = samplesOf(name, def->file);
    auto channel = start(name, def->lengthMs, startMs, loops, volume, playedMs);
    channel->setSamples(std::move(samples));
    return channel;
}

std::shared_ptr<Channel> VirtualMixer::playSilent(const std::string& name, double lengthMs, double startMs,
                                                  int loops, double volume, double playedMs) {
    return start(name, lengthMs, startMs, loops, volume, playedMs);
}

std::shared_ptr<VirtualMixer::VirtualChannel> VirtualMixer::start(const std::string& name, double lengthMs,
                                                                  double startMs, int loops, double volume,
                                                                  double playedMs) {
    auto channel =
        std::make_shared<VirtualChannel>(name, sound::Timing(lengthMs, startMs, loops), playedMs, volume);
    channels_.push_back(channel);
    return channel;
}

std::shared_ptr<const sound::Samples> VirtualMixer::samplesOf(const std::string& name, const std::string& file) {
    if (file.empty()) return nullptr;
    auto [it, first] = files_.try_emplace(file);
    FileState& state = it->second;
    // Looked at again only to decode a file that was checked before the recording began.
    if (!first && (!state.playable || state.samples || !recording_)) return state.samples;
    const std::string path = sound::filePath(file);
    std::string why;
    if (recording_) {
        state.samples = sound::decodeFile(path, why);
        state.playable = state.samples != nullptr;
    } else {
        why = sound::checkFile(path);
        state.playable = why.empty();
    }
    if (!state.playable) sound::warnUnplayable(name, path, why);  // once: a failed file is not tried again
    return state.samples;
}

double VirtualMixer::soundLengthMs(const std::string& name) const {
    const SoundDef* def = sound::find(name);
    return def ? std::max(def->lengthMs, 0.0) : 0.0;
}

bool VirtualMixer::hasSound(const std::string& name) const { return sound::find(name) != nullptr; }

void VirtualMixer::setMasterVolume(double v) { master_ = sound::clampVolume(v); }

void VirtualMixer::stopAll() {
    // Moved out first: no channel is left playing whatever the stopped channels' callbacks held; only
    // their fades stay to be heard.
    auto channels = std::move(channels_);
    channels_.clear();
    for (auto& c : channels) c->stop();
    for (auto& c : channels)
        if (c->fading()) channels_.push_back(c);
}

void VirtualMixer::frameAdvanced(double frameMs) {
    if (!(frameMs > 0) || !std::isfinite(frameMs)) return;
    auto channels = channels_;  // without a stage a completion runs in advance() and may start a sound
    if (recording_) recording_->frame(channels, frameMs, master_);
    for (auto& c : channels) c->advance(frameMs);
    std::erase_if(channels_, [](const auto& c) { return !c->playing() && !c->fading(); });
}

bool VirtualMixer::recordTo(const std::string& path, std::string& error) {
    // A recording under way is finished first, its header counting what it holds.
    if (recording_ && !recording_->finish()) logWriteFailure("sound", recording_->path(), recording_->failure());
    recording_.reset();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create " + quotedName(path) + ": " + std::strerror(errno);
        return false;
    }
    recording_ = std::make_unique<Recording>(path, std::move(out));
    return true;
}

bool VirtualMixer::finishRecording(std::string* why) {
    if (!recording_ || recording_->finish()) return true;
    if (why) *why = recording_->failure();
    return false;
}

std::vector<std::string> VirtualMixer::playingSounds() const {
    std::vector<std::string> names;
    for (const auto& c : channels_)
        if (c->playing()) names.push_back(c->name());
    return names;
}

}  // namespace rt
