/*
 * Runs the HTTP client against a small server on the loopback interface and checks which hosts it
 * accepts, how replies and failures come back, and when callbacks run. The server answers on its
 * own thread, while the test drives the client by polling it or, where a Stage exists, by ticking
 * that stage. Waiting loops therefore alternate short sleeps with polls or ticks, up to a limit. A
 * server is told in advance how many requests to expect, because its destructor waits for its
 * thread to finish them.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/Http.h"
#include "platform/Services.h"
#include "platform/Stage.h"
#include "tests/platform/ServicesTestSupport.h"

using namespace rt;
using rt::testing::LogCapture;

namespace {

// A one-connection-at-a-time HTTP server on 127.0.0.1 that answers `requests` requests alike.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string status, std::string body, int requests = 1)
        : status_(std::move(status)), body_(std::move(body)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
        // reads it back. Tests running at the same time thus do not fight over a port.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 4);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket is listening and the members it uses are set. A client may
        // connect as soon as the constructor returns; the connection waits in the listen queue
        // until it is accepted.
        thread_ = std::thread([this, requests] {
            for (int i = 0; i < requests; ++i) serveOne();
        });
    }
    ~LoopbackServer() {
        // The join comes before the close because the thread still uses the socket. It ends even
        // if clients stay away, as each missing one costs the wait of one second in `serveOne`.
        thread_.join();
        close(fd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }
    std::vector<std::string> requestLines;  // read after the client got its answers

private:
    void serveOne() {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 1000) != 1) return;  // a client that gave up never comes
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        std::string request;
        char buf[1024];
        // A request may arrive in several pieces, so reading goes on until the blank line that
        // ends the headers, or until the client closes or an error occurs. A GET has no body to
        // wait for.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = read(c, buf, sizeof buf);
            if (n <= 0) break;
            request.append(buf, n);
        }
        // Stored before the reply is sent, so a client that has its answer can count on the line
        // being there.
        requestLines.push_back(request.substr(0, request.find("\r\n")));
        std::string reply = "HTTP/1.1 " + status_ + "\r\nContent-Length: " + std::to_string(body_.size()) +
                            "\r\nConnection: close\r\n\r\n" + body_;
        (void)!write(c, reply.data(), reply.size());
        close(c);
    }
    std::string status_, body_;
    int fd_ = -1, port_ = 0;
    std::thread thread_;
};

// Polls (no stage) until every answer is in, for at most about five seconds.
void pollUntilDone(HttpClient& http) {
    for (int i = 0; i < 500 && http.pending() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        http.poll();
    }
}

// The host must match as a whole: all of 127.x.x.x, [::1] and localhost in either case pass, with
// or without a port. A loopback address that is merely the start of a longer name, or that stands
// before an @, does not count. Schemes other than http and https are refused too.
TEST(HttpClient, AcceptsOnlyLoopbackHosts) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1/save_terrain_data.php", true},
        {"http://127.8.9.10:8080/x", true},
        {"http://localhost/x", true},
        {"http://LOCALHOST:81/x", true},
        {"https://localhost/x", true},
        {"http://[::1]:8080/x", true},
        {"http://example.org/x", false},
        {"http://10.0.0.1/x", false},
        {"http://128.0.0.1/x", false},
        {"http://[::2]/x", false},
        {"http://127.0.0.1.example.org/x", false},
        {"http://127.0.0.1@example.org/x", false},  // user info, the host is example.org
        {"http://localhost.example.org/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HttpClient::isLoopback(c.url), c.allowed);
    }
}

// A refused request returns false, leaves nothing pending and drops its callback, which the poll
// afterwards confirms.
TEST(HttpClient, RefusesOtherHostsWithALogLineAndNoAnswer) {
    HttpClient http;
    LogCapture log;
    bool answered = false;
    EXPECT_FALSE(http.get("http://example.org/save_item_base.php", [&](const HttpResponse&) { answered = true; }));
    EXPECT_TRUE(log.contains("refused"));
    EXPECT_EQ(http.pending(), 0u);
    http.poll();
    EXPECT_FALSE(answered);
}

TEST(HttpClient, GetsTheReplyOfALoopbackServer) {
    LoopbackServer server("200 OK", "SUCCESS", 2);
    HttpClient http;
    std::vector<HttpResponse> answers;
    // The second request starts from the first one's answer, as a chain of uploads does.
    ASSERT_TRUE(http.get(server.url("/save_terrain_data.php?scene=CUARTO_TAXI&data=x"), [&](const HttpResponse& r) {
        answers.push_back(r);
        // Called from within the first answer's callback. The new request must count as pending
        // before that poll returns, or `pollUntilDone` would stop with one answer.
        http.get(server.url("/save_item_base.php?scene=CUARTO_TAXI"), [&](const HttpResponse& r2) { answers.push_back(r2); });
    }));
    pollUntilDone(http);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].body, "SUCCESS");
    EXPECT_EQ(answers[0].error, "");
    EXPECT_TRUE(answers[1].ok);
    ASSERT_EQ(server.requestLines.size(), 2u);
    EXPECT_EQ(server.requestLines[0], "GET /save_terrain_data.php?scene=CUARTO_TAXI&data=x HTTP/1.1");
}

// `get` returns true in both cases, since the request was accepted; the failure arrives through
// the callback. An HTTP error keeps its status 404, while a connection that was never made has
// status 0. Both carry an error text.
TEST(HttpClient, ReportsFailuresAsAnswers) {
    LoopbackServer server("404 Not Found", "no such script");
    HttpClient http;
    HttpResponse notFound, unreachable;
    ASSERT_TRUE(http.get(server.url("/missing.php"), [&](const HttpResponse& r) { notFound = r; }));
    pollUntilDone(http);
    EXPECT_FALSE(notFound.ok);
    EXPECT_EQ(notFound.status, 404);
    EXPECT_NE(notFound.error, "");

    // Port 1 on loopback: nothing listens there.
    ASSERT_TRUE(http.get("http://127.0.0.1:1/x", [&](const HttpResponse& r) { unreachable = r; }));
    pollUntilDone(http);
    EXPECT_FALSE(unreachable.ok);
    EXPECT_EQ(unreachable.status, 0);
    EXPECT_NE(unreachable.error, "");
}

TEST(HttpClient, DeliversBetweenFramesWhenThereIsAStage) {
    LoopbackServer server("200 OK", "SUCCESS");
    Stage stage;
    HttpClient http;
    int answers = 0;
    ASSERT_TRUE(http.get(server.url("/x"), [&](const HttpResponse& r) {
        EXPECT_EQ(r.body, "SUCCESS");
        ++answers;
    }));
    for (int i = 0; i < 500 && answers == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The sleep gives the reply time to arrive, and it must still be held back until the next
        // tick.
        EXPECT_EQ(answers, 0);  // never outside a tick
        stage.tick();
    }
    EXPECT_EQ(answers, 1);
    // Further ticks must not deliver the same answer again.
    for (int i = 0; i < 5; ++i) stage.tick();
    EXPECT_EQ(answers, 1);
}

// The first stage is destroyed before it ticks, with the request to /a still open. That answer
// must then come through the second stage together with the one to /b, so the client may not
// assume that its earlier poll is still queued.
TEST(HttpClient, KeepsDeliveringWhenTheStageIsReplaced) {
    LoopbackServer server("200 OK", "SUCCESS", 2);
    HttpClient http;
    int answers = 0;
    {
        Stage first;
        ASSERT_TRUE(http.get(server.url("/a"), [&](const HttpResponse&) { ++answers; }));
    }  // its queued poll goes with it
    Stage second;
    ASSERT_TRUE(http.get(server.url("/b"), [&](const HttpResponse&) { ++answers; }));
    for (int i = 0; i < 500 && answers < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        second.tick();
    }
    EXPECT_EQ(answers, 2);
}

TEST(HttpClient, DropsAnswersWhenDestroyedFirst) {
    LoopbackServer server("200 OK", "SUCCESS");
    bool answered = false;
    {
        Stage stage;
        {
            // The client goes first while the stage lives on. The ticks that follow must neither
            // call back nor touch the destroyed client, even if a poll for it was queued.
            HttpClient http;
            ASSERT_TRUE(http.get(server.url("/x"), [&](const HttpResponse&) { answered = true; }));
        }
        for (int i = 0; i < 5; ++i) stage.tick();
    }
    EXPECT_FALSE(answered);
}

}  // namespace
