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

}  // namespace rt
