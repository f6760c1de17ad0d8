// Building a clip whose timeline places many children on its first frame (large or hostile art): the
// children are created and put in depth order. Placements come in a scrambled depth order, so that each
// one lands among those before it. Target: O(n log n), a clip of 100,000 placements well under a second.
// Figure: the time to create the clip, per size (25,000, 100,000 and 400,000 placements).
#include <benchmark/benchmark.h>

#include "platform/Display.h"
#include "platform/Library.h"

namespace {

void BM_ClipWithManyPlacements(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    rt::Library library;
    rt::SymbolDef box;
    box.id = "box";
    box.kind = rt::SymbolKind::Shape;
    library.addSymbol(box);
    rt::SymbolDef clip;
    clip.id = "many";
    clip.kind = rt::SymbolKind::Clip;
    clip.frames = 1;
    for (int k = 0; k < count; ++k) {
        rt::Placement p;
        p.symbol = "box";
        p.depth = static_cast<int>((static_cast<long long>(k) * 7919) % count);  // every depth once, scrambled
        p.keys.push_back({1, {}, false});
        clip.children.push_back(std::move(p));
    }
    library.addSymbol(std::move(clip));
    for (auto _ : state) {
        auto made = library.create("many");
        benchmark::DoNotOptimize(made);
        if (!made || made->asContainer()->numChildren() != count) state.SkipWithError("the clip lost children");
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_ClipWithManyPlacements)->Arg(25000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
