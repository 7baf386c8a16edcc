#pragma once
// Shared set-up of the server tests: a fresh database per test (an SQLite folder, or a new
// database in the PostgreSQL cluster of the CTest fixture) and the real server binary on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "HttpTestClient.h"

namespace rbtest {

enum class Backend { sqlite, postgres };
std::string backendName(const testing::TestParamInfo<Backend>& info);

// The server binary as a child process; stopped with SIGTERM when it goes out of scope.
class ServerProcess {
public:
    ServerProcess(const std::vector<std::string>& args, const std::filesystem::path& logFile);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    unsigned short port() const { return port_; }
    bool started() const { return port_ != 0; }
    void signal(int sig) const;
    int waitForExit();  // the exit status, or 128 + signal
    std::string log() const;

private:
    int pid_ = -1;
    int exitStatus_ = -1;
    unsigned short port_ = 0;
    std::filesystem::path logFile_;
};

class ServerTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a server on this test's database; extra flags after the defaults.
    std::unique_ptr<ServerProcess> startServer(const std::vector<std::string>& extra = {});
    // Runs SQL on this test's database directly; returns the first column of the first row.
    std::string query(const std::string& sql);
    std::int64_t count(const std::string& sql) { return std::stoll(query(sql)); }

    std::filesystem::path dir_;
    std::string pgUrl_;
    int logCounter_ = 0;
};

}  // namespace rbtest
