/*
 * Takes GET requests on the main thread, carries them out one by one with curl on a worker thread,
 * and hands the answers to callbacks back on the main thread. get() checks the address, keeps the
 * callback under a new id and queues a job; run() takes the job, fetch() does the transfer, and
 * the answer waits under the same id until deliver() matches it to its callback. Jobs and answers
 * cross between the threads under one mutex, while callbacks and poll bookkeeping belong to the
 * main thread and take no lock. The destructor joins the worker before the state goes.
 */
#include "platform/Http.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/LogSink.h"
#include "platform/Stage.h"

namespace rt {

namespace {

// 16,777,216 bytes. A body of exactly this size still passes in appendBody; one byte more ends the
// transfer.
constexpr size_t MaxBody = 16 * 1024 * 1024;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The URL parsed by curl itself, so that the host checked is the host curl connects to.
struct ParsedUrl {
    CURLU* handle = curl_url();
    ~ParsedUrl() { curl_url_cleanup(handle); }
    // curl allocates the text, so it is copied and then released with curl_free. A part that is
    // missing comes back as an empty string, which isLoopback refuses.
    std::string part(CURLUPart which) const {
        char* text = nullptr;
        if (curl_url_get(handle, which, &text, 0) != CURLUE_OK || !text) return {};
        std::string s(text);
        curl_free(text);
        return s;
    }
};

// Expects the host as curl gives it, with an IPv6 address still in brackets: "[::1]" is cut to
// "::1" before it is parsed. Names other than localhost are refused without a lookup, because
// inet_pton reads numeric addresses only.
bool loopbackHost(std::string host) {
    host = lower(host);
    if (host == "localhost") return true;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        in6_addr a6{};
        return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &a6) == 1 &&
               IN6_IS_ADDR_LOOPBACK(&a6);
    }
    in_addr a4{};
    return inet_pton(AF_INET, host.c_str(), &a4) == 1 && (ntohl(a4.s_addr) >> 24) == 127;
}

size_t appendBody(char* data, size_t size, size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    size_t n = size * count;
    if (body->size() + n > MaxBody) return 0;  // ends the transfer with an error
    body->append(data, n);
    return n;
}

// curl calls this during a transfer, and a non-zero answer aborts it. So the join in the
// destructor need not wait for the full transfer timeout.
int abortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

}  // namespace

struct HttpClient::State {
    struct Job {
        uint64_t id;
        std::string url;
    };
    // Shared with the worker, under `mutex`.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::deque<std::pair<uint64_t, HttpResponse>> answers;
    // Atomic because abortWhenStopping reads it in mid-transfer without the mutex.
    std::atomic<bool> stopping{false};
    // Main thread only.
    std::map<uint64_t, Done> callbacks;
    uint64_t nextId = 1;
    bool pollQueued = false;
    uint64_t pollTicket = 0;
    std::thread worker;

    void run();
    HttpResponse fetch(const std::string& url);
    size_t deliver();
};

void HttpClient::State::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stopping || !jobs.empty(); });
            // Stopping comes before the queue: jobs still waiting are dropped, not fetched.
            if (stopping) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // The mutex is free during the transfer, so get() and deliver() on the main thread do not
        // wait for the network.
        HttpResponse answer = fetch(job.url);
        std::lock_guard lock(mutex);
        answers.emplace_back(job.id, std::move(answer));
    }
}

HttpResponse HttpClient::State::fetch(const std::string& url) {
    HttpResponse r;
    ParsedUrl parsed;
    CURL* curl = curl_easy_init();
    if (!curl || curl_url_set(parsed.handle, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        if (curl) curl_easy_cleanup(curl);
        r.error = "the request could not be set up";
        return r;
    }
    char message[CURL_ERROR_SIZE] = "";
    // curl uses this handle and the buffers below by pointer, so `parsed`, `message` and `r` must
    // outlive curl_easy_perform.
    curl_easy_setopt(curl, CURLOPT_CURLU, parsed.handle);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // a redirect could leave the loopback host
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");        // nor may a proxy take the request elsewhere
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 30000L);
    // Without this curl may use signals for its timeouts, which does not suit a transfer outside
    // the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping);
    CURLcode code = curl_easy_perform(curl);
    // Read even after a failed transfer: a reply cut off in its body can have status 200 and still
    // not be ok.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        // curl may leave the buffer empty; the general text for the code then stands in, so a
        // failed transfer still gives a reason.
        r.error = message[0] ? message : curl_easy_strerror(code);
    } else if (r.status < 200 || r.status > 299) {
        r.error = "HTTP status " + std::to_string(r.status);
    } else {
        r.ok = true;
    }
    return r;
}

size_t HttpClient::State::deliver() {
    std::deque<std::pair<uint64_t, HttpResponse>> arrived;
    {
        std::lock_guard lock(mutex);
        // Swapped out so that the callbacks run without the mutex. A callback that calls get()
        // would otherwise lock it a second time and hang.
        arrived.swap(answers);
    }
    for (auto& [id, answer] : arrived) {
        auto it = callbacks.find(id);
        if (it == callbacks.end()) continue;
        Done done = std::move(it->second);
        // Erased before the call, so pending() no longer counts this request while its callback
        // runs, and the callback may add entries to the map.
        callbacks.erase(it);
        if (done) done(answer);  // may start the next request
    }
    return arrived.size();
}

HttpClient::HttpClient() : state_(std::make_shared<State>()) {}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(state_->mutex);
        // Set under the mutex so that the worker cannot miss the wake-up between testing its
        // condition and going to sleep.
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (state_->worker.joinable()) state_->worker.join();
}

bool HttpClient::isLoopback(const std::string& url) {
    ParsedUrl parsed;
    if (curl_url_set(parsed.handle, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    std::string scheme = lower(parsed.part(CURLUPART_SCHEME));
    return (scheme == "http" || scheme == "https") && loopbackHost(parsed.part(CURLUPART_HOST));
}

bool HttpClient::get(const std::string& url, Done done) {
    if (!isLoopback(url)) {
        logLine("http: refused \"" + printable(url) + "\": only http requests to this machine are allowed");
        return false;
    }
    State& s = *state_;
    uint64_t id = s.nextId++;
    s.callbacks[id] = std::move(done);
    {
        std::lock_guard lock(s.mutex);
        s.jobs.push_back({id, url});
    }
    // The worker starts with the first accepted request and serves the later ones too. It finds
    // the job even if it starts after the notify, since it tests the queue before it sleeps.
    if (!s.worker.joinable()) {
        initCurl();  // before any transfer thread exists
        s.worker = std::thread([&s] { s.run(); });
    }
    s.wake.notify_one();
    schedulePoll();
    return true;
}

size_t HttpClient::poll() { return state_->deliver(); }

size_t HttpClient::pending() const { return state_->callbacks.size(); }

// While requests are open, one task per tick looks for their answers: the worker never touches the stage.
// The ticket clears `pollQueued` when its task is dropped unrun (the stage went away), so that the next
// request queues a new one.
void HttpClient::schedulePoll() {
    Stage* stage = Stage::current();
    // Without a stage nothing is queued and the answers wait for poll(). With one, `pollQueued`
    // keeps it to a single task however many requests are open.
    if (!stage || state_->pollQueued) return;
    state_->pollQueued = true;
    struct Ticket {
        std::weak_ptr<State> state;
        uint64_t id;
        ~Ticket() {
            if (auto s = state.lock(); s && s->pollTicket == id) s->pollQueued = false;
        }
    };
    // The number tells an old ticket from the current one. If task 1 queues task 2 while it runs,
    // `pollTicket` is 2 when ticket 1 is destroyed, so ticket 1 leaves `pollQueued` set for task
    // 2.
    auto ticket = std::shared_ptr<Ticket>(new Ticket{state_, ++state_->pollTicket});
    stage->queueTask([this, ticket] {
        auto state = ticket->state.lock();
        if (!state) return;  // the client is gone
        state->pollQueued = false;
        state->deliver();
        if (!state->callbacks.empty()) schedulePoll();
    });
}

}  // namespace rt
