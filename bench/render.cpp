// One room-like frame at 800 x 600 (a still background of 300 filled curved paths, 10 moving clips, 5
// wrapped text fields), drawn with the cache of still subtrees and without it; and measuring a wrapped
// text again, as pop-up layout code does every frame.
#include <benchmark/benchmark.h>

#include "platform/Renderer.h"
#include "platform/TextLayout.h"
#include "tests/fixtures/RenderScene.h"

namespace {

void roomFrame(benchmark::State& state) {
    bool caching = state.range(0) != 0;
    auto scene = fixtures::makeRoomScene();
    rt::Renderer renderer(800, 600);
    renderer.setCaching(caching);
    int frame = 0;
    for (int i = 0; i < 4; ++i) {  // the cache fills once the background has been still for a couple of frames
        scene.step(++frame);
        renderer.render(*scene.root, 800, 600);
    }
    for (auto _ : state) {
        scene.step(++frame);
        renderer.render(*scene.root, 800, 600);
    }
    state.SetLabel(caching ? "cached" : "uncached");
}

BENCHMARK(roomFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void measureAgain(benchmark::State& state) {
    rt::TextFormat format;
    format.size = 14;
    const std::string text = "El taxi espera en el semáforo mientras la ciudad sigue su ritmo de siempre.";
    rt::measureText(text, format, 200, true);
    for (auto _ : state) benchmark::DoNotOptimize(rt::measureText(text, format, 200, true));
}

BENCHMARK(measureAgain)->Unit(benchmark::kMicrosecond);

}  // namespace
