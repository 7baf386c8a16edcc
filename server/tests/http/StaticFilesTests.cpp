// The web site served by --web-root: what a path may name, the encodings, and the replies over
// real HTTP next to the game's API.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/HttpTestClient.h"
#include "support/ServerFixture.h"
#include "http/StaticFiles.h"

namespace {

namespace fs = std::filesystem;
using rbserver::StaticFiles;

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A site folder beside a secret that no request may reach.
class StaticSite : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rb-static-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        site_ = dir_ / "site";
        writeFile(site_ / "index.html", "<!doctype html>page");
        writeFile(site_ / "index.html.gz", "gzipped page");
        writeFile(site_ / "game.0123456789ab.wasm", "wasm bytes");
        writeFile(site_ / "game.0123456789ab.wasm.gz", "gzipped wasm");
        writeFile(site_ / "sub" / "notes.txt", "notes");
        writeFile(site_ / ".hidden", "hidden");
        writeFile(dir_ / "secret.txt", "secret");
        fs::create_symlink(dir_ / "secret.txt", site_ / "leak.txt");
        writeFile(site_ / "page.html", "plain page");
        fs::create_symlink(dir_ / "secret.txt", site_ / "page.html.gz");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_, site_;
};

TEST_F(StaticSite, PathsReachOnlyFilesBelowTheRoot) {
    fs::create_symlink("sub/notes.txt", site_ / "alias.txt");  // a relative link that stays inside
    fs::create_symlink(fs::canonical(site_ / "index.html"), site_ / "absolute.html");
    fs::create_symlink("../secret.txt", site_ / "sub" / "up.txt");
    const StaticFiles files(site_);
    struct Case {
        const char* path;
        const char* body;  // null: refused
    };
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
        const auto reply = files.serve({c.path, "", ""});
        if (c.body) {
            EXPECT_EQ(reply.status, 200u);
            EXPECT_EQ(reply.body, c.body);
        } else {
            EXPECT_EQ(reply.status, 404u);
            EXPECT_EQ(reply.body, "not found\n");
        }
    }
    EXPECT_EQ(StaticFiles::relativePath("/s%75b/notes.txt"), fs::path("sub/notes.txt"));
    EXPECT_EQ(StaticFiles::relativePath("/"), fs::path("index.html"));
}

// The compressed copy is a file of its own: it must lie below the root as much as the page does.
TEST_F(StaticSite, ACompressedCopyThatLeadsOutOfTheRootIsNeverSent) {
    const StaticFiles files(site_);
    const auto page = files.serve({"/page.html", "gzip", ""});
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "plain page");
    EXPECT_EQ(page.contentEncoding, "");
    EXPECT_EQ(files.serve({"/page.html.gz", "", ""}).status, 404);
}

TEST(StaticFiles, AcceptEncodingAndNames) {
    const std::pair<const char*, bool> encodings[] = {
        {"gzip", true}, {"gzip, deflate, br", true}, {"br;q=1.0, gzip;q=0.8", true}, {"deflate, x-gzip", true},
        {"", false},    {"br", false},               {"gzip;q=0", false},            {"identity, gzipper", false},
    };
    for (const auto& [header, accepted] : encodings) EXPECT_EQ(StaticFiles::acceptsGzip(header), accepted) << header;

    EXPECT_TRUE(StaticFiles::hasContentHash("rallybrawl.0123456789ab.wasm"));
    EXPECT_FALSE(StaticFiles::hasContentHash("index.html"));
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
        client.sendRaw("GET " + target + " HTTP/1.1\r\nHost: x\r\n" + headers + "Connection: close\r\n\r\n");
        return client.read().value_or(rbtest::HttpResponse{});
    };

    const auto index = request("/");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, "<!doctype html>page");
    EXPECT_EQ(index.headers.at("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(index.headers.at("cache-control"), "no-cache");
    EXPECT_EQ(index.headers.at("vary"), "Accept-Encoding");
    EXPECT_EQ(index.headers.count("content-encoding"), 0u);

    const auto again = request("/", "If-None-Match: " + index.headers.at("etag") + "\r\n");
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());

    const auto wasm = request("/game.0123456789ab.wasm", "Accept-Encoding: gzip, br\r\n");
    EXPECT_EQ(wasm.status, 200);
    EXPECT_EQ(wasm.body, "gzipped wasm");
    EXPECT_EQ(wasm.headers.at("content-encoding"), "gzip");
    EXPECT_EQ(wasm.headers.at("content-type"), "application/wasm");
    EXPECT_EQ(wasm.headers.at("cache-control"), "public, max-age=31536000, immutable");
    EXPECT_NE(wasm.headers.at("etag"), request("/game.0123456789ab.wasm").headers.at("etag"));
    EXPECT_EQ(request("/game.0123456789ab.wasm").body, "wasm bytes");

    for (const char* refused : {"/../secret.txt", "/%2e%2e/secret.txt", "/leak.txt", "/sub/", "/missing.js"}) {
        const auto r = request(refused);
        EXPECT_EQ(r.status, 404) << refused;
        EXPECT_EQ(r.body.find("secret"), std::string::npos) << refused;
    }

    {  // HEAD: the page's headers and length, no body
        rbtest::HttpTestClient client(port);
        client.sendRaw("HEAD / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        const std::string raw = client.readToEnd();
        EXPECT_EQ(raw.substr(0, 12), "HTTP/1.1 200") << raw;
        EXPECT_NE(raw.find("Content-Length: " + std::to_string(index.body.size()) + "\r\n"), std::string::npos) << raw;
        EXPECT_EQ(raw.size(), raw.find("\r\n\r\n") + 4) << "no body after the head: " << raw;
    }

    EXPECT_EQ(request("/healthz").status, 200);
    const auto standings = request("/webapps/games/rallybrawl/getstatestandings.php");
    EXPECT_EQ(standings.status, 200);
    EXPECT_NE(standings.body.find("ALABAMA"), std::string::npos);
}

TEST(StaticFiles, RootMustBeAFolder) {
    EXPECT_THROW(StaticFiles("/nonexistent/rallybrawl-site"), std::runtime_error);
}

}  // namespace
