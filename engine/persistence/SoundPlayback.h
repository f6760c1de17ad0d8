#pragma once
// The one routine through which every sound of the game starts, and the one that silences them all.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace rt {
class Channel;
}

// Plays a library sound: once from the start without loops, else `loops` times from startMs, going on as if
// it had played `playedMs` already (music resumed inside its loop). Gives nothing before the audio probe has
// finished (unless forced) or for an unknown name (logged). An effect plays muted while sound effects are off.
std::shared_ptr<rt::Channel> PlaySound(const std::string& name, std::optional<int> loops = std::nullopt,
                                       bool forced = false, double startMs = 0, bool isEffect = false,
                                       double playedMs = 0);
// Stops every playing sound; clears PlayingSceneMusic and IntroMusicOn, the place StopMusic kept, and the
// playing state of every sound task (so that a resume after a pause does not replay what was stopped).
void StopAllSounds();

// ---- Small engine services ----
// Percent-encodes every character outside the unreserved set (letters, digits, "-", ".", "_", "~"), so that
// an address can travel as one query value.
std::string EncodeUrlChars(const std::string& text);
// Every scene recomputes the rectangles of its depth-sorted items.
void UpdateGraphRects();
// Duration logs: StartDuration stamps now; LogDuration logs the seconds since the stamp and stamps again.
void StartDuration();
void LogDuration(const std::string& label);
// Milliseconds from a date (NowDate()) to now.
double GetElapsedMs(int64_t date);
