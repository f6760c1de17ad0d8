// The command line and the scripted-input file, as a text and as the --input file on disk. Invariants: a
// script that parses gives events sorted by frame, from frame 1, with finite coordinates and known keys; a
// refused one names its line; the file gives what its text gives; a command line that parses schedules no
// output after its last frame, its outputs of one file clash, and an output named as the input clashes.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "fuzz/FuzzSupport.h"
#include "platform/HostOptions.h"

namespace {

std::string gInputFile;  // the --input file of this run, in a folder removed at exit

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    gInputFile = fuzz::tempFolder("options") + "/input";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);

    std::string error;
    auto events = rt::parseInputScript(text, "in", error);
    if (events) {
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

    {
        std::ofstream(gInputFile, std::ios::binary | std::ios::trunc) << text;
        auto fromFile = rt::parseHostOptions({"--input", gInputFile});
        fuzz::check(fromFile.ok() == events.has_value(), "the file and its text disagree: " + fromFile.error);
        if (events) fuzz::check(fromFile.options.input.size() == events->size(), "the file gave other events");
        else fuzz::check(fromFile.error.find(gInputFile) != std::string::npos, "a file error that names no file: " + fromFile.error);
    }

    // One argument a line. An --input file is read from disk, which is not this input's to choose.
    std::vector<std::string> args;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    for (const auto& a : args)
        if (a == "--input") return 0;
    auto result = rt::parseHostOptions(args);
    if (result.ok()) {
        // Outputs that name one file by the same text always clash, and a clash names them.
        const rt::HostOptions& o = result.options;
        const std::string clash = rt::outputClash(o);
        const bool sameText = !o.audioFile.empty() && o.audioFile == o.logFile;
        fuzz::check(!sameText || !clash.empty(), "--audio and --log of one file do not clash");
        fuzz::check(clash.empty() || clash.find(" write the same file") != std::string::npos, "a clash: " + clash);
        if (!o.logFile.empty()) {
            rt::HostOptions overInput = o;
            overInput.inputFile = o.logFile;
            fuzz::check(rt::outputClash(overInput).find(" would write over --input ") != std::string::npos,
                        "--log over the --input file does not clash");
        }
    }
    if (result.ok() && result.options.frames) {
        for (const auto* outputs : {&result.options.screenshots, &result.options.treeDumps})
            for (const auto& o : *outputs)
                fuzz::check(o.frame <= *result.options.frames, "an output after the last frame");
    }
    rt::keyCodeForName(text);
    return 0;
}
