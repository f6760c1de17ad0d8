#pragma once
// Small helpers of the services' tests: captured log lines, a temporary folder, a library of sounds.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Library.h"
#include "platform/Log.h"

namespace rt::testing {

// Collects log lines while it lives.
class LogCapture {
public:
    LogCapture() {
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setLogSink({}); }
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// A fresh folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zuvoz-test-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// Installs a library holding the given sounds as the current one while it lives.
class SoundLibrary {
public:
    struct Entry {
        std::string name;
        double lengthMs;
        std::string file = "";
    };
    // A library loaded from no folder: sound files are taken as given (absolute paths in tests).
    explicit SoundLibrary(const std::vector<Entry>& sounds) {
        for (const auto& s : sounds) {
            SymbolDef def;
            def.id = def.linkage = s.name;
            def.kind = SymbolKind::Sound;
            def.sound.file = s.file;
            def.sound.lengthMs = s.lengthMs;
            library.addSymbol(def);
        }
        Library::setCurrent(&library);
    }
    ~SoundLibrary() { Library::setCurrent(nullptr); }
    Library library;
};

}  // namespace rt::testing
