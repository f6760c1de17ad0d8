/*
 * Checks an address, then hands it to a replaceable spawner as one argument of a program's
 * argument list. The default spawner starts the process and leaves the waiting to a detached
 * thread, so the caller is not held up. The page bridge and loader lookups answer with empty
 * values when they have nothing.
 */
#include "platform/Web.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/LogSink.h"

extern char** environ;

namespace rt {

namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool spawnProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself rather than setting errno, so err is what goes to strerror.
    int err = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (err != 0) {
        logLine("web: cannot start \"" + argv[0] + "\": " + std::strerror(err));
        return false;
    }
    // Without this wait the ended child would stay a zombie while the program runs; a wait
    // interrupted by a signal is retried.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

WebOpener::WebOpener()
    : spawner_([](const std::vector<std::string>& argv) { return spawnProgram(argv); }) {}

WebOpener::WebOpener(Spawner spawner) : spawner_(std::move(spawner)) {}

bool WebOpener::isAllowed(const std::string& url) {
    size_t schemeLength = startsWithNoCase(url, "http://") ? 7 : startsWithNoCase(url, "https://") ? 8 : 0;
    if (schemeLength == 0 || url.size() == schemeLength) return false;
    // Unsigned, so bytes above 0x7f in UTF-8 text do not turn negative and count as control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool WebOpener::open(const std::string& url, const std::string& /*window*/) {
    if (!isAllowed(url)) {
        logLine("web: refused to open \"" + printable(url) + "\": only http and https addresses open");
        return false;
    }
    // Calling an empty std::function would throw.
    if (!spawner_) return false;
    return spawner_({"xdg-open", url});
}

PageBridge::~PageBridge() = default;

Value PageBridge::call(const std::string& /*function*/, const List& /*args*/) { return Value(); }

std::string LoaderInfo::parameter(const std::string& key) const {
    auto it = parameters.find(key);
    return it == parameters.end() ? std::string() : it->second;
}

}  // namespace rt
