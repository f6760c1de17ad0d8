// An art document through everything the runtime does with it: loading, building its root, ticking,
// pointer input, hit tests, bounds and drawing. Invariant: loading answers true exactly when it reported
// nothing.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/Library.h"
#include "platform/Renderer.h"
#include "platform/Services.h"
#include "platform/Stage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    rt::resetServices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt::Library lib;
    bool clean = lib.loadText(fuzz::text(data, size), "fuzz.json");
    fuzz::check(clean == lib.errors().empty(), "loadText answered " + std::to_string(clean) + " with " +
                                                   std::to_string(lib.errors().size()) + " errors");
    if (lib.rootSymbol().empty()) return 0;
    rt::Library::setCurrent(&lib);
    {
        rt::Stage stage(160, 120);
        rt::Renderer renderer(80, 60);
        stage.setRenderer(&renderer);
        if (auto root = lib.create(lib.rootSymbol())) {
            stage.addChild(root);
            const double points[][2] = {{0, 0}, {80, 60}, {40, 30}, {159, 119}};
            for (const auto& p : points) {
                stage.queueInput({rt::InputEvent::Type::PointerMove, p[0], p[1]});
                stage.queueInput({rt::InputEvent::Type::PointerDown, p[0], p[1]});
                stage.queueInput({rt::InputEvent::Type::PointerUp, p[0], p[1]});
                stage.tick();
                stage.hitTarget(p[0], p[1]);
                root->hitTestPoint(p[0], p[1], true);
                root->getBounds(&stage);
            }
            // Precise bounds scan a canvas of the object's size: only small ones, or every input costs that.
            rt::Rect box = root->getBounds(nullptr);
            if (box.width * box.height <= 256 * 256) rt::preciseBounds(*root);
        }
    }
    rt::Library::setCurrent(nullptr);
    return 0;
}
