#pragma once
// Shared set-up of the server tests: a fresh database per test (an SQLite folder, or a new
// database in the PostgreSQL cluster of the CTest fixture) and the real server binary on it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "support/HttpTestClient.h"

namespace rbtest {

enum class Backend { sqlite, postgres };
std::string backendName(const testing::TestParamInfo<Backend>& info);

// How the child is started, for the tests of what goes wrong around the server.
struct ProcessOptions {
    bool stalledLog = false;         // its log goes to a pipe that stops being read once it has started
    std::uint64_t fileSizeLimit = 0;  // bytes (RLIMIT_FSIZE), 0: none; a full disk stand-in
    std::uint64_t descriptorLimit = 0;  // RLIMIT_NOFILE, soft and hard; 0: inherited
    unsigned cpus = 0;  // runs on the first this many CPUs it may use now; 0: all of them
    std::string binary = RB_SERVER_BINARY;  // another build of the server (an earlier release)
};

// How many CPUs this process may run on.
unsigned allowedCpus();

// Polls `condition` every few milliseconds until it holds or `timeout` has passed; its last result.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A counter or gauge of /metrics (the value of the line that starts with `name` and a space), -1
// when the text has none.
std::int64_t metricValue(const std::string& metrics, const std::string& name);

// The server binary as a child process; stopped with SIGTERM when it goes out of scope.
class ServerProcess {
public:
    ServerProcess(const std::vector<std::string>& args, const std::filesystem::path& logFile,
                  const ProcessOptions& options = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    unsigned short port() const { return port_; }
    bool started() const { return port_ != 0; }
    void signal(int sig) const;
    int waitForExit();  // the exit status, or 128 + signal
    std::string log();

private:
    int pid_ = -1;
    int exitStatus_ = -1;
    unsigned short port_ = 0;
    std::filesystem::path logFile_;
    int logPipe_ = -1;       // read end of a stalled log, kept open and unread
    std::string pipeText_;   // what was read from it before it stalled
};

// Another session that holds the database's write lock (SQLite: an open write transaction;
// PostgreSQL: the tables named, locked in a transaction), as a stalled disk or an operator's
// forgotten session would; released when it goes out of scope.
class DatabaseLock {
public:
    virtual ~DatabaseLock() = default;
};

class ServerTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a server on this test's database; extra flags after the defaults.
    std::unique_ptr<ServerProcess> startServer(const std::vector<std::string>& extra = {},
                                               const ProcessOptions& options = {});
    // Runs SQL on this test's database directly; returns the first column of the first row.
    std::string query(const std::string& sql);
    std::int64_t count(const std::string& sql) { return std::stoll(query(sql)); }
    // Holds the lock of this test's database; on PostgreSQL, of `tables` (comma-separated).
    std::unique_ptr<DatabaseLock> lockDatabase(const std::string& tables = "health_probe");

    std::filesystem::path dir_;
    std::string pgUrl_;
    int logCounter_ = 0;
};

}  // namespace rbtest
