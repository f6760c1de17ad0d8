#pragma once
// What every fuzz target shares: a failed invariant stops the run with its message (libFuzzer keeps the
// input that did it), and the runtime's log lines are dropped, since every damaged input writes some.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Library.h"
#include "platform/LogSink.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"

namespace fuzz {

[[noreturn]] inline void fail(const std::string& why) {
    std::fprintf(stderr, "invariant broken: %s\n", why.c_str());
    std::abort();
}

inline void check(bool holds, const std::string& why) {
    if (!holds) fail(why);
}

// A fresh folder of this run under `base`, removed with everything in it when the run ends.
inline std::string tempFolder(const std::string& tag,
                              const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    static std::vector<std::string> folders;
    std::string pattern = (base / ("zuvoz-fuzz-" + tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) fail("no temporary folder");
    if (folders.empty())
        std::atexit([] {
            std::error_code ec;
            for (const std::string& folder : folders) std::filesystem::remove_all(folder, ec);
        });
    folders.push_back(pattern);
    return pattern;
}

inline void quietLog() {
    rt::setLogSink([](const std::string&) {});
}

// A loaded library's root built on a small stage and driven: ticks with pointer input, hit tests, bounds
// and drawing.
inline void driveArt(rt::Library& lib) {
    if (lib.rootSymbol().empty()) return;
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
}

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzz
