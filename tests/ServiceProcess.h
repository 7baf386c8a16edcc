/*
 * The constructor forks and execs the binary, then polls the log the child writes until a line
 * there gives the port the service took. Building the object therefore blocks until the service
 * listens, exits or uses up 30 seconds. Neither failure throws, so a test checks started() before
 * it uses base(). The log is the only channel back from the child, and output() rereads it whole
 * on each call.
 */
#pragma once
// The game's real web service (build/rallybrawl-server) as a child process on a free loopback port
// with a fresh SQLite folder, for tests of the game against it; stopped with SIGTERM when it goes
// out of scope. Its output goes to a file in the folder.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

namespace rbtest {

class ServiceProcess {
public:
    ServiceProcess(const std::string& binary, const std::filesystem::path& dir) : dir_(dir) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const std::string log = (dir_ / "service.log").string();
        const std::string data = (dir_ / "db").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            if (const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            std::vector<std::string> args{binary, "--listen", "127.0.0.1", "--port", "0", "--threads", "2",
                                          "--data-dir", data, "--access-log", "off"};
            // execv needs a null-terminated array of mutable char pointers. These point into args,
            // so args must stay unchanged until the call.
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        const std::regex listening("listening on [^ ]+:([0-9]+)");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && port_ == 0) {
            std::smatch m;
            const std::string text = output();
            if (std::regex_search(text, m, listening)) port_ = std::stoi(m[1]);
            else if (::waitpid(pid_, nullptr, WNOHANG) == pid_) break;
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ServiceProcess() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        // Comes after waitpid, when the service has ended and no longer writes here.
        std::filesystem::remove_all(dir_);
    }
    // A copy would signal the same child and delete the same folder a second time.
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool started() const { return port_ != 0; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string output() const {
        std::ifstream in(dir_ / "service.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace rbtest
