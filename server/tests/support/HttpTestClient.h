#pragma once
// A deliberately plain HTTP/1.1 client for the tests: raw bytes out, one parsed reply in, so a
// test can also send what no well-behaved client would.
#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace rbtest {

struct HttpResponse {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class HttpTestClient {
public:
    // `receiveBufferBytes` (0: the system's): a small one stands in for a client that reads slowly.
    explicit HttpTestClient(unsigned short port, int receiveBufferBytes = 0);
    ~HttpTestClient();
    HttpTestClient(const HttpTestClient&) = delete;
    HttpTestClient& operator=(const HttpTestClient&) = delete;

    bool sendRaw(const std::string& bytes);
    // Reads one reply; nullopt when the connection ends first or nothing comes within `timeout`.
    std::optional<HttpResponse> read(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The head of one reply alone; its body stays to be read (skip, readSome).
    std::optional<HttpResponse> readHead(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Reads and drops `count` bytes; false when the connection ends first or nothing comes
    // within `timeout`.
    bool skip(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // A keep-alive GET on this connection.
    std::optional<HttpResponse> get(const std::string& target);
    // A keep-alive POST of `body` with its Content-Length; `headers`: more lines, each ending in CRLF.
    std::optional<HttpResponse> post(const std::string& target, const std::string& body, const std::string& headers = "");
    // Bytes that came after the replies read so far, waiting up to `timeout` for some; empty when
    // none came or the connection ended.
    std::string readSome(std::chrono::milliseconds timeout);
    // Everything the server sends until it closes the connection (or `timeout` passes).
    std::string readToEnd(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True when the server closes the connection within `timeout`.
    bool closedByPeer(std::chrono::milliseconds timeout);
    // True once the server has taken everything sent so far off its socket (nothing waits in
    // its receive queue, /proc/net/tcp), within `timeout`.
    bool peerHasRead(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    bool fill(std::chrono::milliseconds timeout);
    int fd_ = -1;
    unsigned short port_;
    std::string pending_;
};

// One GET on a fresh connection.
HttpResponse httpGet(unsigned short port, const std::string& target);

}  // namespace rbtest
