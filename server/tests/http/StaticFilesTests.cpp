// The web site served by --web-root: what a path may name, the encodings, and the replies over
// real HTTP next to the game's API.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "http/StaticFiles.h"
#include "support/HttpTestClient.h"
#include "support/ServerFixture.h"

namespace {

namespace fs = std::filesystem;
using rbserver::StaticFiles;

// An ofstream does not create folders, so the parents are made first. The temporary stream closes
// at the end of its statement, so the text has reached the file before anything opens it for
// reading.
void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// What a reply sends: the open file's bytes, or the text of a refusal.
std::string contents(const rbserver::StaticReply& reply) {
    // A reply without an open file is a refusal, and its text is in body; otherwise the bytes have
    // to be fetched through the descriptor.
    if (!reply.file) return reply.body;
    std::string bytes(reply.file->size(), '\0');
    // pread takes its own offset and leaves the descriptor's position alone, so the same reply can
    // be read again.
    const ssize_t n = ::pread(reply.file->descriptor(), bytes.data(), bytes.size(), 0);
    // A short read is cut to the bytes that came and a failed one (-1) gives an empty string, so
    // the zero padding never takes part in a comparison.
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

// A site folder beside a secret that no request may reach.
class StaticSite : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep the folders apart when tests run at the same
        // time in several processes.
        dir_ = fs::temp_directory_path() / ("rb-static-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run under the same id would make create_symlink below throw,
        // because it does not replace an existing link.
        fs::remove_all(dir_);
        site_ = dir_ / "site";
        writeFile(site_ / "index.html", "<!doctype html>page");
        // The .gz copies are plain text that differs from their originals, so a test can tell from
        // the body alone which of the two files was sent.
        writeFile(site_ / "index.html.gz", "gzipped page");
        writeFile(site_ / "game.0123456789ab.wasm", "wasm bytes");
        writeFile(site_ / "game.0123456789ab.wasm.gz", "gzipped wasm");
        writeFile(site_ / "sub" / "notes.txt", "notes");
        writeFile(site_ / ".hidden", "hidden");
        writeFile(dir_ / "secret.txt", "secret");
        fs::create_symlink(dir_ / "secret.txt", site_ / "leak.txt");
        writeFile(site_ / "page.html", "plain page");
        // Here the page itself is an ordinary file and just its compressed sibling leads to the
        // secret.
        fs::create_symlink(dir_ / "secret.txt", site_ / "page.html.gz");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A server of the site on SQLite; extra flags after the defaults.
    std::unique_ptr<rbtest::ServerProcess> startServer(const std::vector<std::string>& extra = {}) {
        // Port 0 lets the system pick a free port, which a test then asks of the started server
        // with port().
        std::vector<std::string> args{"--port", "0", "--threads", "2", "--data-dir", (dir_ / "data").string(),
                                      "--web-root", site_.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // The counter gives each server of a test a log of its own: server1.log, then server2.log.
        return std::make_unique<rbtest::ServerProcess>(args, dir_ / ("server" + std::to_string(++servers_) + ".log"));
    }
    // A file of `bytes` bytes that takes no room on the disk (a hole).
    void writeSparseFile(const fs::path& file, off_t bytes) {
        // The file starts empty and ftruncate stretches it; the stretch reads as zeros without
        // blocks being written for it.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // the failure recorded.
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, bytes), 0);
        ::close(fd);
    }

    fs::path dir_, site_;
    int servers_ = 0;
};

// There is no Connection: close here, so under HTTP/1.1 the connection stays open after the reply.
std::string get(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n";
}

// The paths go straight to serve(), with no client or HTTP parser in between that could tidy up
// the dots before they are judged.
TEST_F(StaticSite, PathsReachOnlyFilesBelowTheRoot) {
    // A relative target is resolved from the folder that holds the link, so this one names
    // site/sub/notes.txt.
    fs::create_symlink("sub/notes.txt", site_ / "alias.txt");  // a relative link that stays inside
    fs::create_symlink(fs::canonical(site_ / "index.html"), site_ / "absolute.html");
    fs::create_symlink("../secret.txt", site_ / "sub" / "up.txt");
    const StaticFiles files(site_);
    struct Case {
        const char* path;
        const char* body;  // null: refused
    };
    // Escapes are decoded before a path is judged: %75 is "u", so /s%75b names sub, while %2e%2e
    // is ".." and %2f is a slash, which gain nothing by being escaped. A zero byte (%00) and
    // broken escapes (%zz, %2) are refused, as are folders, dot files, a doubled leading slash and
    // a path without one.
    const Case cases[] = {
        {"/", "<!doctype html>page"},
        {"/index.html", "<!doctype html>page"},
        {"/sub/notes.txt", "notes"},
        {"/s%75b/notes.txt", "notes"},
        {"/alias.txt", "notes"},
        {"/../secret.txt", nullptr},
        {"/sub/../../secret.txt", nullptr},
        {"/%2e%2e/secret.txt", nullptr},
        {"/sub/%2E%2E/%2e%2e/secret.txt", nullptr},
        {"/..%2fsecret.txt", nullptr},
        {"/sub/..\\..\\secret.txt", nullptr},
        {"/.hidden", nullptr},
        {"/leak.txt", nullptr},
        {"/sub/up.txt", nullptr},
        {"/absolute.html", nullptr},  // the kernel's walk below the root takes no absolute link
        {"/sub", nullptr},
        {"/sub/", nullptr},
        {"//index.html", nullptr},
        {"/index.html%00.png", nullptr},
        {"/%zz", nullptr},
        {"/%2", nullptr},
        {"index.html", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The second field is the Accept-Encoding value. Left empty, it makes "/" give index.html
        // itself although a .gz copy lies beside it.
        const auto reply = files.serve({c.path, "", ""});
        if (c.body) {
            EXPECT_EQ(reply.status, 200u);
            EXPECT_EQ(contents(reply), c.body);
        } else {
            // The refusals share one status and one text, so a reply does not reveal whether a
            // name is hidden, leads outside or does not exist.
            EXPECT_EQ(reply.status, 404u);
            EXPECT_EQ(contents(reply), "not found\n");
        }
    }
    // The result is decoded and has no leading slash, so it can be looked up relative to the root;
    // "/" becomes index.html.
    EXPECT_EQ(StaticFiles::relativePath("/s%75b/notes.txt"), fs::path("sub/notes.txt"));
    EXPECT_EQ(StaticFiles::relativePath("/"), fs::path("index.html"));
}

// The compressed copy is a file of its own: it must lie below the root as much as the page does.
TEST_F(StaticSite, ACompressedCopyThatLeadsOutOfTheRootIsNeverSent) {
    const StaticFiles files(site_);
    // Gzip is accepted and page.html.gz exists, but its link leaves the root, so serve() falls
    // back to the plain page with no encoding named, rather than refusing the request.
    const auto page = files.serve({"/page.html", "gzip", ""});
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(contents(page), "plain page");
    EXPECT_EQ(page.contentEncoding, "");
    EXPECT_EQ(files.serve({"/page.html.gz", "", ""}).status, 404);
}

TEST(StaticFiles, AcceptEncodingAndNames) {
    // Names are compared as whole tokens, so "gzipper" does not count as gzip. A weight of q=0 is
    // a refusal in HTTP, and x-gzip is an old alias of gzip.
    const std::pair<const char*, bool> encodings[] = {
        {"gzip", true}, {"gzip, deflate, br", true}, {"br;q=1.0, gzip;q=0.8", true}, {"deflate, x-gzip", true},
        {"", false},    {"br", false},               {"gzip;q=0", false},            {"identity, gzipper", false},
    };
    for (const auto& [header, accepted] : encodings) EXPECT_EQ(StaticFiles::acceptsGzip(header), accepted) << header;

    EXPECT_TRUE(StaticFiles::hasContentHash("rallybrawl.0123456789ab.wasm"));
    EXPECT_FALSE(StaticFiles::hasContentHash("index.html"));
    // Length and alphabet both count: this middle part has 10 hex digits where the accepted one
    // has 12, and the next has 12 characters, of which x and y are not hex digits.
    EXPECT_FALSE(StaticFiles::hasContentHash("rallybrawl.0123456789.wasm"));
    EXPECT_FALSE(StaticFiles::hasContentHash("rallybrawl.0123456789xy.wasm"));
    EXPECT_EQ(StaticFiles::contentType("a.wasm"), "application/wasm");
    EXPECT_EQ(StaticFiles::contentType("a.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(StaticFiles::contentType("a.unknown"), "application/octet-stream");
}

TEST_F(StaticSite, ServedBesideTheApi) {
    rbtest::ServerProcess server({"--port", "0", "--threads", "2", "--data-dir", (dir_ / "data").string(),
                                  "--web-root", site_.string()},
                                 dir_ / "server.log");
    ASSERT_TRUE(server.started()) << server.log();
    const unsigned short port = server.port();
    auto request = [&](const std::string& target, const std::string& headers = "") {
        rbtest::HttpTestClient client(port);
        // The target is sent exactly as given, so the ".." in the refused paths below reaches the
        // server unchanged.
        client.sendRaw("GET " + target + " HTTP/1.1\r\nHost: x\r\n" + headers + "Connection: close\r\n\r\n");
        // With no reply the caller gets a default HttpResponse, so the lambda never dereferences
        // an empty optional.
        return client.read().value_or(rbtest::HttpResponse{});
    };

    const auto index = request("/");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, "<!doctype html>page");
    EXPECT_EQ(index.headers.at("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(index.headers.at("cache-control"), "no-cache");
    // Vary is due on the uncompressed reply too: without it a shared cache could hand one stored
    // form to clients that need the other.
    EXPECT_EQ(index.headers.at("vary"), "Accept-Encoding");
    EXPECT_EQ(index.headers.count("content-encoding"), 0u);

    // The tag goes back exactly as received; a match means the client's copy is current, so the
    // answer is 304 without a body.
    const auto again = request("/", "If-None-Match: " + index.headers.at("etag") + "\r\n");
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());

    const auto wasm = request("/game.0123456789ab.wasm", "Accept-Encoding: gzip, br\r\n");
    EXPECT_EQ(wasm.status, 200);
    EXPECT_EQ(wasm.body, "gzipped wasm");
    EXPECT_EQ(wasm.headers.at("content-encoding"), "gzip");
    // The type describes the content once unpacked, so it stays application/wasm while
    // content-encoding names the gzip layer.
    EXPECT_EQ(wasm.headers.at("content-type"), "application/wasm");
    // A name with a content hash changes along with the content, so the copy may be kept for a
    // year (31536000 s = 365 days) without asking again.
    EXPECT_EQ(wasm.headers.at("cache-control"), "public, max-age=31536000, immutable");
    // The two forms have different bytes, so they need different tags; with a shared one, a cached
    // gzip copy could be confirmed as the plain file.
    EXPECT_NE(wasm.headers.at("etag"), request("/game.0123456789ab.wasm").headers.at("etag"));
    EXPECT_EQ(request("/game.0123456789ab.wasm").body, "wasm bytes");

    for (const char* refused : {"/../secret.txt", "/%2e%2e/secret.txt", "/leak.txt", "/sub/", "/missing.js"}) {
        const auto r = request(refused);
        EXPECT_EQ(r.status, 404) << refused;
        // The body must not echo the path either: two of these targets contain the word "secret"
        // themselves.
        EXPECT_EQ(r.body.find("secret"), std::string::npos) << refused;
    }

    {  // HEAD: the page's headers and length, no body
        rbtest::HttpTestClient client(port);
        client.sendRaw("HEAD / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        const std::string raw = client.readToEnd();
        EXPECT_EQ(raw.substr(0, 12), "HTTP/1.1 200") << raw;
        EXPECT_NE(raw.find("Content-Length: " + std::to_string(index.body.size()) + "\r\n"), std::string::npos) << raw;
        // The head ends with the blank line, so the whole answer must be as long as that line's
        // position plus its 4 bytes.
        EXPECT_EQ(raw.size(), raw.find("\r\n\r\n") + 4) << "no body after the head: " << raw;
    }

    // The site does not shadow the API: health and standings are still answered with --web-root
    // set.
    EXPECT_EQ(request("/healthz").status, 200);
    const auto standings = request("/webapps/games/rallybrawl/getstatestandings.php");
    EXPECT_EQ(standings.status, 200);
    EXPECT_NE(standings.body.find("ALABAMA"), std::string::npos);
}

// A file is sent in pieces straight from the disk: no size is too large to serve (a hole of
// 100 GB here), and HEAD reads none of it.
TEST_F(StaticSite, AFileOfAnySizeIsSentInPiecesAndHeadReadsNothing) {
    // 100 × 2^30 is 107374182400 bytes, past any 32-bit length. The LL matters, because the shift
    // would overflow an int.
    constexpr off_t kHuge = 100LL << 30;
    writeSparseFile(site_ / "huge.bin", kHuge);
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    {
        rbtest::HttpTestClient client(server->port());
        client.sendRaw("HEAD /huge.bin HTTP/1.1\r\nHost: x\r\n\r\n");
        const auto head = client.readHead();
        ASSERT_TRUE(head) << server->log();
        EXPECT_EQ(head->status, 200);
        EXPECT_EQ(head->headers.at("content-length"), std::to_string(kHuge));
        // The connection is still open, so an empty result after 200 ms means that no body bytes
        // followed, not that the server hung up.
        EXPECT_EQ(client.readSome(std::chrono::milliseconds(200)), "") << "no body after a HEAD";
    }
    {
        rbtest::HttpTestClient client(server->port());
        client.sendRaw(get("/huge.bin"));
        const auto head = client.readHead();
        ASSERT_TRUE(head) << server->log();
        EXPECT_EQ(head->status, 200);
        EXPECT_EQ(head->headers.at("content-length"), std::to_string(kHuge));
        // Leaving the block after 8 MiB drops the connection with nearly the whole file unsent;
        // the requests after it check that the server carries on.
        EXPECT_TRUE(client.skip(8u << 20)) << "the first 8 MiB of it come";
    }
    EXPECT_EQ(rbtest::httpGet(server->port(), "/healthz").status, 200) << server->log();
    EXPECT_EQ(rbtest::httpGet(server->port(), "/").body, "<!doctype html>page");
}

// Clients that ask for a large file and never read hold at most about a megabyte each, and all
// of them together no more than the budget: beyond it a request is refused with 503 until some
// of them are gone, and every other reply goes on meanwhile.
TEST_F(StaticSite, ClientsThatNeverReadHoldAtMostTheBudgetOfUnreadBytes) {
    // At 64 MiB the file is far larger than the 3 MiB budget, so a transfer cannot simply finish
    // while its client reads nothing.
    writeSparseFile(site_ / "big.data", 64 << 20);
    auto server = startServer({"--static-budget-mb", "3"});
    ASSERT_TRUE(server->started()) << server->log();
    std::vector<std::unique_ptr<rbtest::HttpTestClient>> stalled;
    for (int i = 0; i < 3; ++i) {
        stalled.push_back(std::make_unique<rbtest::HttpTestClient>(server->port(), 4096));
        stalled.back()->sendRaw(get("/big.data"));
        // Waiting for the head makes sure this transfer has begun before the next client asks;
        // otherwise the fourth request could overtake one of these and be the one accepted.
        ASSERT_TRUE(stalled.back()->readHead()) << "each of the first three is answered";
    }
    rbtest::HttpTestClient refused(server->port());
    refused.sendRaw(get("/big.data"));
    const auto busy = refused.read();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->status, 503);
    EXPECT_GE(std::stoi(busy->headers.at("retry-after")), 1);
    const std::string metrics = rbtest::httpGet(server->port(), "/metrics").body;
    // The unread bytes of the three stalled transfers together stay within 3 << 20 = 3145728, the
    // value given by the flag.
    EXPECT_LE(rbtest::metricValue(metrics, "rallybrawl_static_bytes_unread"), 3 << 20) << metrics;
    EXPECT_EQ(rbtest::metricValue(metrics, "rallybrawl_static_refused_total"), 1) << metrics;
    EXPECT_EQ(rbtest::httpGet(server->port(), "/").status, 200) << "small files still go";
    EXPECT_EQ(rbtest::httpGet(server->port(), "/webapps/games/rallybrawl/getstatestandings.php").status, 200);
    // Destroying the clients closes their connections, which is what releases their share.
    stalled.clear();
    // The server notices closed connections in its own time, so the request is repeated, on a new
    // connection per attempt, until one is accepted.
    EXPECT_TRUE(rbtest::waitFor([&] {
        rbtest::HttpTestClient again(server->port());
        again.sendRaw(get("/big.data"));
        const auto head = again.readHead();
        return head && head->status == 200;
    })) << "the budget comes back as the stalled clients go";
}

// A stop waits --drain-seconds for what is in flight, a client that never reads included, then
// closes what is left.
TEST_F(StaticSite, SigtermDrainsForAtMostTheDrainTimeThenCloses) {
    writeSparseFile(site_ / "big.data", 64 << 20);
    auto server = startServer({"--drain-seconds", "1"});
    ASSERT_TRUE(server->started()) << server->log();
    rbtest::HttpTestClient stalled(server->port(), 4096);
    stalled.sendRaw(get("/big.data"));
    // The head proves that the transfer is in flight before the signal; without it the server
    // might stop with nothing to drain.
    ASSERT_TRUE(stalled.readHead());
    const auto signalled = std::chrono::steady_clock::now();
    server->signal(SIGTERM);
    EXPECT_EQ(server->waitForExit(), 0);
    const auto took = std::chrono::steady_clock::now() - signalled;
    // The limit of 6 s lies between the 1 s drain time, with room for a slow machine, and the 10 s
    // a stalled write could take, so it tells the two apart.
    EXPECT_LT(took, std::chrono::seconds(6)) << "a write of a client that never reads would hold out for 10 s";
    // The client asks for the full 64 MiB of the body; falling short shows that the connection was
    // closed midway.
    EXPECT_FALSE(stalled.skip(64 << 20, std::chrono::seconds(2))) << "the transfer was cut";
}

// What the browser game installs from the root: its manifest, the service worker and the icons.
// The worker and the page carry no content hash, so they are revalidated every time; a worker at
// the root needs no Service-Worker-Allowed.
TEST_F(StaticSite, TheAppManifestServiceWorkerAndIconsGetTheirTypesAndAreRevalidated) {
    writeFile(site_ / "manifest.webmanifest", "{}");
    writeFile(site_ / "sw.js", "self.addEventListener('fetch', () => {});");
    // The hex escape ends at P, which is not a hex digit, so this is the byte 0x89 followed by
    // "PNG".
    writeFile(site_ / "icons" / "icon-192.png", "\x89PNG");
    struct Case {
        const char* path;
        const char* type;
        const char* cache;
    };
    // The wasm row is the contrast: its name carries a hash, so it alone gets the long lifetime
    // while the rest must be revalidated.
    const Case cases[] = {
        {"/manifest.webmanifest", "application/manifest+json", "no-cache"},
        {"/sw.js", "text/javascript; charset=utf-8", "no-cache"},
        {"/icons/icon-192.png", "image/png", "no-cache"},
        {"/", "text/html; charset=utf-8", "no-cache"},
        {"/game.0123456789ab.wasm", "application/wasm", "public, max-age=31536000, immutable"},
    };
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto r = rbtest::httpGet(server->port(), c.path);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.headers.at("content-type"), c.type);
        EXPECT_EQ(r.headers.at("cache-control"), c.cache);
        EXPECT_EQ(r.headers.count("service-worker-allowed"), 0u);
    }
}

// A shared replay's address is the site's page, which reads the id from it; the page's own
// caching and encodings hold there too.
TEST_F(StaticSite, AReplaysAddressAnswersTheSitesPage) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    const auto page = rbtest::httpGet(server->port(), "/r/AbCdEfGhIjKlMnOpQrSt");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<!doctype html>page");
    EXPECT_EQ(page.headers.at("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(page.headers.at("cache-control"), "no-cache");
    EXPECT_EQ(rbtest::httpGet(server->port(), "/r/AbCdEfGhIjKlMnOpQrSt?from=mail").status, 200);
    // Just /r/ and one id lead to the page. A missing id, a missing slash or a further segment
    // gives 404, even where that segment names a file that exists at the root.
    for (const char* other : {"/r/", "/r/AbCdEfGhIjKlMnOpQrSt/game.0123456789ab.wasm", "/r"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(rbtest::httpGet(server->port(), other).status, 404);
    }
    rbtest::HttpTestClient client(server->port());
    // This request is written by hand to add Accept-Encoding; the reply is then index.html.gz, as
    // it would be for "/".
    client.sendRaw("GET /r/AbCdEfGhIjKlMnOpQrSt HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\n\r\n");
    const auto gzipped = client.read();
    ASSERT_TRUE(gzipped);
    EXPECT_EQ(gzipped->body, "gzipped page");
    EXPECT_EQ(gzipped->headers.at("content-encoding"), "gzip");
}

TEST(StaticFiles, RootMustBeAFolder) {
    // The constructor itself checks the folder, so a wrong root fails at once instead of turning
    // into a 404 for each request. EXPECT_THROW also accepts exceptions derived from
    // runtime_error, such as filesystem_error.
    EXPECT_THROW(StaticFiles("/nonexistent/rallybrawl-site"), std::runtime_error);
}

}  // namespace
