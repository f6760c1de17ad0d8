#pragma once
// The art's sound files (Ogg Vorbis beside the art): checked, decoded to 16-bit stereo, and the one warning
// that a sound whose file cannot be played gives before it plays silently. Both sound backends use these,
// so a file is played or refused alike headless, while recording and in the window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt::sound {

// A sound lasts at most 10 minutes (its file, and the art's lengthMs); a file's rate is 1 Hz to 192 kHz.
inline constexpr double MostLengthMs = 600000;
inline constexpr long MostRate = 192000;

struct Samples {
    int rate = 44100;
    std::vector<int16_t> data;  // interleaved left, right (a mono file is doubled)
    int64_t frames() const { return static_cast<int64_t>(data.size() / 2); }
};

// The file's place: relative to the current library's folder.
std::string filePath(const std::string& file);
// Looks at the file's pages and decodes its headers only: an empty text when the file can be played, else
// why not (not a regular file, not Ogg Vorbis, damaged or cut short, links at different rates, a link
// without Vorbis audio, a rate beyond MostRate, longer than 10 minutes). Linear in the file's pages: 64 KB
// that hold no page after the last stream end the file.
std::string checkFile(const std::string& path);
// The whole file; null, with `why` set, when it cannot be played (checkFile's reasons, or damaged audio).
std::shared_ptr<const Samples> decodeFile(const std::string& path, std::string& why);
// Logs "WARNING: the sound NAME cannot be played from "PATH" (WHY); it plays silently".
void warnUnplayable(const std::string& name, const std::string& path, const std::string& why);

}  // namespace rt::sound
