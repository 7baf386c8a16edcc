/*
 * Runs the server under test as a child process and gives each test its own directory and, for
 * PostgreSQL, its own database. SetUp() prepares these, startServer() turns them into command-line
 * arguments, and ServerProcess forks, then follows the log until the server names its port.
 * query() and lockDatabase() reach the same database over connections of their own, beside the
 * server's. In ServerProcess, exitStatus_ is the shared state: once it is 0 or more the child has
 * been reaped, and its pid must not be signalled or waited for again.
 */
#include "support/ServerFixture.h"

#include <libpq-fe.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace rbtest {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr auto kStopTimeout = std::chrono::seconds(15);

// A host that starts with a slash is a Unix socket directory to libpq: with RB_TEST_PG_DIR=/tmp/pg
// the server is reached through /tmp/pg/sock.
std::string pgAdminUrl(const std::string& dbname) {
    const char* dir = std::getenv("RB_TEST_PG_DIR");
    return "postgresql://rallybrawl@/" + dbname + "?host=" + std::string{dir ? dir : ""} + "/sock&port=5432";
}

// Gives the first column of the first row as text; a command, an empty result and a NULL all give
// an empty string. Errors are copied into a string first, since libpq's message goes away with
// PQfinish.
std::string pgScalar(const std::string& url, const std::string& sql) {
    PGconn* c = PQconnectdb(url.c_str());
    std::string value;
    std::string error;
    if (PQstatus(c) != CONNECTION_OK) {
        error = PQerrorMessage(c);
    } else {
        PGresult* r = PQexec(c, sql.c_str());
        const auto status = PQresultStatus(r);
        if (status == PGRES_TUPLES_OK && PQntuples(r) > 0) value = PQgetvalue(r, 0, 0);
        else if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) error = PQerrorMessage(c);
        PQclear(r);
    }
    PQfinish(c);
    if (!error.empty()) throw std::runtime_error("postgresql: " + error);
    return value;
}

std::string sqliteScalar(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The server may be writing to the same file; wait up to 5 seconds for its lock instead of
    // failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* s = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("sqlite: " + why);
    }
    // A NULL column has no text pointer, and a std::string must not be built from a null one, so
    // value stays empty.
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
        value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

// BEGIN IMMEDIATE takes the write lock at once, not at the first write, so other writers are held
// off from construction to destruction. No busy timeout is set: if another connection is writing
// already, the constructor throws.
class SqliteLock final : public DatabaseLock {
public:
    explicit SqliteLock(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK ||
            sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("sqlite: cannot take the write lock");
    }
    ~SqliteLock() override {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

// ACCESS EXCLUSIVE conflicts with every other table lock, so even a plain SELECT on these tables
// waits. The lock lasts as long as the transaction, which stays open until the destructor commits.
class PgLock final : public DatabaseLock {
public:
    PgLock(const std::string& url, const std::string& tables) : conn_(PQconnectdb(url.c_str())) {
        PGresult* r = PQexec(conn_, ("BEGIN; LOCK TABLE " + tables + " IN ACCESS EXCLUSIVE MODE").c_str());
        // For several statements in one string PQexec returns the last result, or that of the one
        // that failed, so this status covers both BEGIN and LOCK TABLE.
        const bool locked = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!locked) {
            const std::string why = PQerrorMessage(conn_);
            // The destructor does not run when a constructor throws, so the connection is closed
            // here, after its message was copied.
            PQfinish(conn_);
            throw std::runtime_error("postgresql: " + why);
        }
    }
    ~PgLock() override {
        PQclear(PQexec(conn_, "COMMIT"));
        PQfinish(conn_);
    }

private:
    PGconn* conn_;
};

}  // namespace

// Counts the CPUs this process may run on, which can be fewer than the machine has; 1 if the mask
// cannot be read.
unsigned allowedCpus() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set)) : 1;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so it runs at least once even with a zero timeout,
    // and once more after the last sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::int64_t metricValue(const std::string& metrics, const std::string& name) {
    // The newline and the space pin the whole name: looking for "requests" does not stop at
    // "requests_total 7". A name that is not found gives -1.
    const std::string start = "\n" + name + " ";
    const std::size_t at = metrics.find(start);
    return at == std::string::npos ? -1 : std::stoll(metrics.substr(at + start.size()));
}

std::string backendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::sqlite ? "SQLite" : "PostgreSQL";
}

// Returns in one of three states: port_ set, exitStatus_ set because the child ended early, or
// neither after kStartTimeout. Only a failure to open the log or pipe throws, so callers have to
// check which one they got.
ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::filesystem::path& logFile,
                             const ProcessOptions& options)
    : logFile_(logFile) {
    // Tests start servers from several threads at once: everything the child needs is made before
    // the fork, because a child of a threaded process may only make async-signal-safe calls (a
    // malloc another thread held at the fork would never return).
    int pipeEnds[2] = {-1, -1};
    if (options.stalledLog && ::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // O_CLOEXEC keeps this descriptor out of servers that other threads fork at the same time. The
    // copies dup2 makes on 1 and 2 do not carry the flag, so they survive execv.
    const int logFd = options.stalledLog ? pipeEnds[1] : ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logFd < 0) throw std::runtime_error("cannot open " + logFile.string());
    std::vector<char*> argv{const_cast<char*>(options.binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    if (options.cpus > 0) {
        cpu_set_t allowed;
        sched_getaffinity(0, sizeof allowed, &allowed);
        // Takes the lowest CPUs this process may use: with 2, 3 and 5 allowed and cpus at 2, the
        // child gets 2 and 3.
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < static_cast<int>(options.cpus); ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &chosen);
                ++taken;
            }
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(logFd, 1);
        dup2(logFd, 2);
        // Limits and affinity set in the child carry over execv and leave the test process as it
        // was. Soft and hard limit are equal, so an unprivileged server cannot raise them again.
        if (options.fileSizeLimit > 0) {
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.descriptorLimit > 0) {
            const rlimit limit{options.descriptorLimit, options.descriptorLimit};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        if (options.cpus > 0) sched_setaffinity(0, sizeof chosen, &chosen);
        execv(options.binary.c_str(), argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent; the parent then sees status 127.
        _exit(127);
    }
    if (!options.stalledLog) ::close(logFd);
    // The parent gives up the write end, so that a read can report the end of the pipe once the
    // child is gone. It keeps the read end open but stops reading after the start: the pipe fills
    // up and the server's log writes block.
    if (options.stalledLog) {
        ::close(pipeEnds[1]);
        logPipe_ = pipeEnds[0];
    }
    const std::regex listening("listening on [^ ]+:([0-9]+)");
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch m;
        // The log is looked at before the child's state, so a server that named its port and then
        // ended still yields port_.
        const std::string text = log();
        if (std::regex_search(text, m, listening)) {
            port_ = static_cast<unsigned short>(std::stoi(m[1]));
            return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // A child ended by a signal gets 128 plus its number, as in a shell: SIGKILL (9) gives
            // 137.
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ServerProcess::~ServerProcess() {
    // Closed before the SIGTERM: a server blocked on writing to the full pipe is released by this
    // and can get on with its shutdown.
    if (logPipe_ >= 0) ::close(logPipe_);
    if (exitStatus_ >= 0) return;
    signal(SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends, and it reaps the child.
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ServerProcess::signal(int sig) const {
    if (exitStatus_ < 0) ::kill(pid_, sig);
}

// Waits without a time limit. The status is kept because a child can be reaped only once; later
// calls return the stored value.
int ServerProcess::waitForExit() {
    if (exitStatus_ >= 0) return exitStatus_;
    int status = 0;
    waitpid(pid_, &status, 0);
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitStatus_;
}

std::string ServerProcess::log() {
    if (logPipe_ >= 0) {
        // Only until the server has started: from then on nobody reads its log.
        pollfd p{logPipe_, POLLIN, 0};
        char chunk[4096];
        // A zero timeout takes what is there without blocking. pipeText_ collects across calls, so
        // a line that arrives in two pieces is still matched as a whole.
        while (port_ == 0 && ::poll(&p, 1, 0) > 0) {
            const ssize_t n = ::read(logPipe_, chunk, sizeof chunk);
            // After the child has gone poll keeps reporting the hangup, so without this break the
            // loop would not end.
            if (n <= 0) break;
            pipeText_.append(chunk, static_cast<std::size_t>(n));
        }
        return pipeText_;
    }
    std::ifstream in(logFile_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ServerTest::SetUp() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string{info->test_suite_name()} + "." + info->name();
    // Names of parameterized tests contain slashes, which would turn into subdirectories in the
    // path below.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("rb-server-test-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    if (GetParam() == Backend::postgres) {
        ASSERT_NE(std::getenv("RB_TEST_PG_DIR"), nullptr)
            << "RB_TEST_PG_DIR is not set: run the PostgreSQL tests through CTest (its fixture starts the cluster)";
        const std::string db = "t" + std::to_string(getpid()) + "_" + std::to_string(std::hash<std::string>{}(name));
        // Two calls, because statements sent in one string share a transaction, and neither DROP
        // DATABASE nor CREATE DATABASE may run inside one.
        pgScalar(pgAdminUrl("postgres"), "DROP DATABASE IF EXISTS " + db);
        pgScalar(pgAdminUrl("postgres"), "CREATE DATABASE " + db);
        pgUrl_ = pgAdminUrl(db);
    }
}

void ServerTest::TearDown() {
    // After a failure the directory stays, with the server logs and any SQLite data for a look at
    // what happened.
    if (!HasFailure()) std::filesystem::remove_all(dir_);
}

std::unique_ptr<ServerProcess> ServerTest::startServer(const std::vector<std::string>& extra,
                                                       const ProcessOptions& options) {
    // Port 0 lets the system pick a free one, so tests can run side by side; ServerProcess learns
    // the number from the log.
    std::vector<std::string> args{"--port", "0", "--threads", "2"};
    if (GetParam() == Backend::postgres) {
        args.insert(args.end(), {"--db", pgUrl_, "--db-connections", "2"});
    } else {
        args.insert(args.end(), {"--data-dir", (dir_ / "data").string()});
    }
    args.insert(args.end(), extra.begin(), extra.end());
    // Each start gets its own log, server1.log, server2.log and so on, since opening a log
    // truncates it. The database stays the same, so a second server finds the first one's data.
    auto server = std::make_unique<ServerProcess>(args, dir_ / ("server" + std::to_string(++logCounter_) + ".log"), options);
    return server;
}

// Held until the returned object is destroyed. tables matters for PostgreSQL alone; SQLite locks
// the whole file against writers.
std::unique_ptr<DatabaseLock> ServerTest::lockDatabase(const std::string& tables) {
    if (GetParam() == Backend::postgres) return std::make_unique<PgLock>(pgUrl_, tables);
    return std::make_unique<SqliteLock>(dir_ / "data" / "rallybrawl.sqlite3");
}

std::string ServerTest::query(const std::string& sql) {
    if (GetParam() == Backend::postgres) return pgScalar(pgUrl_, sql);
    return sqliteScalar(dir_ / "data" / "rallybrawl.sqlite3", sql);
}

}  // namespace rbtest
