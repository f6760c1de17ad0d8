// A sound file from outside: the input's bytes as an art folder's Ogg Vorbis file, checked (its pages and
// headers) and decoded as both sound backends take it. Invariants: a file that decodes passes the check; a
// refused one says why; what decodes has a rate of 1 Hz to MostRate and lasts at most 10 minutes.
#include <cstdint>
#include <fstream>

#include "fuzz/FuzzSupport.h"
#include "platform/SoundFile.h"

namespace {

std::string gFile;  // this run's sound file, in a folder removed at exit

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    gFile = fuzz::tempFolder("sounds") + "/sound.ogg";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(gFile, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    const std::string check = rt::sound::checkFile(gFile);
    std::string why;
    auto samples = rt::sound::decodeFile(gFile, why);
    if (!samples) {
        fuzz::check(!why.empty(), "a file refused without a reason");
        return 0;
    }
    fuzz::check(check.empty(), "a file that decodes but fails the check: " + check);
    fuzz::check(samples->rate >= 1 && samples->rate <= rt::sound::MostRate,
                "a decoded rate of " + std::to_string(samples->rate));
    fuzz::check(samples->frames() <= int64_t{600} * samples->rate, "more than 10 minutes decoded");
    fuzz::check(samples->data.size() % 2 == 0, "samples that are not stereo");
    return 0;
}
