#pragma once
// HTTP GET requests for deferred tasks. The client drives every transfer from the main thread,
// once per frame, without ever waiting for the network; a task holds an HttpRequest and
// `co_await rb::WaitFor{*request}` until it has finished.
//
// Lifetime: a request lives as long as its owner holds it (normally the task, and so the
// component that started the task). Dropping an unfinished request cancels its transfer quietly.
// The client must outlive the requests it drives; when it goes first, they finish as failures.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Task.h"

namespace rb {

class HttpClient;

class HttpRequest : public Awaitable {
public:
    // Starts a GET for `url` at once through the running engine's client. Without a client the
    // request finishes at once as a transport failure. With a time limit, a transfer that has not
    // ended after that many seconds fails (0: no limit).
    static std::unique_ptr<HttpRequest> get(std::string url, double timeLimitSeconds = 0);
    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool isDone() const override { return done_; }
    // After it is done: either a transport failure with its error text, or an HTTP status and the
    // body as text (whatever the status).
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    long status() const { return status_; }
    const std::string& body() const { return body_; }
    const std::string& url() const { return url_; }

private:
    friend class HttpClient;
    HttpRequest(std::string url, double timeLimitSeconds) : url_(std::move(url)), timeLimitSeconds_(timeLimitSeconds) {}
    void finishFailed(std::string error);
    long timeLimitMilliseconds() const;

    std::string url_;
    double timeLimitSeconds_ = 0;
    HttpClient* client_ = nullptr;
    void* easy_ = nullptr;  // the transfer while it runs
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    long status_ = 0;
    std::string body_;
};

class HttpClient : public EngineSystem {
public:
    // A larger reply is cut off and reported as a transport failure.
    static constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 20;  // 1 MiB

    // `baseUrl`: the web service's scheme and host for this run (no trailing "/").
    explicit HttpClient(std::string baseUrl);
    ~HttpClient() override;

    const std::string& baseUrl() const { return baseUrl_; }
    // Moves every transfer on as far as it can go without waiting, and finishes those that ended.
    void poll();
    void routeInput(Scene&) override { poll(); }
    std::size_t inFlight() const { return active_.size(); }
    // Headless runs give the network, while transfers are in flight, the real time a frame stands
    // for (their frames otherwise run as fast as the machine allows); 0, the default, never waits.
    void setFrameWaitSeconds(double seconds) { frameWaitSeconds_ = seconds; }

    // Called with each URL as its transfer starts (tests and diagnostics).
    std::function<void(const std::string& url)> onStart;

    // The browser build's transfers end in a callback of the browser: it hands the finished
    // transfer of `request` (an emscripten_fetch_t) here.
    static void finishFetched(HttpRequest& request, void* fetch);

private:
    friend class HttpRequest;
    void start(HttpRequest& request);
    void cancel(HttpRequest& request);
    void finishCompleted();

    std::string baseUrl_;
    void* multi_ = nullptr;
    std::vector<HttpRequest*> active_;
    double frameWaitSeconds_ = 0;
};

// The web service's base address for this run: the client's, else the build setting.
std::string webServiceBaseUrl();
// `url` without the slashes it ends with.
std::string withoutTrailingSlash(std::string url);

}  // namespace rb
