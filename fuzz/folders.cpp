// Folders and files from outside: the input describes a folder (files with their bytes, subfolders, links
// that may loop, dangle or lead elsewhere inside it), which is then read as the art folder (the listing,
// every document, bitmaps decoded from their PNGs, sound files looked for) and driven as the art target
// drives a document, and each of its entries is tried as the storage folder and as the input file.
// Invariants: loading answers true exactly when it reported nothing, every refused storage folder is named
// (escaped, as messages show names) and every refused input file says why.
//
// The input: records, each starting with a line "f NAME" (a file, its bytes up to the next record), "d NAME"
// (a folder) or "l NAME TARGET" (a link), records separated by a line "---". Names and targets stay inside
// the folder (no absolute path, no "..").
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/Host.h"
#include "platform/HostOptions.h"
#include "platform/LogSink.h"
#include "platform/Services.h"

namespace fs = std::filesystem;

namespace {

std::string gRoot;  // this run's folder, made again for each input

bool insideName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    for (const auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

// Makes the folder the input describes; answers its entries.
std::vector<fs::path> makeFolder(const std::string& text) {
    std::error_code ec;
    fs::remove_all(gRoot, ec);
    fs::create_directories(gRoot, ec);
    std::vector<fs::path> entries;
    size_t start = 0;
    while (start < text.size() && entries.size() < 32) {
        size_t end = text.find("\n---\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string record = text.substr(start, end - start);
        start = end + 5;
        const size_t eol = std::min(record.find('\n'), record.size());
        const std::string head = record.substr(0, eol);
        if (head.size() < 3 || head[1] != ' ') continue;
        std::string name = head.substr(2), target;
        if (head[0] == 'l') {
            const size_t space = name.find(' ');
            if (space == std::string::npos) continue;
            target = name.substr(space + 1);
            name = name.substr(0, space);
            if (!insideName(target)) continue;
        }
        if (!insideName(name)) continue;
        const fs::path path = fs::path(gRoot) / name;
        fs::create_directories(path.parent_path(), ec);
        if (head[0] == 'f') {
            std::ofstream(path, std::ios::binary) << record.substr(std::min(eol + 1, record.size()));
        } else if (head[0] == 'd') {
            fs::create_directories(path, ec);
        } else if (head[0] == 'l') {
            fs::create_symlink(target, path, ec);
        } else {
            continue;
        }
        entries.push_back(path);
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    rt::resetServices();
    gRoot = fuzz::tempFolder("folders") + "/art";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<fs::path> entries = makeFolder(fuzz::text(data, size));
    {
        rt::Library lib;
        const bool clean = lib.loadDirectory(gRoot);
        fuzz::check(clean == lib.errors().empty(), "loadDirectory answered " + std::to_string(clean) + " with " +
                                                        std::to_string(lib.errors().size()) + " errors");
        fuzz::driveArt(lib);
    }
    for (const fs::path& entry : entries) {
        rt::HostOptions storage;
        storage.storageDir = entry.string();
        const std::string problem = rt::checkHostFiles(storage);
        fuzz::check(problem.empty() || problem.find(rt::quotedName(entry.string())) != std::string::npos,
                    "a storage problem that names no folder: " + problem);
        auto input = rt::parseHostOptions({"--input", entry.string()});
        fuzz::check(input.ok() || !input.error.empty(), "an input file refused without a reason");
    }
    return 0;
}
