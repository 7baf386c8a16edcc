// The HTTP client of the browser build, on emscripten_fetch (the browser's own requests, same
// origin as the page). The browser calls back between frames, on the main thread, so a finished
// request is seen by its task on the next frame, as with the desktop client.
//
// A fetch in flight cannot be closed safely (its callbacks would write into freed memory), so a
// cancelled request only lets go of it: the fetch's callback then finds no request and closes it.
#include "platform/services/HttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

namespace rb {
namespace {

emscripten_fetch_t* asFetch(void* p) { return static_cast<emscripten_fetch_t*>(p); }

}  // namespace

HttpClient::HttpClient(std::string baseUrl) : baseUrl_(withoutTrailingSlash(std::move(baseUrl))) {}

HttpClient::~HttpClient() {
    for (HttpRequest* r : std::vector<HttpRequest*>(active_)) {
        cancel(*r);
        r->finishFailed("the HTTP client has shut down");
    }
}

namespace {

// Both callbacks: a reply of any status is a finished request; status 0 means no reply came.
void finishFetch(emscripten_fetch_t* fetch) {
    auto* request = static_cast<HttpRequest*>(fetch->userData);
    if (request) HttpClient::finishFetched(*request, fetch);
    emscripten_fetch_close(fetch);
}

}  // namespace

void HttpClient::finishFetched(HttpRequest& request, void* fetchPtr) {
    emscripten_fetch_t* fetch = asFetch(fetchPtr);
    HttpClient* client = request.client_;
    request.easy_ = nullptr;
    if (client) {
        request.client_ = nullptr;
        std::erase(client->active_, &request);
    }
    if (fetch->status == 0) {
        request.finishFailed(fetch->statusText[0] ? fetch->statusText : "no reply from the web service");
        return;
    }
    if (fetch->numBytes > kMaxBodyBytes) {
        request.finishFailed("reply body larger than " + std::to_string(kMaxBodyBytes) + " bytes");
        return;
    }
    request.body_.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    request.status_ = fetch->status;
    request.done_ = true;
}

void HttpClient::start(HttpRequest& request) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, request.post_ ? "POST" : "GET");
    // The browser copies the body and the headers as the fetch starts.
    const char* headers[] = {"Content-Type", request.contentType_.c_str(), nullptr};
    if (request.post_) {
        attr.requestData = request.requestBody_.data();
        attr.requestDataSize = request.requestBody_.size();
        attr.requestHeaders = headers;
    }
    // Straight to the network: without REPLACE a fetch first looks in a cache of its own in
    // IndexedDB, which the game never fills, and a failed look leaves "Not Found" as the status
    // text of a request that then got no reply at all.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(request.timeLimitMilliseconds());
    attr.userData = &request;
    attr.onsuccess = finishFetch;
    attr.onerror = finishFetch;
    request.client_ = this;
    active_.push_back(&request);
    if (onStart) onStart(request.url_);
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url_.c_str());
    if (!fetch) {
        cancel(request);
        request.finishFailed("cannot start the request");
        return;
    }
    if (!request.done_) request.easy_ = fetch;
}

void HttpClient::cancel(HttpRequest& request) {
    if (request.easy_) asFetch(request.easy_)->userData = nullptr;
    request.easy_ = nullptr;
    request.client_ = nullptr;
    std::erase(active_, &request);
}

// The browser moves the transfers on by itself.
void HttpClient::poll() {}

void HttpClient::finishCompleted() {}

}  // namespace rb
