#pragma once
// HTTP GET (and POST) requests for deferred tasks. The client drives every transfer from the main thread,
// once per frame, without ever waiting for the network; a task holds an HttpRequest and
// `co_await rb::WaitFor{*request}` until it has finished.
//
// Lifetime: a request lives as long as its owner holds it (normally the task, and so the
// component that started the task). Dropping an unfinished request cancels its transfer quietly.
// The client must outlive the requests it drives; when it goes first, they finish as failures.
// An HttpStream is a request whose reply may never end (an event stream): the same client moves
// it on in the same per-frame poll and hands its body over piece by piece, under the same rules.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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
    // Starts a POST of `body` as `contentType`, in the same way.
    static std::unique_ptr<HttpRequest> post(std::string url, std::string body, std::string contentType,
                                             double timeLimitSeconds = 0);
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
    bool isPost() const { return post_; }

private:
    friend class HttpClient;
    HttpRequest(std::string url, double timeLimitSeconds) : url_(std::move(url)), timeLimitSeconds_(timeLimitSeconds) {}
    static std::unique_ptr<HttpRequest> start(std::unique_ptr<HttpRequest> request);
    void finishFailed(std::string error);
    long timeLimitMilliseconds() const;

    std::string url_;
    double timeLimitSeconds_ = 0;
    bool post_ = false;
    std::string requestBody_;  // a POST's, kept until the transfer ends
    std::string contentType_;
    HttpClient* client_ = nullptr;
    void* easy_ = nullptr;     // the transfer while it runs
    void* headers_ = nullptr;  // its request headers (a curl_slist) while it runs
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    long status_ = 0;
    std::string body_;
};

// A streaming GET (the desktop's transfers; the browser's event streams are its EventSource). The
// body is kept until taken, so nothing runs inside the transfer's own callbacks.
class HttpStream {
public:
    struct Options {
        std::vector<std::string> headers;  // "Name: value"
        // A reply that sends nothing for this long has failed; 0 waits for ever.
        long stallSeconds = 0;
        // A connection not made within this has failed; 0 leaves it to libcurl (minutes).
        long connectSeconds = 0;
    };
    // More than this waiting untaken fails the stream.
    static constexpr std::size_t kMaxUnreadBytes = std::size_t{1} << 20;  // 1 MiB

    // Starts a GET for `url` at once through the running engine's client; without one it has
    // failed at once.
    static std::unique_ptr<HttpStream> get(std::string url, Options options);
    ~HttpStream();
    HttpStream(const HttpStream&) = delete;
    HttpStream& operator=(const HttpStream&) = delete;

    // The HTTP status and content type once the reply's header has come (0 and empty before).
    long status() const { return status_; }
    const std::string& contentType() const { return contentType_; }
    // The body bytes that came since the last call.
    std::string takeBody() { return std::exchange(unread_, {}); }
    // Ended: the reply is complete, or the transfer failed with error().
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    const std::string& url() const { return url_; }

private:
    friend class HttpClient;
    explicit HttpStream(std::string url) : url_(std::move(url)) {}
    void finishFailed(std::string error);

    std::string url_;
    HttpClient* client_ = nullptr;
    void* easy_ = nullptr;     // the transfer while it runs
    void* headers_ = nullptr;  // its request headers (a curl_slist)
    bool replied_ = false;     // the reply's header has come
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
    long status_ = 0;
    std::string contentType_;
    std::string unread_;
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
    std::size_t openStreams() const { return streams_.size(); }
    // Headless runs give the network, while transfers are in flight, the real time a frame stands
    // for (their frames otherwise run as fast as the machine allows); 0, the default, never waits.
    // A stream counts until its reply has begun: an open stream that waits for news holds no frame.
    void setFrameWaitSeconds(double seconds) { frameWaitSeconds_ = seconds; }

    // Called with each URL as its transfer starts (tests and diagnostics).
    std::function<void(const std::string& url)> onStart;

    // The browser build's transfers end in a callback of the browser: it hands the finished
    // transfer of `request` (an emscripten_fetch_t) here.
    static void finishFetched(HttpRequest& request, void* fetch);

private:
    friend class HttpRequest;
    friend class HttpStream;
    void start(HttpRequest& request);
    void cancel(HttpRequest& request);
    void start(HttpStream& stream, const HttpStream::Options& options);
    void cancel(HttpStream& stream);
    void finishCompleted();
    // Finishes the stream whose transfer `easy` ended with curl's `result`; false for no stream.
    bool finishStream(void* easy, int result);
    bool awaitingReplies() const;
    static std::size_t streamed(char* data, std::size_t size, std::size_t count, void* stream);

    std::string baseUrl_;
    void* multi_ = nullptr;
    std::vector<HttpRequest*> active_;
    std::vector<HttpStream*> streams_;
    double frameWaitSeconds_ = 0;
};

// The web service's base address for this run: the client's, else the build setting.
std::string webServiceBaseUrl();
// `url` without the slashes it ends with.
std::string withoutTrailingSlash(std::string url);

}  // namespace rb
