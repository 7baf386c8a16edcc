#pragma once
// The game's real web service (the rallybrawl-server binary) as a child process on an ephemeral
// loopback port with a fresh SQLite folder, its output in a file; stopped with SIGTERM when it
// goes out of scope. Also a plain blocking GET for the test's own questions to a server.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "HttpTestServer.h"

namespace rbtest {

// The whole answer (status line, header and body) to "GET target" on a loopback port; empty when
// nothing answered.
inline std::string plainGet(int port, const std::string& target) {
    const int fd = HttpTestServer::connectToLoopback(port);
    if (fd < 0) return {};
    const std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return answer;
}

class RealService {
public:
    explicit RealService(const std::filesystem::path& dir) : output_((dir / "service.log").string()) {
        std::filesystem::create_directories(dir / "db");
        // Made before the fork: a child of a threaded test may only make async-signal-safe calls.
        const std::string db = (dir / "db").string();
        const int out = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::execl(RB_SERVER_BINARY, RB_SERVER_BINARY, "--listen", "127.0.0.1", "--port", "0", "--threads", "2",
                    "--data-dir", db.c_str(), "--access-log", "off", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (out >= 0) ::close(out);
        const std::regex listening("listening on [^ ]+:([0-9]+)");
        GameProcess::waitFor([&] {
            std::smatch m;
            const std::string text = GameProcess::readText(output_);
            if (std::regex_search(text, m, listening)) port_ = std::stoi(m[1]);
            return port_ != 0;
        }, std::chrono::seconds(30));
    }
    ~RealService() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    RealService(const RealService&) = delete;
    RealService& operator=(const RealService&) = delete;

    int port() const { return port_; }  // 0 when it did not start
    std::string log() const { return GameProcess::readText(output_); }

    // The state's line of the standings, "NAME,DEMOCRATIC,REPUBLICAN"; empty without one.
    std::string standing(const std::string& state) const {
        std::istringstream body(plainGet(port_, "/webapps/games/rallybrawl/getstatestandings.php"));
        for (std::string line; std::getline(body, line);)
            if (line.rfind(state + ",", 0) == 0) return line;
        return {};
    }
    // A counter of the service's metrics; -1 without it.
    long long metric(const std::string& name) const {
        std::istringstream text(plainGet(port_, "/metrics"));
        for (std::string line; std::getline(text, line);)
            if (line.rfind(name + " ", 0) == 0) return std::stoll(line.substr(name.size() + 1));
        return -1;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string output_;
};

}  // namespace rbtest
