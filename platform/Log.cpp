#include "platform/Log.h"

#include <cstdio>

namespace rt {

namespace {
LogSink& sink() {
    static LogSink* s = new LogSink();  // never destroyed: objects may log while the process ends
    return *s;
}
}  // namespace

void logLine(const std::string& line) {
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void setLogSink(LogSink s) { sink() = std::move(s); }

std::string printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    return out;
}

}  // namespace rt
