// The HTTP client against a server inside the test: replies of any status, refused connections,
// the body cap, the time limit and quiet cancellation.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "GameEngine.h"
#include "ClientFixture.h"
#include "HttpTestServer.h"

using rbtest::ClientEngine;
using rbtest::HttpTestServer;

namespace {

// The client is polled by the frame of a loaded scene.
void emptyScene(ClientEngine& c) { rbtest::loadScene(c.engine, "clientHttpEmpty", [](rb::Scene&) {}); }

// Loads the scene first, because the request is polled by its frames, then runs frames until the
// request is done. A request that doesn't finish in time fails the test, but is still returned.
std::unique_ptr<rb::HttpRequest> fetch(ClientEngine& c, const std::string& url, double timeLimitSeconds = 0) {
    emptyScene(c);
    auto request = rb::HttpRequest::get(url, timeLimitSeconds);
    EXPECT_TRUE(c.runUntil([&] { return request->isDone(); })) << url;
    return request;
}

}  // namespace

TEST(ClientHttp, ErrorStatusKeepsItsBody) {
    HttpTestServer server;
    server.setReply("down.php", {503, "Service down"});
    ClientEngine c(rbtest::freshDataDir("status"), server.base());
    const auto r = fetch(c, server.base() + "/down.php?x=1");
    // A failure here means that no complete answer came. A 503 with its body is a complete answer,
    // so callers must look at status() as well.
    EXPECT_FALSE(r->failed());
    EXPECT_EQ(r->status(), 503);
    EXPECT_EQ(r->body(), "Service down");
    // The reply was set up by name alone, yet the query reaches the server unchanged, and the
    // error status causes no second request.
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/down.php?x=1"});
}

TEST(ClientHttp, RefusedConnectionIsATransportFailure) {
    ClientEngine c(rbtest::freshDataDir("refused"), "");
    const auto r = fetch(c, "http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/x.php");
    EXPECT_TRUE(r->failed());
    EXPECT_EQ(r->error(), "Couldn't connect to server");
}

TEST(ClientHttp, BodyOverTheCapFails) {
    HttpTestServer server;
    // One byte over the cap must fail and exactly the cap must pass, so the limit itself, 1048576
    // bytes, is still allowed.
    server.setReply("big.php", {200, std::string(rb::HttpClient::kMaxBodyBytes + 1, 'x')});
    server.setReply("full.php", {200, std::string(rb::HttpClient::kMaxBodyBytes, 'x')});
    ClientEngine c(rbtest::freshDataDir("cap"), server.base());
    const auto big = fetch(c, server.base() + "/big.php");
    EXPECT_TRUE(big->failed());
    EXPECT_EQ(big->error(), "reply body larger than 1048576 bytes");
    // What had arrived before the cap is dropped, so no caller can take a cut-off reply for a
    // whole one.
    EXPECT_TRUE(big->body().empty());
    const auto full = fetch(c, server.base() + "/full.php");
    EXPECT_FALSE(full->failed());
    EXPECT_EQ(full->body().size(), rb::HttpClient::kMaxBodyBytes);
}

TEST(ClientHttp, RequestLeavesAtOnceAndDroppingItCancelsQuietly) {
    int port = 0;
    // The system completes the connection for a listening socket even if nobody accepts it, so the
    // request connects and then waits. The port number comes back through the argument.
    const int silent = HttpTestServer::listenOnLoopback(port);  // accepts nothing, answers nothing
    ClientEngine c(rbtest::freshDataDir("cancel"), "");
    emptyScene(c);
    {
        auto r = rb::HttpRequest::get("http://127.0.0.1:" + std::to_string(port) + "/slow.php");
        EXPECT_EQ(c.starts.size(), 1u);  // started within get(), before any frame
        rbtest::runFrames(c.engine, 3);
        EXPECT_FALSE(r->isDone());
        EXPECT_EQ(c.http->inFlight(), 1u);
    }
    // Destroying the request at the end of the block takes its transfer away at once, with no
    // frame in between.
    EXPECT_EQ(c.http->inFlight(), 0u);
    rbtest::runFrames(c.engine, 3);
    // The three frames before this give a late message the chance to appear.
    EXPECT_TRUE(c.log.lines.empty());
    ::close(silent);
}

TEST(ClientHttp, ATransferPastItsTimeLimitFails) {
    int port = 0;
    const int silent = HttpTestServer::listenOnLoopback(port);  // accepts nothing, answers nothing
    ClientEngine c(rbtest::freshDataDir("limit"), "");
    const auto r = fetch(c, "http://127.0.0.1:" + std::to_string(port) + "/slow.php", 0.2);
    EXPECT_TRUE(r->failed());
    EXPECT_EQ(r->error(), "Timeout was reached");
    ::close(silent);
}

TEST(ClientHttp, WithoutAClientARequestFailsAtOnce) {
    rbtest::LogCapture log;
    rbtest::GameEngine engine;
    // A caller gets a finished, failed request rather than null, and no frame has to run first.
    const auto r = rb::HttpRequest::get("http://127.0.0.1:1/x.php");
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->failed());
}
