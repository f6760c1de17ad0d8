// A sound file followed by bytes that are no Ogg pages (zeros), checked and decoded as the mixers take it at
// a sound's first play. Target: the cost does not grow with the zeros (64 KB of them end the walk over the
// pages, and the decoder stops at the last page). Figures (counters): MB (the file's size) and MBPerSecond.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/SoundFile.h"

namespace {

// tick.ogg (100 ms) followed by `megabytes` MB of zeros, in the temporary folder.
std::string FileWithZeros(int megabytes) {
    std::ifstream in(ZUVOZ_FIXTURES_DIR "/sound/tick.ogg", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zuvoz-bench-zeros-" + std::to_string(megabytes) + ".ogg")).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes.str();
    const std::string zeros(1 << 20, '\0');
    for (int i = 0; i < megabytes; ++i) out << zeros;
    return path;
}

void BM_DecodeFollowedByZeros(benchmark::State& state) {
    const int megabytes = static_cast<int>(state.range(0));
    const std::string path = FileWithZeros(megabytes);
    for (auto _ : state) {
        std::string why;
        benchmark::DoNotOptimize(rt::sound::checkFile(path));
        auto samples = rt::sound::decodeFile(path, why);
        if (!samples) state.SkipWithError(("not decoded: " + why).c_str());
        benchmark::DoNotOptimize(samples);
    }
    state.counters["MB"] = megabytes;
    state.counters["MBPerSecond"] =
        benchmark::Counter(static_cast<double>(megabytes) * state.iterations(), benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}
BENCHMARK(BM_DecodeFollowedByZeros)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
