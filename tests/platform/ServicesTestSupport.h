#pragma once
// Small helpers of the runtime's tests: captured log lines, a library of sounds, PNG files.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Library.h"
#include "platform/LogSink.h"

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

// Writes a w x h PNG whose pixel (x, y) is argb(x, y), 0xAARRGGBB (opaque or fully transparent, as Cairo
// keeps colours premultiplied).
inline bool writePng(const std::string& file, int w, int h, const std::function<uint32_t(int, int)>& argb) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h && data; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] = argb(x, y);
    cairo_surface_mark_dirty(s);
    bool ok = data && cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace rt::testing
