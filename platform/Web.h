#pragma once
// The web side of the runtime: opening addresses in the browser, the hosting page's script bridge (absent
// on the desktop) and the loader information.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace rt {

// Opens http and https addresses with the desktop's opener, started with an argument list (never a
// shell). Anything else is refused with a log line.
class WebOpener {
public:
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;
    WebOpener();                          // spawns "xdg-open URL"
    explicit WebOpener(Spawner spawner);  // tests inject one
    // The window name means nothing on the desktop: every address opens in the browser.
    bool open(const std::string& url, const std::string& window = "_blank");
    // http:// or https:// (any case) with something after it, and no spaces or control characters.
    static bool isAllowed(const std::string& url);

private:
    Spawner spawner_;
};

// Starts a program found on PATH with an argument list (argv[0] is the program), never through a shell,
// and does not wait for it (a detached thread reaps it). False when it could not start.
bool spawnProgram(const std::vector<std::string>& argv);

// The hosting page's script bridge. There is no page on the desktop: available() is false and every call
// answers unset, so callers fall back.
class PageBridge {
public:
    virtual ~PageBridge();
    virtual bool available() const { return false; }
    virtual Value call(const std::string& function, const List& args = {});
};

// What the loader knows: parameters (--param KEY=VALUE), the movie's address, bytes loaded and total.
class LoaderInfo {
public:
    std::map<std::string, std::string> parameters;
    std::string url = "file:///zuvoz";
    uint64_t bytesLoaded = 1, bytesTotal = 1;
    std::string parameter(const std::string& key) const;  // "" when absent
};

}  // namespace rt
