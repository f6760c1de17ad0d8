/*
 * Sends diagnostics to an installed sink or to stderr, passes debug lines to a sink of their own,
 * and writes files with their failures logged. Without a sink, logLine() goes through printOnce(),
 * which prints a line once and counts its repeats until reportRepeats() sums them up.
 */
#include "platform/LogSink.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace rt {

namespace {
// The mutex covers `times` and `order` only. The two sinks are read and set without it, so install
// them while no other thread is logging.
struct Sinks {
    LogSink log, debug;
    std::mutex mutex;  // the counts of printOnce (sounds may report from their own thread)
    std::unordered_map<std::string, size_t> times;
    std::vector<std::string> order;  // lines in the order they first came
};
Sinks& sinks() {
    static Sinks* s = new Sinks();  // never destroyed: objects may log while the process ends
    return *s;
}
}  // namespace

// A sink gets repeated lines too; folding applies to stderr alone.
void logLine(const std::string& line) {
    if (sinks().log) {
        sinks().log(line);
        return;
    }
    printOnce(line);
}

void setLogSink(LogSink s) { sinks().log = std::move(s); }

void debugLine(const std::string& line) {
    if (sinks().debug) sinks().debug(line);
}

void setDebugSink(LogSink s) { sinks().debug = std::move(s); }

void printOnce(const std::string& line) {
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.times.empty()) {
        static bool registered = false;
        // `times` is empty again after each report, so the static flag keeps the exit handler from
        // being registered twice.
        if (!registered) std::atexit(reportRepeats);
        registered = true;
    }
    // A new line starts at 0 and goes on to be printed; the second time the old count is 1 and it
    // stops here. Three equal lines give one print and later "(3 times in all)".
    if (s.times[line]++ > 0) return;
    s.order.push_back(line);
    std::fprintf(stderr, "%s\n", line.c_str());
}

void reportRepeats() {
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const std::string& line : s.order)
        if (size_t n = s.times[line]; n > 1) std::fprintf(stderr, "(%zu times in all) %s\n", n, line.c_str());
    // After this an equal line counts as new and is printed again.
    s.times.clear();
    s.order.clear();
    std::fflush(stderr);
}

std::string printable(const std::string& text) {
    std::string out;
    static const char* const kDigits = "0123456789abcdef";
    // Unsigned, so bytes from 0x80 up pass the test below and UTF-8 text stays whole. A newline,
    // 0x0a, splits into digits 0 and 10 and becomes \x0a.
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
            continue;
        }
        out += "\\x";
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

std::string quotedName(const std::string& name) { return "'" + printable(name) + "'"; }

bool writeFileReported(const std::string& who, const std::string& path, const std::string& bytes) {
    std::error_code ec;
    std::string why;
    if (std::filesystem::is_directory(path, ec)) {
        why = "it is a folder";
    } else if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // Saved at once, because fclose may change errno.
        const int error = errno;
        // fclose runs even after a short write. Its result counts as well, since buffered bytes
        // may reach the disk, and fail, only there.
        if (std::fclose(file) == 0 && written) return true;
        why = std::strerror(written ? errno : error);
        std::filesystem::remove(path, ec);  // a file cut short (a full disk, the size limit) is no output
    } else {
        why = std::strerror(errno);
    }
    logWriteFailure(who, path, why);
    return false;
}

void logWriteFailure(const std::string& who, const std::string& path, const std::string& why) {
    logLine(who + ": cannot write " + quotedName(path) + ": " + why);
}

}  // namespace rt
