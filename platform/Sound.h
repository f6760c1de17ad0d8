#pragma once
// Sound: library sounds by name, channels with a position and a completion event, a mixer with a master
// volume and a stop-all. Two backends: SDL2_mixer (window) and a virtual one (headless, tests) whose
// channels advance with the played frames and complete deterministically.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

namespace sound {
struct Samples;
}

inline constexpr int MaxLoops = 9999999;

class Channel {
public:
    virtual ~Channel();
    virtual double positionMs() const = 0;  // inside the current loop, from the sound's start
    virtual bool playing() const = 0;
    virtual void setVolume(double v) = 0;   // 0..1, before the master volume
    virtual double volume() const = 0;
    // Stops without reporting completion (also a completion that is due but not yet delivered).
    virtual void stop() = 0;
    // Called once after the last loop (delivered in step 1 of a tick). Not called after stop().
    virtual void onComplete(std::function<void()> fn) = 0;
};

class SoundMixer {
public:
    virtual ~SoundMixer();
    // Plays a library sound from `startMs` (every loop starts there), `loops` times (1..9,999,999);
    // null when the sound is unknown or no channel is free. With `playedMs` the channel goes on as if it
    // had played that long already (a resume inside a loop). A play that begins inside the sound rises
    // from silence, and a stop fades out, each over sound::FadeMs, so that neither clicks.
    virtual std::shared_ptr<Channel> play(const std::string& name, double startMs = 0, int loops = 1,
                                          double volume = 1.0, double playedMs = 0) = 0;
    virtual double soundLengthMs(const std::string& name) const = 0;  // 0 when unknown
    virtual bool hasSound(const std::string& name) const = 0;
    // A new master volume is reached along the same ramp.
    virtual void setMasterVolume(double v) = 0;
    virtual double masterVolume() const = 0;
    // Stops every channel (each fades out); reports no completions.
    virtual void stopAll() = 0;
    // Called once per played frame by the stage (the virtual backend advances its channels here).
    virtual void frameAdvanced(double frameMs) = 0;
};

// Headless and test backend: nothing is heard; a channel's time is the sum of the frames played since it
// started, and it completes in the frame in which its last loop ends. A sound's file is checked at its
// first play (a file that cannot be played is warned about once and plays silently). With recordTo() the
// mixer also writes what plays, frame by frame, to a WAV file.
class VirtualMixer : public SoundMixer {
public:
    VirtualMixer();
    ~VirtualMixer() override;  // completes the recording

    std::shared_ptr<Channel> play(const std::string& name, double startMs = 0, int loops = 1,
                                  double volume = 1.0, double playedMs = 0) override;
    double soundLengthMs(const std::string& name) const override;
    bool hasSound(const std::string& name) const override;
    void setMasterVolume(double v) override;
    double masterVolume() const override { return master_; }
    void stopAll() override;
    void frameAdvanced(double frameMs) override;

    // A silent channel of a given length (the SDL backend uses it for sounds it cannot play).
    std::shared_ptr<Channel> playSilent(const std::string& name, double lengthMs, double startMs, int loops,
                                        double volume, double playedMs = 0);
    // Tests: the names of the channels that play now, in start order.
    std::vector<std::string> playingSounds() const;
    int playingCount() const { return static_cast<int>(playingSounds().size()); }

    // From the next frame on, every frame's mix of the playing channels (each at its volume, under the
    // master volume) is appended to a WAV file of 16-bit stereo samples at RecordingRate: the sounds that
    // start later are decoded from their files, and the art's length still times them. False, with
    // `error`, when the file cannot be created. A recording under way is finished first.
    static constexpr int RecordingRate = 44100;
    bool recordTo(const std::string& path, std::string& error);
    // Completes the WAV file (its sizes); false, with the system's reason in `why`, when it could not be
    // written in full.
    bool finishRecording(std::string* why = nullptr);

private:
    class VirtualChannel;
    class Recording;
    std::shared_ptr<VirtualChannel> start(const std::string& name, double lengthMs, double startMs, int loops,
                                          double volume, double playedMs);
    // A sound's file at its first play: checked, or decoded while recording; null when it cannot be played.
    std::shared_ptr<const sound::Samples> samplesOf(const std::string& name, const std::string& file);

    struct FileState {
        bool playable = false;
        std::shared_ptr<const sound::Samples> samples;  // only while recording
    };
    std::vector<std::shared_ptr<VirtualChannel>> channels_;
    std::map<std::string, FileState> files_;
    std::unique_ptr<Recording> recording_;
    double master_ = 1;
};

// Window backend: SDL2_mixer, opened at the first use. Files lie beside the art
// (Library::current()->directory()). Without an audio device, or for a sound without a playable file, it
// behaves like the virtual backend, so sounds still complete.
class SdlMixer : public SoundMixer {
public:
    SdlMixer();
    ~SdlMixer() override;  // closes the device; call before SDL_Quit

    std::shared_ptr<Channel> play(const std::string& name, double startMs = 0, int loops = 1,
                                  double volume = 1.0, double playedMs = 0) override;
    double soundLengthMs(const std::string& name) const override;
    bool hasSound(const std::string& name) const override;
    void setMasterVolume(double v) override;
    double masterVolume() const override;
    void stopAll() override;
    void frameAdvanced(double frameMs) override;

    bool deviceOpen() const;  // false until the first play, and when the device could not open

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace rt
