#include "engine/persistence/SoundPlayback.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/Services.h"
#include "platform/Sound.h"

std::shared_ptr<rt::Channel> PlaySound(const std::string& name, std::optional<int> loops, bool forced,
                                       double startMs, bool isEffect) {
    Engine& e = engine();
    if (!forced && !e.AudioDetected && name != "detect_audio") return nullptr;
    auto mixer = rt::services().sound;
    if (!mixer || !mixer->hasSound(name)) {
        WriteLog("No se ha definido el sonido: " + name + " debe incluirlo con el comando EditSounds");
        return nullptr;
    }
    double volume = (isEffect && !e.SoundEffectsOn) ? e.MutedTransform : 1.0;
    if (!loops) return mixer->play(name, 0, 1, volume);
    return mixer->play(name, startMs, *loops, volume);
}

void StopAllSounds() {
    if (auto mixer = rt::services().sound) mixer->stopAll();
    engine().PlayingSceneMusic = false;
    engine().IntroMusicOn = false;
}
