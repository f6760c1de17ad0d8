// The game as the zuvoz program runs it headless, in one process: start-up from an empty stage to the first
// frame of play (the art read, the root's start-up frames, the staged loader over the six rooms, the start
// flow running), then the whole taxi situation with the taps of a player who answers each question wrong
// once and then right (the introduction, both outcomes of both questions, the way on to the phone-call
// street), without screenshots. Target: at least 5,000 frames per second for the situation.
// Figures (counters): StartFrames and StartMs for the start-up, SituationFrames and FramesPerSecond, and
// ReachedStreet (1 when the situation ended on the phone-call street).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/shell/Behaviours.h"
#include "engine/core/Engine.h"
#include "engine/world/Scene.h"
#include "platform/Host.h"
#include "platform/HostOptions.h"
#include "platform/Library.h"
#include "platform/Stage.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Tap {
    int frame;  // counted from the first frame of play
    double x, y;
};

// The answers' buttons and when they are tapped, each well after its question showed.
const Tap kTaps[] = {{1732, 400, 324}, {2532, 400, 384}, {3232, 400, 384}, {4132, 400, 324}};
constexpr int kSituationFrames = 4900;

void BM_TaxiSituation(benchmark::State& state) {
    for (auto _ : state) {
        rt::HostOptions options;
        options.headless = true;
        rt::setHostOptions(options);
        rt::Library library;
        rt::Library::setCurrent(&library);
        rt::Stage stage;
        auto host = rt::makeHost(options);  // installs the headless services, as the program does
        host->open(stage);

        const auto start = Clock::now();
        app::RegisterBehaviours();
        library.loadDirectory(ZUVOZ_ART_DIR);
        auto root = library.create(library.rootSymbol());
        root->setName("root");
        stage.addChild(root);
        int startFrames = 0;
        while (engine().GameState != Engine::GAME_RUNNING && startFrames < 1000) {
            stage.tick();
            ++startFrames;
        }
        const double startMs = MsSince(start);

        const auto play = Clock::now();
        size_t next = 0;
        for (int frame = 1; frame <= kSituationFrames; ++frame) {
            if (next < std::size(kTaps) && kTaps[next].frame == frame) {
                stage.queueInput({rt::InputEvent::Type::PointerDown, kTaps[next].x, kTaps[next].y});
                stage.queueInput({rt::InputEvent::Type::PointerUp, kTaps[next].x, kTaps[next].y});
                ++next;
            }
            stage.tick();
        }
        const double playMs = MsSince(play);

        state.counters["StartFrames"] = startFrames;
        state.counters["StartMs"] = startMs;
        state.counters["SituationFrames"] = kSituationFrames;
        state.counters["FramesPerSecond"] = kSituationFrames / (playMs / 1000.0);
        // 1 when the answers led on to the phone-call street, as they should.
        const objScene* scene = engine().curScene;
        state.counters["ReachedStreet"] = scene && scene->Name == "CUARTO_CELULAR" ? 1 : 0;
        stage.removeChild(root.get());
        rt::Library::setCurrent(nullptr);
    }
}
// One run: the game's state is process-wide, so the game starts once per process.
BENCHMARK(BM_TaxiSituation)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
