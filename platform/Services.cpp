#include "platform/Services.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/Ads.h"
#include "platform/Http.h"
#include "platform/LogSink.h"
#include "platform/Sound.h"
#include "platform/Stage.h"
#include "platform/Storage.h"
#include "platform/Web.h"

namespace fs = std::filesystem;

namespace rt {

Clock::~Clock() = default;
Random::~Random() = default;

namespace {

int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A fresh, empty storage root for one set of default services, removed with them, so that runs and tests
// never see each other's files.
std::shared_ptr<Storage> temporaryStorage() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "zuvoz-storage-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        logLine("storage: no temporary folder could be made; storage is unusable in this run");
        return std::make_shared<Storage>("/nonexistent/zuvoz-storage");
    }
    return std::shared_ptr<Storage>(new Storage(pattern), [](Storage* s) {
        std::error_code ignored;
        fs::remove_all(s->root(), ignored);
        delete s;
    });
}

// Addresses are not opened in headless runs and tests; hosts with a desktop install a real WebOpener.
std::shared_ptr<WebOpener> quietOpener() {
    return std::make_shared<WebOpener>([](const std::vector<std::string>& argv) {
        logLine("web: not opened in this run: " + argv.back());
        return true;
    });
}

Services defaults() {
    Services s;
    s.clock = std::make_shared<ManualClock>();
    s.random = std::make_shared<SeededRandom>(1);
    s.sound = std::make_shared<VirtualMixer>();
    s.storage = temporaryStorage();
    s.web = quietOpener();
    s.page = std::make_shared<PageBridge>();
    s.loader = std::make_shared<LoaderInfo>();
    s.http = std::make_shared<HttpClient>();
    s.ads = std::make_shared<NullAdService>();
    return s;
}

}  // namespace

SystemClock::SystemClock() : start_(steadyNs()) {}

double SystemClock::elapsedMs() { return static_cast<double>(steadyNs() - start_) / 1e6; }

int64_t SystemClock::epochMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

SeededRandom::SeededRandom(uint64_t seed) : state_(seed) {}

// splitmix64: small, fast, and the same sequence on every platform.
double SeededRandom::next() {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;  // 53 bits: exactly representable, below 1
}

Services& services() {
    static Services s = defaults();
    return s;
}

void resetServices() {
    Services& s = services();
    s = Services();  // the old ones go first: one SDL audio device, one storage root at a time
    s = defaults();
}

void runBetweenFrames(std::function<void()> fn) {
    if (!fn) return;
    if (Stage* stage = Stage::current())
        stage->queueTask(std::move(fn));
    else
        fn();
}

}  // namespace rt
