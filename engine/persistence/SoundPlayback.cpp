/*
 * Starts and silences the game's sounds through the platform mixer, next to a few small engine
 * services. A request passes the audio probe's gate and the mixer's check of the name before a
 * volume is chosen, so callers must expect a null channel. The duration logs share one stamp in
 * the engine: each log measures from the last stamp, whoever set it.
 */
#include "engine/persistence/SoundPlayback.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/tasks/SoundTask.h"
#include "engine/world/Scene.h"
#include "platform/Services.h"
#include "platform/Sound.h"

std::shared_ptr<rt::Channel> PlaySound(const std::string& name, std::optional<int> loops, bool forced,
                                       double startMs, bool isEffect, double playedMs) {
    Engine& e = engine();
    // detect_audio may start while AudioDetected is still false; without this exception the
    // probe's own sound would need forcing.
    if (!forced && !e.AudioDetected && name != "detect_audio") return nullptr;
    auto mixer = rt::services().sound;
    if (!mixer || !mixer->hasSound(name)) {
        WriteLog("No se ha definido el sonido: " + name + " debe incluirlo con el comando EditSounds");
        return nullptr;
    }
    double volume = (isEffect && !e.SoundEffectsOn) ? e.MutedTransform : 1.0;
    if (!loops) return mixer->play(name, 0, 1, volume);
    return mixer->play(name, startMs, *loops, volume, playedMs);
}

void StopAllSounds() {
    if (auto mixer = rt::services().sound) mixer->stopAll();
    engine().PlayingSceneMusic = false;
    engine().IntroMusicOn = false;
    engine().StoppedMusic.reset();
    ForgetSoundTaskChannels();
}

std::string EncodeUrlChars(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The byte is unsigned, so the shift gives 0 to 15: a space (0x20) becomes "%20".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

void UpdateGraphRects() {
    Engine& e = engine();
    for (int i = 1; i <= e.nScenes; ++i) {
        if (objScene* scene = e.Scenes[i]) scene->UpdateGraphRects();
    }
}

void StartDuration() { engine().DurationStart = NowDate(); }

void LogDuration(const std::string& label) {
    Engine& e = engine();
    const Date now = NowDate();
    // With no stamp yet, value_or(now) makes the logged time 0.
    const double seconds = static_cast<double>(now - e.DurationStart.value_or(now)) / 1000.0;
    WriteLog("DURACION de " + label + " = " + NumberToText(seconds));
    e.DurationStart = now;
}

double GetElapsedMs(int64_t date) { return static_cast<double>(NowDate() - date); }
