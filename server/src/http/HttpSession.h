#pragma once
// One client connection: waits (idle timeout) for a request, reads its header (request timeout),
// checks the limits, reads a POST's body (at most kMaxUploadBytes, within the same timeout), hands
// the request to the service and writes the reply, or hands the connection to an EventStream (the
// standings stream). Lives on one io_context thread; replies from writer and reader threads are
// posted back to it.
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "http/HttpServer.h"

namespace rbserver {

class SiteFile;

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    // `connectionKey`: the address this connection is counted under (empty: not counted).
    HttpSession(boost::asio::ip::tcp::socket socket, HttpServer& server, HttpServer::Context& context,
                ListenerRole role, std::string connectionKey);
    ~HttpSession();

    void start();
    void closeIfIdle();  // on stop: a connection between requests goes now
    void closeNow();     // the stop's drain is over: whatever it is doing, the connection goes

private:
    friend struct HttpServer::Context;  // sends the replies it delivers
    using Parser = boost::beast::http::request_parser<boost::beast::http::empty_body>;
    using BodyParser = boost::beast::http::request_parser<boost::beast::http::string_body>;
    using Request = Parser::value_type;
    using Header = boost::beast::http::request_header<>;

    void waitForRequest();
    void onIdleRead(boost::beast::error_code ec, std::size_t bytes);
    void readHeader();
    void onHeader(boost::beast::error_code ec);
    void onHeaderError(boost::beast::error_code ec);
    std::optional<HttpReply> refusalOf(const Request& req) const;
    Endpoint route(std::string_view path) const;
    bool identifyClient();
    const Header& header() const;  // of the request being answered, its body read or not
    void readBody();
    void onBody(boost::beast::error_code ec);
    void dispatch();
    void sendReplayPage(bool keepAlive);
    void startStream();  // hands the connection over to an EventStream
    void send(HttpReply reply, bool keepAlive);
    void sendStaticFile(bool keepAlive, std::string_view path);
    void sendFile(std::shared_ptr<const SiteFile> file, std::uint64_t window);
    void releaseWindow(std::uint64_t window);
    void startResponse(unsigned status, std::string_view contentType, bool keepAlive);
    void writeResponse(std::string body);
    void onWritten(boost::beast::error_code ec);
    void close();
    void linger(std::size_t dropped);
    void countRequest(unsigned status);
    void logRequest(unsigned status);
    std::string redactedTarget() const;

    boost::beast::tcp_stream stream_;
    HttpServer& server_;
    HttpServer::Context& context_;
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    std::optional<BodyParser> bodyParser_;  // a POST's, once its header has been checked
    boost::beast::http::response<boost::beast::http::string_body> response_;
    ListenerRole role_;
    std::string connectionKey_;
    boost::asio::ip::address peer_;
    boost::asio::ip::address client_;  // the peer, or the client a trusted proxy names
    std::string address_;    // the client's, for the log
    std::string clientKey_;  // the client's, for the limits
    std::string method_;
    std::string target_;
    Endpoint endpoint_ = Endpoint::other;
    std::chrono::steady_clock::time_point started_;
    bool idle_ = false;
    bool handedOver_ = false;  // the connection is a stream's now, counted as its
    bool keepAlive_ = false;
    bool head_ = false;      // HEAD: the reply goes without its body
    bool bodyUnread_ = false;  // a refused request's body may still be coming
    bool keepAliveAsked_ = false;  // the request being answered lets the connection stay open
    bool skippedEmptyLine_ = false;  // before the request being read
    bool localV6_ = false;           // an IPv6 socket (a stream's is opened anew with its family)
    unsigned version_ = 11;
};

}  // namespace rbserver
