// One tick of the frame cycle over a tree of 1,000 playing clips, without rendering (target: < 0.3 ms).
// Each clip has 8 frames, a tweened child and a still one, and a frame script on one frame; a few objects
// listen to enter-frame.
#include <benchmark/benchmark.h>

#include "platform/Display.h"
#include "platform/Library.h"
#include "platform/Services.h"
#include "platform/Stage.h"

namespace {

rt::SymbolDef shape(const std::string& id) {
    rt::SymbolDef d;
    d.id = id;
    d.kind = rt::SymbolKind::Shape;
    rt::ShapePrimitive p;
    p.x = 0, p.y = 0, p.width = 10, p.height = 10;
    p.fill = rt::Color{0x336699, 1};
    d.shape.primitives.push_back(p);
    return d;
}

rt::SymbolDef clip(const std::string& id, int frames, std::vector<rt::Placement> children) {
    rt::SymbolDef d;
    d.id = id;
    d.kind = rt::SymbolKind::Clip;
    d.frames = frames;
    d.children = std::move(children);
    return d;
}

rt::Placement place(const std::string& name, const std::string& symbol, int start, int end, bool tween) {
    rt::Placement p;
    p.name = name;
    p.symbol = symbol;
    p.start = start;
    p.end = end;
    p.keys.push_back({start, {0, 0, 1, 1, 0, 1}, tween});
    if (tween) p.keys.push_back({end, {40, 20, 2, 2, 90, 0.5}, false});
    return p;
}

void BM_TickThousandClips(benchmark::State& state) {
    rt::Library lib;
    rt::Library::setCurrent(&lib);
    rt::services().sound.reset();
    lib.addSymbol(shape("dot"));
    lib.addSymbol(clip("leaf", 8, {place("mcTweened", "dot", 1, 8, true), place("mcStill", "dot", 1, 8, false)}));
    auto stage = std::make_shared<rt::Stage>();
    auto root = rt::makeClip(1);
    stage->addChild(root);
    int scripts = 0;
    // 10 group clips of 99 leaf clips each under the root: 1,001 clips in all.
    for (int g = 0; g < 10; ++g) {
        auto group = rt::makeClip(1);
        for (int i = 0; i < 99; ++i) {
            auto leaf = lib.createClip("leaf");
            leaf->addFrameScript(1 + i % 8, [&scripts] { ++scripts; });
            leaf->setX(i * 8);
            if (i % 33 == 0)
                leaf->addEventListener(rt::events::EnterFrame, {leaf.get(), "onEnter"}, [](rt::Event&) {});
            group->addChild(leaf);
        }
        root->addChild(group);
    }
    root->gotoAndStop(1);
    stage->tick();
    for (auto _ : state) stage->tick();
    benchmark::DoNotOptimize(scripts);
    rt::Library::setCurrent(nullptr);
}
BENCHMARK(BM_TickThousandClips)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
