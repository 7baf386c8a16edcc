#include "http/HttpSession.h"

#include <unistd.h>

#include <boost/asio/post.hpp>
#include <array>

#include "http/FileTransfer.h"
#include "http/StaticFiles.h"
#include "stream/EventStream.h"

namespace rbserver {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr std::size_t kReadChunkBytes = 2048;
constexpr std::size_t kMaxLoggedTargetBytes = 512;
constexpr std::size_t kMaxLoggedMethodBytes = 16;
// When a refused stream's client may try again: the server's streams are all taken, or its
// address holds its share.
constexpr unsigned kStreamFullRetryS = 10;
constexpr unsigned kStreamAddressRetryS = 30;
constexpr auto kWriteTimeout = std::chrono::seconds(10);
// A refused request whose body was not read: what the client still sends is read and dropped for
// a moment after the reply, so that closing does not reset the connection before the client has
// read the reply.
constexpr auto kLingerTimeout = std::chrono::seconds(2);
constexpr std::size_t kLingerBytes = 1 << 20;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
// Query values that may be shown in a log line; every other value (identifiers, tokens,
// device fields, anything unknown) is replaced by "-".
constexpr std::array<std::string_view, 3> kLoggableKeys = {"statename", "party", "fighttime"};

HttpReply errorReply(unsigned status, std::string_view reason) {
    return {status, std::string{reason} + "\n"};
}

}  // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, HttpServer& server, HttpServer::Context& context,
                         ListenerRole role, std::string connectionKey)
    : stream_(std::move(socket)), server_(server), context_(context),
      buffer_(server.limits().maxRequestLineBytes + server.limits().maxHeaderBytes + 4096), role_(role),
      connectionKey_(std::move(connectionKey)) {
    beast::error_code ec;
    const auto remote = stream_.socket().remote_endpoint(ec);
    if (!ec) peer_ = unmapped(remote.address());
    localV6_ = !ec && remote.address().is_v6();  // the socket's own family, a mapped IPv4 peer's included
    client_ = peer_;
    address_ = ec ? "-" : peer_.to_string();
    clientKey_ = ec ? "-" : limitKey(peer_);
    stream_.socket().set_option(asio::ip::tcp::no_delay(true), ec);
    server_.metrics().connectionOpened();
}

HttpSession::~HttpSession() {
    context_.sessions.erase(this);
    if (handedOver_) return;
    server_.metrics().connectionClosed();
    server_.sessionEnded(connectionKey_, role_);
}

void HttpSession::start() {
    context_.sessions.insert(this);
    waitForRequest();
}

void HttpSession::closeIfIdle() {
    if (idle_) {
        beast::error_code ec;
        stream_.socket().cancel(ec);
    }
}

void HttpSession::closeNow() {
    beast::error_code ec;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    stream_.socket().close(ec);
}

void HttpSession::waitForRequest() {
    if (server_.stopping()) return close();
    if (buffer_.size() > 0) return readHeader();  // a pipelined request is already here
    idle_ = true;
    stream_.expires_after(server_.limits().idleTimeout);
    stream_.async_read_some(buffer_.prepare(kReadChunkBytes),
                            beast::bind_front_handler(&HttpSession::onIdleRead, shared_from_this()));
}

void HttpSession::onIdleRead(beast::error_code ec, std::size_t bytes) {
    idle_ = false;
    if (ec) return close();
    buffer_.commit(bytes);
    readHeader();
}

void HttpSession::readHeader() {
    // One empty line before a request is ignored, as HTTP/1.1 asks (a line end that a client
    // left after the request before); a second one is a malformed request.
    const std::string_view waiting{static_cast<const char*>(buffer_.data().data()), buffer_.size()};
    if (!skippedEmptyLine_ && waiting.starts_with("\r\n")) {
        buffer_.consume(2);
        skippedEmptyLine_ = true;
        if (buffer_.size() == 0) return waitForRequest();
    }
    const HttpLimits& limits = server_.limits();
    parser_.emplace();
    bodyParser_.reset();
    parser_->header_limit(static_cast<std::uint32_t>(limits.maxRequestLineBytes + limits.maxHeaderBytes + 4));
    stream_.expires_after(limits.requestTimeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
}

void HttpSession::onHeaderError(beast::error_code ec) {
    started_ = std::chrono::steady_clock::now();
    head_ = false;
    version_ = 11;
    method_ = "-";
    target_ = "-";
    endpoint_ = Endpoint::other;
    if (ec == beast::error::timeout) {
        countRequest(408);
        logRequest(408);  // too slow: dropped without a reply (the stream is already closed)
        return;
    }
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
        // The head is parsed only once complete, so the buffer still starts at the request line.
        const std::string_view head{static_cast<const char*>(buffer_.data().data()), buffer_.size()};
        const std::size_t lineEnd = head.find("\r\n");
        const bool lineTooLong = lineEnd == std::string_view::npos || lineEnd > server_.limits().maxRequestLineBytes;
        return lineTooLong ? send(errorReply(414, "request line too long"), false)
                           : send(errorReply(431, "request header too large"), false);
    }
    if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset)
        return close();
    send(errorReply(400, "malformed HTTP request"), false);
}

void HttpSession::onHeader(beast::error_code ec) {
    if (ec) return onHeaderError(ec);
    started_ = std::chrono::steady_clock::now();
    const auto& req = parser_->get();
    method_ = std::string{req.method_string()};
    target_ = std::string{req.target()};
    const std::string_view path = std::string_view{target_}.substr(0, target_.find('?'));
    endpoint_ = route(path);
    version_ = req.version();
    head_ = req.method() == http::verb::head;
    bodyUnread_ = false;
    keepAliveAsked_ = req.keep_alive();
    if (auto refused = refusalOf(req)) {
        bodyUnread_ = !parser_->is_done();
        return send(std::move(*refused), false);
    }
    skippedEmptyLine_ = false;
    // A balancer's own health check names no client: it needs none.
    if (!identifyClient() && endpoint_ != Endpoint::healthz) {
        bodyUnread_ = !parser_->is_done();
        return send(errorReply(400, "X-Forwarded-For of a trusted proxy names no client"),
                    req.keep_alive() && !bodyUnread_);
    }
    if (routeOf(endpoint_).method == Method::post) return readBody();
    dispatch();
}

// A head that breaks a limit or the rules of HTTP/1.1 gets its refusal, and the connection closes.
std::optional<HttpReply> HttpSession::refusalOf(const Request& req) const {
    std::size_t headerBytes = 0;
    for (const auto& field : req) headerBytes += field.name_string().size() + field.value().size() + 4;
    const HttpLimits& limits = server_.limits();
    if (method_.size() + target_.size() + 10 > limits.maxRequestLineBytes) return errorReply(414, "request line too long");
    if (headerBytes > limits.maxHeaderBytes) return errorReply(431, "request header too large");
    // Without a final chunked coding nobody can tell where such a body ends, and a proxy in front
    // may read the bytes after the header differently: refused before anything of it is used.
    if (req.count(http::field::transfer_encoding) > 0 && !parser_->chunked())
        return errorReply(400, "a Transfer-Encoding must end in chunked");
    const Route& route = routeOf(endpoint_);
    if (route.method == Method::post) {
        if (req.method() != http::verb::post) return errorReply(405, "only POST is served here");
        const auto length = parser_->content_length();
        if (!length && !parser_->chunked()) return errorReply(411, "a POST needs a Content-Length");
        if (length && *length > kMaxUploadBytes) return errorReply(413, "a replay is at most 64 KiB");
    } else {
        // HEAD is answered like GET without the body, except where GET would store something.
        if (req.method() != http::verb::get && !(head_ && route.headAllowed)) return errorReply(405, "only GET is served");
        if (!parser_->is_done()) return errorReply(400, "a GET carries no body");
    }
    if (target_.empty() || target_.front() != '/') return errorReply(400, "malformed request target");
    if (req.count(http::field::host) > 1) return errorReply(400, "more than one Host header");
    if (version_ >= 11 && req.find(http::field::host) == req.end())
        return errorReply(400, "an HTTP/1.1 request needs a Host header");
    return std::nullopt;
}

Endpoint HttpSession::route(std::string_view path) const {
    const Endpoint e = classify(path);
    if (role_ == ListenerRole::metrics) return e == Endpoint::metrics || e == Endpoint::healthz ? e : Endpoint::other;
    if (e == Endpoint::standingsEvents && !server_.streams()) return Endpoint::other;
    return e == Endpoint::metrics && server_.metricsApart() ? Endpoint::other : e;
}

// Behind a trusted proxy the client is the one the proxy names, for the limits and the log; false
// when it names none (the peer stands in for the log).
bool HttpSession::identifyClient() {
    client_ = peer_;
    address_ = peer_.is_unspecified() ? "-" : peer_.to_string();
    clientKey_ = peer_.is_unspecified() ? "-" : limitKey(peer_);
    if (server_.proxies().empty() || !server_.proxies().trusts(peer_)) return true;
    std::string forwarded;
    const auto [first, last] = parser_->get().equal_range("X-Forwarded-For");
    for (auto it = first; it != last; ++it) {
        if (it != first) forwarded += ',';
        forwarded += it->value();
    }
    const auto named = server_.proxies().clientOf(peer_, forwarded);
    if (!named) return false;
    client_ = *named;
    address_ = client_.to_string();
    clientKey_ = limitKey(client_);
    return true;
}

const HttpSession::Header& HttpSession::header() const {
    if (bodyParser_) return bodyParser_->get();
    return parser_->get();
}

// A client that asked to be told before it sends its body (Expect: 100-continue) hears that the
// header was taken; the body then has the rest of the request's time to come.
void HttpSession::readBody() {
    bodyParser_.emplace(std::move(*parser_));
    bodyParser_->body_limit(kMaxUploadBytes);
    stream_.expires_after(server_.limits().requestTimeout);
    auto read = [self = shared_from_this()] {
        http::async_read(self->stream_, self->buffer_, *self->bodyParser_,
                         [self](beast::error_code ec, std::size_t) { self->onBody(ec); });
    };
    if (!beast::iequals(bodyParser_->get()[http::field::expect], "100-continue")) return read();
    asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                      [self = shared_from_this(), read](beast::error_code ec, std::size_t) {
                          if (ec) return self->close();
                          read();
                      });
}

void HttpSession::onBody(beast::error_code ec) {
    if (!ec) return dispatch();
    if (ec == http::error::body_limit) {
        bodyUnread_ = true;
        return send(errorReply(413, "a replay is at most 64 KiB"), false);
    }
    if (ec == beast::error::timeout) {
        countRequest(408);
        logRequest(408);  // too slow: dropped without a reply (the stream is already closed)
        return;
    }
    if (ec == http::error::end_of_stream || ec == http::error::partial_message || ec == asio::error::eof ||
        ec == asio::error::connection_reset)
        return close();
    bodyUnread_ = true;
    send(errorReply(400, "malformed request body"), false);
}

void HttpSession::dispatch() {
    const bool keepAlive = keepAliveAsked_;
    // The game's port shows the counters to this machine only (a scraper beside the server, an
    // operator's curl); --metrics-listen puts them on a port of their own instead.
    if (endpoint_ == Endpoint::metrics && role_ == ListenerRole::game && !client_.is_loopback())
        endpoint_ = Endpoint::other;
    // The web site is served on the game's port only, never beside a separate metrics port.
    const std::string_view target{target_};
    const std::size_t q = target.find('?');
    const std::string_view path = target.substr(0, q);
    const std::string_view query = q == std::string_view::npos ? std::string_view{} : target.substr(q + 1);
    if (endpoint_ == Endpoint::other && role_ == ListenerRole::game && server_.staticFiles())
        return sendStaticFile(keepAlive, path);
    if (endpoint_ == Endpoint::replayPage && role_ == ListenerRole::game && server_.staticFiles())
        return sendReplayPage(keepAlive);
    if (endpoint_ == Endpoint::standingsEvents) return startStream();
    ServiceRequest request{endpoint_, path, query, clientKey_,
                           bodyParser_ ? std::move(bodyParser_->get().body()) : std::string{},
                           header()[http::field::if_none_match]};
    auto work = asio::make_work_guard(context_.io);
    server_.service().handle(std::move(request),
        [self = shared_from_this(), keepAlive, work = std::move(work)](HttpReply reply) mutable {
            HttpServer::Context& context = self->context_;
            context.deliver(std::move(self), std::move(reply), keepAlive);
        },
        &context_);
}

// The stream is logged and counted once, when it opens; what it writes later is shown in
// /metrics. The session ends here, and with it its buffers: a stream keeps only its socket.
void HttpSession::startStream() {
    if (server_.stopping()) return send(errorReply(503, "server stopping"), false);
    StreamHub& hub = *server_.streams();
    StreamBudget::Place place;
    switch (hub.budget().take(client_, place)) {
        case StreamBudget::Verdict::taken:
            break;
        case StreamBudget::Verdict::full: {
            server_.metrics().add(Metrics::Count::streamsRefused);
            HttpReply busy = errorReply(503, "too many standings streams, try again later");
            busy.retryAfterS = kStreamFullRetryS;
            return send(std::move(busy), false);
        }
        case StreamBudget::Verdict::addressFull: {
            server_.metrics().add(Metrics::Count::streamsRefused);
            HttpReply refused = errorReply(429, "too many standings streams from this address");
            refused.retryAfterS = kStreamAddressRetryS;
            return send(std::move(refused), false);
        }
    }
    const std::string lastEventId{parser_->get()["Last-Event-ID"]};
    countRequest(200);
    logRequest(200);
    // The connection moves to a stream lane: its socket is opened anew on the lane's io_context.
    const auto protocol = localV6_ ? asio::ip::tcp::v6() : asio::ip::tcp::v4();
    beast::error_code ec;
    const int fd = stream_.release_socket().release(ec);
    if (ec) return hub.budget().give(place);
    handedOver_ = true;
    StreamHub::Lane& lane = hub.nextLane();
    asio::post(lane.io, [&server = server_, &hub, &lane, protocol, fd, key = std::move(connectionKey_),
                         place = std::move(place), chunked = version_ >= 11, lastEventId]() mutable {
        asio::ip::tcp::socket socket(lane.io);
        beast::error_code error;
        // A stop that came meanwhile has ended the lane's streams already: this one ends too.
        const bool ending = hub.stopping();
        if (!ending) socket.assign(protocol, fd, error);
        if (ending || error) {
            ::close(fd);
            hub.budget().give(place);
            server.metrics().connectionClosed();
            return server.sessionEnded(key);
        }
        auto stream = std::make_shared<EventStream>(std::move(socket), server, lane, std::move(key),
                                                    std::move(place), chunked);
        stream->start(hub.feed().open(lastEventId));
    });
}

void HttpSession::startResponse(unsigned status, std::string_view contentType, bool keepAlive) {
    keepAlive_ = keepAlive && !server_.stopping();
    response_ = {};
    response_.version(11);
    response_.result(status);
    response_.set(http::field::content_type, contentType);
    response_.keep_alive(keepAlive_);
    // An HTTP/1.0 client keeps the connection only when told so.
    if (keepAlive_ && version_ == 10) response_.set(http::field::connection, "keep-alive");
}

// HEAD gets the headers of the GET reply (its length included) and no body.
void HttpSession::writeResponse(std::string body) {
    if (head_) {
        response_.content_length(body.size());
    } else {
        response_.body() = std::move(body);
        response_.prepare_payload();
    }
    // Counted before the reply leaves, so a client that reads /metrics next always sees it.
    countRequest(response_.result_int());
    stream_.expires_after(kWriteTimeout);
    http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->onWritten(ec);
    });
}

void HttpSession::send(HttpReply reply, bool keepAlive) {
    startResponse(reply.status, reply.contentType, keepAlive);
    if (reply.status == 405)
        response_.set(http::field::allow, routeOf(endpoint_).method == Method::post ? "POST" : "GET");
    if (reply.retryAfterS > 0) response_.set(http::field::retry_after, std::to_string(reply.retryAfterS));
    if (!reply.cacheControl.empty()) response_.set(http::field::cache_control, reply.cacheControl);
    if (!reply.etag.empty()) response_.set(http::field::etag, reply.etag);
    writeResponse(std::move(reply.body));
}

// The page of /r/ID is the site's own page, which reads the id from its address and plays the
// replay: one page for every replay, cached as the page is.
void HttpSession::sendReplayPage(bool keepAlive) {
    const std::string_view target{target_};
    const std::string_view id = pathRest(Endpoint::replayPage, target.substr(0, target.find('?')));
    if (id.empty() || id.find('/') != std::string_view::npos) return send(errorReply(404, "not found"), keepAlive);
    sendStaticFile(keepAlive, "/");
}

void HttpSession::sendStaticFile(bool keepAlive, std::string_view path) {
    const auto& req = parser_->get();
    StaticReply file =
        server_.staticFiles()->serve({path, req[http::field::accept_encoding], req[http::field::if_none_match]});
    // A HEAD reads nothing of the file, so it holds nothing of the budget either.
    const std::uint64_t window = file.file && !head_ ? FileTransfer::windowOf(file.file->size()) : 0;
    if (window > 0 && !server_.unreadBudget().reserve(window)) {
        server_.metrics().add(Metrics::Count::staticRefused);
        HttpReply busy{503, "busy, try again in a moment\n"};
        busy.retryAfterS = 1;
        return send(std::move(busy), keepAlive);
    }
    startResponse(file.status, file.contentType, keepAlive);
    if (!file.contentEncoding.empty()) response_.set(http::field::content_encoding, file.contentEncoding);
    if (file.varyOnEncoding) response_.set(http::field::vary, "Accept-Encoding");
    if (!file.cacheControl.empty()) response_.set(http::field::cache_control, file.cacheControl);
    if (!file.etag.empty()) response_.set(http::field::etag, file.etag);
    if (!file.file) return writeResponse(std::move(file.body));
    // The header alone (its length the file's), then the file in pieces.
    response_.content_length(file.file->size());
    countRequest(response_.result_int());
    stream_.expires_after(kWriteTimeout);
    http::async_write(stream_, response_, [self = shared_from_this(), window, sent = std::move(file.file)](
                                              beast::error_code ec, std::size_t) mutable {
        if (ec || self->head_) {
            self->releaseWindow(window);
            return self->onWritten(ec);
        }
        self->sendFile(std::move(sent), window);
    });
}

void HttpSession::sendFile(std::shared_ptr<const SiteFile> file, std::uint64_t window) {
    stream_.expires_never();  // the transfer watches for stalls itself, piece by piece
    server_.metrics().addToGauge(Metrics::Gauge::staticBytesUnread, static_cast<std::int64_t>(window));
    // The transfer's handlers hold it, and it holds the session until it is done.
    const auto transfer = std::make_shared<FileTransfer>(
        stream_.socket(), std::move(file), [self = shared_from_this(), window](bool sent) {
            self->server_.metrics().addToGauge(Metrics::Gauge::staticBytesUnread, -static_cast<std::int64_t>(window));
            self->releaseWindow(window);
            self->onWritten(sent ? beast::error_code{} : beast::error_code{asio::error::connection_aborted});
        });
    transfer->start();
}

void HttpSession::releaseWindow(std::uint64_t window) {
    if (window > 0) server_.unreadBudget().release(window);
}

void HttpSession::onWritten(beast::error_code ec) {
    logRequest(response_.result_int());
    if (ec || !keepAlive_) return close();
    waitForRequest();
}

void HttpSession::close() {
    beast::error_code ec;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    if (bodyUnread_ && !ec) return linger(0);
    stream_.socket().close(ec);
}

// Reads what the client still sends after a refusal, and drops it, until it closes its side, a
// megabyte has come or the linger time is over; then closes.
void HttpSession::linger(std::size_t dropped) {
    if (dropped == 0) stream_.expires_after(kLingerTimeout);
    auto scratch = std::make_shared<std::array<char, kReadChunkBytes>>();
    stream_.async_read_some(asio::buffer(*scratch), [self = shared_from_this(), scratch, dropped](
                                                        beast::error_code ec, std::size_t bytes) {
        if (!ec && dropped + bytes < kLingerBytes) return self->linger(dropped + bytes);
        beast::error_code ignored;
        self->stream_.socket().close(ignored);
    });
}

std::string HttpSession::redactedTarget() const {
    const std::string_view target{target_};
    const std::size_t q = target.find('?');
    std::string out{target.substr(0, q)};
    if (q == std::string_view::npos) return out;
    std::string_view query = target.substr(q + 1);
    char separator = '?';
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        const std::string_view key = pair.substr(0, eq);
        out += separator;
        out += key;
        out += '=';
        bool loggable = false;
        for (const auto k : kLoggableKeys) loggable = loggable || k == key;
        out += loggable && eq != std::string_view::npos ? pair.substr(eq + 1) : "-";
        separator = '&';
    }
    return out;
}

void HttpSession::countRequest(unsigned status) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started_);
    server_.metrics().recordRequest(endpoint_, status, us);
}

void HttpSession::logRequest(unsigned status) {
    if (!server_.limits().accessLog) return;
    const auto now = std::chrono::steady_clock::now();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - started_);
    const AccessLogBudget::Verdict verdict = context_.logBudget.take(endpoint_, status, now);
    if (verdict.leftOutBefore > 0) server_.noteLeftOutLogLines(verdict.leftOutBefore);
    if (!verdict.write) return server_.metrics().countLeftOutLogLine(0);
    // Built as it came: the log escapes every byte that could forge a line.
    std::string line;
    line.reserve(160);
    LogWriter::appendTimestamp(line);
    line += ' ';
    line += address_;
    line += ' ';
    line += std::string_view{method_}.substr(0, kMaxLoggedMethodBytes);
    line += ' ';
    line += std::string_view{redactedTarget()}.substr(0, kMaxLoggedTargetBytes);
    line += ' ';
    line += std::to_string(status);
    line += ' ';
    line += std::to_string(us.count());
    line += "us";
    if (server_.log().line(line, &server_.accessLogBytes()) == LogWriter::Outcome::leftOut) {
        server_.metrics().countLeftOutLogLine(line.size() + 1);
        context_.logBudget.countLeftOut();
    }
}

}  // namespace rbserver
