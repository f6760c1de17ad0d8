// The command line and the scripted-input file. Invariants: a script that parses gives events sorted by
// frame, from frame 1, with finite coordinates and known keys; a refused one names its line; a command
// line that parses schedules no output after its last frame.
#include <cmath>
#include <cstdint>
#include <sstream>

#include "fuzz/FuzzSupport.h"
#include "platform/HostOptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);

    std::string error;
    if (auto events = rt::parseInputScript(text, "in", error)) {
        uint64_t last = 1;
        for (const auto& e : *events) {
            fuzz::check(e.frame >= last, "events out of frame order");
            last = e.frame;
            fuzz::check(std::isfinite(e.x) && std::isfinite(e.y), "a coordinate that is not finite");
            fuzz::check(e.type != rt::ScriptedInput::Type::Key || e.keyCode != 0, "a key without a code");
        }
    } else {
        fuzz::check(error.rfind("in:", 0) == 0, "an error that names no line: " + error);
    }

    // One argument a line. An --input file is read from disk, which is not this input's to choose.
    std::vector<std::string> args;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    for (const auto& a : args)
        if (a == "--input") return 0;
    auto result = rt::parseHostOptions(args);
    if (result.ok() && result.options.frames) {
        for (const auto* outputs : {&result.options.screenshots, &result.options.treeDumps})
            for (const auto& o : *outputs)
                fuzz::check(o.frame <= *result.options.frames, "an output after the last frame");
    }
    rt::keyCodeForName(text);
    return 0;
}
