/*
 * Moves short requests and long-lived streams along on one libcurl multi handle, with the work
 * done inside start() and poll(). start() registers a transfer and gives it a first push; poll()
 * pushes on, and finishCompleted() hands each ended transfer's result to its HttpRequest or
 * HttpStream. The client and its transfers hold bare pointers to each other, so cancel() must
 * untie them before either goes away. A request gathers its body under a cap on the whole, a
 * stream under a cap on what waits unread.
 */
#include "platform/services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>


namespace rb {
namespace {

CURL* asEasy(void* p) { return static_cast<CURL*>(p); }
CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const std::size_t n = size * count;
    if (body->size() + n > HttpClient::kMaxBodyBytes) return 0;  // aborts the transfer
    body->append(data, n);
    return n;
}

}  // namespace

// Does not return null: without an engine or client, or when start() fails, the stream comes back
// already done and failed. It lives on the heap because libcurl is given its address.
std::unique_ptr<HttpStream> HttpStream::get(std::string url, Options options) {
    std::unique_ptr<HttpStream> stream(new HttpStream(std::move(url)));
    HttpClient* client = hasEngine() ? engine().system<HttpClient>() : nullptr;
    if (client)
        client->start(*stream, options);
    else
        stream->finishFailed("no HTTP client");
    return stream;
}

// The order matters: cancel() ends the transfer that uses the header list, and only then is the
// list freed. A stream that never started has a null list, which libcurl accepts.
HttpStream::~HttpStream() {
    if (client_) client_->cancel(*this);
    curl_slist_free_all(static_cast<curl_slist*>(headers_));
}

void HttpStream::finishFailed(std::string error) {
    done_ = true;
    failed_ = true;
    error_ = std::move(error);
}

HttpClient::HttpClient(std::string baseUrl) : baseUrl_(withoutTrailingSlash(std::move(baseUrl))) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Walks a copy, since cancel() erases from active_. Objects that outlive the client end up
    // failed and with a null client_, so they do not call back into it.
    for (HttpRequest* r : std::vector<HttpRequest*>(active_)) {
        cancel(*r);
        r->finishFailed("the HTTP client has shut down");
    }
    for (HttpStream* s : std::vector<HttpStream*>(streams_)) {
        cancel(*s);
        s->finishFailed("the HTTP client has shut down");
    }
    // By now cancel() has taken each transfer off the multi handle, as libcurl wants before this
    // cleanup; the global cleanup pairs with the constructor's init and comes last.
    curl_multi_cleanup(asMulti(multi_));
    curl_global_cleanup();
}

void HttpClient::start(HttpRequest& request) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        request.finishFailed("cannot create a transfer");
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, request.url_.c_str());
    if (request.post_) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl does not copy this body, nor the header list below, so both must stay in place
        // until the transfer is cancelled or finished.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.requestBody_.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.requestBody_.size()));
        // The body goes with the header: waiting for a 100 Continue would only cost a round trip.
        curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + request.contentType_).c_str());
        // A header name with nothing after the colon tells libcurl to leave out the one it would
        // add itself.
        headers = curl_slist_append(headers, "Expect:");
        request.headers_ = headers;
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request.body_);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A limit of 0 or less sets no timeout, and libcurl then lets the transfer run without a total
    // limit.
    if (const long limit = request.timeLimitMilliseconds(); limit > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limit);
    // The request is not yet in active_ and has no client_, so cancel() would not find the handle:
    // it is freed here by hand.
    if (const CURLMcode rc = curl_multi_add_handle(asMulti(multi_), easy); rc != CURLM_OK) {
        curl_easy_cleanup(easy);
        curl_slist_free_all(static_cast<curl_slist*>(request.headers_));
        request.headers_ = nullptr;
        request.finishFailed(curl_multi_strerror(rc));
        return;
    }
    request.easy_ = easy;
    request.client_ = this;
    active_.push_back(&request);
    if (onStart) onStart(request.url_);
    int running = 0;
    curl_multi_perform(asMulti(multi_), &running);  // the request leaves now, not on the next frame
    // A transfer that has ended already is settled here, so a request can be done by the time
    // start() returns.
    finishCompleted();
}

// Also works on a request without a running transfer. It leaves the result fields alone: the
// caller sets them afterwards, or reads what it needs from the easy handle before, as the handle
// is gone after this.
void HttpClient::cancel(HttpRequest& request) {
    if (request.easy_) {
        curl_multi_remove_handle(asMulti(multi_), asEasy(request.easy_));
        curl_easy_cleanup(asEasy(request.easy_));
        request.easy_ = nullptr;
    }
    curl_slist_free_all(static_cast<curl_slist*>(request.headers_));
    request.headers_ = nullptr;
    request.client_ = nullptr;
    std::erase(active_, &request);
}

void HttpClient::start(HttpStream& stream, const HttpStream::Options& options) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        stream.finishFailed("cannot create a transfer");
        return;
    }
    curl_slist* headers = nullptr;
    for (const std::string& h : options.headers) headers = curl_slist_append(headers, h.c_str());
    stream.headers_ = headers;
    curl_easy_setopt(easy, CURLOPT_URL, stream.url_.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, streamed);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &stream);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &stream);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (options.connectSeconds > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options.connectSeconds);
    // Gives up when less than 1 byte a second comes in for stallSeconds. There is no total time
    // limit as for a request, because a stream is meant to stay open.
    if (options.stallSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    }
    if (const CURLMcode rc = curl_multi_add_handle(asMulti(multi_), easy); rc != CURLM_OK) {
        curl_easy_cleanup(easy);
        stream.finishFailed(curl_multi_strerror(rc));
        return;
    }
    // Set before the first push below: streamed() asks easy_ for the status, and finishStream()
    // finds the stream in streams_ by it.
    stream.easy_ = easy;
    stream.client_ = this;
    streams_.push_back(&stream);
    if (onStart) onStart(stream.url_);
    int running = 0;
    curl_multi_perform(asMulti(multi_), &running);
    finishCompleted();
}

// Unlike the request's cancel(), this leaves headers_ for the stream's destructor to free.
void HttpClient::cancel(HttpStream& stream) {
    if (stream.easy_) {
        curl_multi_remove_handle(asMulti(multi_), asEasy(stream.easy_));
        curl_easy_cleanup(asEasy(stream.easy_));
        stream.easy_ = nullptr;
    }
    stream.client_ = nullptr;
    std::erase(streams_, &stream);
}

std::size_t HttpClient::streamed(char* data, std::size_t size, std::size_t count, void* user) {
    auto& stream = *static_cast<HttpStream*>(user);
    const std::size_t n = size * count;
    // libcurl brings body bytes only after the header, so status and type are known at the first
    // call. Until then status_ is not filled in, even if the header has come.
    if (!stream.replied_) {
        stream.replied_ = true;
        curl_easy_getinfo(asEasy(stream.easy_), CURLINFO_RESPONSE_CODE, &stream.status_);
        const char* type = nullptr;
        curl_easy_getinfo(asEasy(stream.easy_), CURLINFO_CONTENT_TYPE, &type);
        if (type) stream.contentType_ = type;
    }
    if (stream.unread_.size() + n > HttpStream::kMaxUnreadBytes) return 0;  // aborts the transfer
    stream.unread_.append(data, n);
    return n;
}

// Returns false when the handle belongs to no stream, and finishCompleted() then treats it as a
// request. The search is by handle because the private pointer does not tell which of the two
// types it points to.
bool HttpClient::finishStream(void* easy, int result) {
    const auto it = std::find_if(streams_.begin(), streams_.end(), [&](const HttpStream* s) { return s->easy_ == easy; });
    if (it == streams_.end()) return false;
    HttpStream& stream = **it;
    // A reply without a body never ran streamed(), so its status is read here, before cancel()
    // frees the handle.
    if (!stream.replied_) curl_easy_getinfo(asEasy(easy), CURLINFO_RESPONSE_CODE, &stream.status_);
    stream.replied_ = true;
    cancel(stream);
    const auto code = static_cast<CURLcode>(result);
    if (code == CURLE_OK)
        stream.done_ = true;
    else
        // Only the body callback refuses a write: too much was left untaken.
        stream.finishFailed(code == CURLE_WRITE_ERROR
                                ? "more than " + std::to_string(HttpStream::kMaxUnreadBytes) + " bytes untaken"
                                : std::string(curl_easy_strerror(code)));
    return true;
}

// A stream counts only until its first body bytes or its end. An open but silent event stream
// would otherwise make poll() use up the whole frame wait each time.
bool HttpClient::awaitingReplies() const {
    return !active_.empty() || std::any_of(streams_.begin(), streams_.end(), [](const HttpStream* s) { return !s->replied_; });
}

void HttpClient::poll() {
    using Clock = std::chrono::steady_clock;
    if (active_.empty() && streams_.empty()) return;
    // frameWaitSeconds_ bounds the waiting in one call. At 0 the loop makes a single pass; at
    // 0.005 it sleeps for at most 5 ms in all, waking early when a socket has news, and stops once
    // no reply is awaited.
    const auto deadline = Clock::now() + std::chrono::duration<double>(frameWaitSeconds_);
    for (;;) {
        int running = 0;
        curl_multi_perform(asMulti(multi_), &running);
        finishCompleted();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (!awaitingReplies() || left.count() <= 0) break;
        curl_multi_poll(asMulti(multi_), nullptr, 0, static_cast<int>(left.count()), nullptr);
    }
}

// Must follow each curl_multi_perform, which only queues the results; reading a message takes it
// off the queue, so each ending is handled once.
void HttpClient::finishCompleted() {
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied out first: cancel() removes the handle from the multi handle, after which msg is
        // no longer valid.
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        if (finishStream(easy, result)) continue;
        HttpRequest* request = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
        if (!request) continue;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        cancel(*request);
        // This says only that the transfer worked: a 404 reply also lands here, done and not
        // failed, with 404 in status_.
        if (result == CURLE_OK) {
            request->done_ = true;
            request->status_ = status;
        } else {
            // Drops the part that had come, so a failed request does not show half a reply.
            request->body_.clear();
            // Only the body callback refuses a write: the reply was over the cap.
            request->finishFailed(result == CURLE_WRITE_ERROR
                                      ? "reply body larger than " + std::to_string(kMaxBodyBytes) + " bytes"
                                      : std::string(curl_easy_strerror(result)));
        }
    }
}

}  // namespace rb
