/*
 * Builds GET and POST requests, hands them to the running engine's client and looks up the web
 * service's base address. Both factories end in start, which gives the request to the client or
 * finishes it as failed on the spot, so the caller gets an object back either way.
 */
#include "platform/services/HttpClient.h"

#include <algorithm>
#include <cmath>

#include "platform/core/BuildSettings.h"

namespace rb {

std::unique_ptr<HttpRequest> HttpRequest::get(std::string url, double timeLimitSeconds) {
    return start(std::unique_ptr<HttpRequest>(new HttpRequest(std::move(url), timeLimitSeconds)));
}

std::unique_ptr<HttpRequest> HttpRequest::post(std::string url, std::string body, std::string contentType,
                                               double timeLimitSeconds) {
    std::unique_ptr<HttpRequest> request(new HttpRequest(std::move(url), timeLimitSeconds));
    request->post_ = true;
    // Body and type must be in place before start, which may begin the transfer at once.
    request->requestBody_ = std::move(body);
    request->contentType_ = std::move(contentType);
    return start(std::move(request));
}

std::unique_ptr<HttpRequest> HttpRequest::start(std::unique_ptr<HttpRequest> request) {
    HttpClient* client = hasEngine() ? engine().system<HttpClient>() : nullptr;
    if (client)
        client->start(*request);
    else
        request->finishFailed("no HTTP client");
    return request;
}

HttpRequest::~HttpRequest() {
    // client_ is still null in a request that found no client.
    if (client_) client_->cancel(*this);
}

long HttpRequest::timeLimitMilliseconds() const {
    // A positive limit never rounds down to 0, which would mean no limit: 1.5 s gives 1500, 0.0002
    // s gives 1.
    return timeLimitSeconds_ > 0 ? std::max(1L, std::lround(timeLimitSeconds_ * 1000)) : 0;
}

void HttpRequest::finishFailed(std::string error) {
    done_ = true;
    failed_ = true;
    error_ = std::move(error);
}

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string webServiceBaseUrl() {
    if (hasEngine())
        if (const HttpClient* client = engine().system<HttpClient>()) return client->baseUrl();
    return withoutTrailingSlash(settings::kWebServiceBaseUrl);
}

}  // namespace rb
