// The real game's pictures at 800 x 600: the game plays headless in one process along the road of right
// answers (scripts/right-answers.txt), and every frame is drawn as the window draws it (still subtrees from
// the cache, a still picture not at all). The frames are grouped by the room whose scene plays, and frames
// with the curtain down (the presenter, the titles, the questions) form a group of their own.
// Figures (counters, per group): <group>_ms the median time of a drawn picture, <group>_drawn the pictures
// drawn and <group>_still the frames that needed none; <group>_uncached_ms the median of every tenth frame
// drawn again without the cache, for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/Behaviours.h"
#include "engine/core/Engine.h"
#include "engine/world/Scene.h"
#include "platform/Host.h"
#include "platform/HostOptions.h"
#include "platform/Library.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// What plays now: the current room, or "CURTAIN" while its curtain is down.
std::string Group() {
    const objScene* scene = engine().curScene;
    if (!scene || !scene->Movie) return "LOADING";
    const rt::DisplayObject* curtain = scene->Movie->getChildByName("mcCortina");
    if (curtain && curtain->visible()) return "CURTAIN";
    return scene->Name;
}

struct Times {
    std::vector<double> drawn, uncached;
    int still = 0;
};

constexpr int kFrames = 7900;  // the finish screen shows from about frame 7700

void BM_GameFrames(benchmark::State& state) {
    for (auto _ : state) {
        rt::HostOptions options;
        options.headless = true;
        options.inputFile = std::string(ZUVOZ_SCRIPTS_DIR) + "/right-answers.txt";
        std::ifstream in(options.inputFile);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto taps = rt::parseInputScript(text.str(), options.inputFile, error);
        if (!taps) {
            state.SkipWithError(error.c_str());
            return;
        }
        rt::setHostOptions(options);
        rt::Library library;
        rt::Library::setCurrent(&library);
        rt::Stage stage;
        auto host = rt::makeHost(options);
        host->open(stage);
        app::RegisterBehaviours();
        library.loadDirectory(ZUVOZ_ART_DIR);
        auto root = library.create(library.rootSymbol());
        root->setName("root");
        stage.addChild(root);

        rt::Renderer window(800, 600), plain(800, 600);
        plain.setCaching(false);
        std::map<std::string, Times> groups;
        size_t next = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            for (; next < taps->size() && (*taps)[next].frame == static_cast<uint64_t>(frame); ++next) {
                const auto& t = (*taps)[next];
                stage.queueInput({rt::InputEvent::Type::PointerDown, t.x, t.y});
                stage.queueInput({rt::InputEvent::Type::PointerUp, t.x, t.y});
            }
            stage.tick();
            Times& times = groups[Group()];
            const uint64_t before = window.pictures();
            const auto start = Clock::now();
            window.render(stage);
            const double ms = MsSince(start);
            if (window.pictures() == before) ++times.still;
            else times.drawn.push_back(ms);
            if (frame % 10 == 0) {
                const uint64_t plainBefore = plain.pictures();
                const auto again = Clock::now();
                plain.render(stage);
                if (plain.pictures() != plainBefore) times.uncached.push_back(MsSince(again));
            }
        }
        for (const auto& [name, times] : groups) {
            state.counters[name + "_ms"] = Median(times.drawn);
            state.counters[name + "_drawn"] = static_cast<double>(times.drawn.size());
            state.counters[name + "_still"] = times.still;
            state.counters[name + "_uncached_ms"] = Median(times.uncached);
        }
        stage.removeChild(root.get());
        rt::Library::setCurrent(nullptr);
    }
}
// One run: the game's state is process-wide, so the game starts once per process.
BENCHMARK(BM_GameFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
