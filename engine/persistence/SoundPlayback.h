#pragma once
// The one routine through which every sound of the game starts, and the one that silences them all.
#include <memory>
#include <optional>
#include <string>

namespace rt {
class Channel;
}

// Plays a library sound: once from the start without loops, else `loops` times from startMs. Gives
// nothing before the audio probe has finished (unless forced) or for an unknown name (logged). An effect
// plays muted while sound effects are off.
std::shared_ptr<rt::Channel> PlaySound(const std::string& name, std::optional<int> loops = std::nullopt,
                                       bool forced = false, double startMs = 0, bool isEffect = false);
// Stops every playing sound; clears PlayingSceneMusic and IntroMusicOn.
void StopAllSounds();
