#pragma once
// HTTP for the design-time upload: asynchronous GET requests to loopback addresses only (127.0.0.0/8,
// ::1, "localhost"). Requests run one after another on a worker thread; their answers are delivered on the
// main thread between frames (step 1 of a tick), or by poll() when there is no stage.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace rt {

struct HttpResponse {
    bool ok = false;     // the transfer completed with a 2xx status
    long status = 0;     // HTTP status, 0 when no answer came
    std::string body;    // the reply text
    std::string error;   // why it failed, "" when ok
};

class HttpClient {
public:
    using Done = std::function<void(const HttpResponse&)>;
    HttpClient();
    ~HttpClient();  // stops the worker; answers not yet delivered are dropped
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET. False, with a log line and no answer, when the address is not an http(s) address on
    // a loopback host. Otherwise `done` gets exactly one answer, later, on the main thread.
    bool get(const std::string& url, Done done);
    static bool isLoopback(const std::string& url);

    // Delivers the answers that arrived; answers how many. The stage calls it through a queued task
    // while requests are open; tools and tests without a stage call it themselves.
    size_t poll();
    size_t pending() const;  // requests started and not yet delivered

    struct State;

private:
    std::shared_ptr<State> state_;
    void schedulePoll();
};

}  // namespace rt
