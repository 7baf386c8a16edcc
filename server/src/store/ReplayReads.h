#pragma once
// Replay files read back by their id (GET .../replays/ID), on connections of their own: reader
// threads, each with one connection (an SQLite file opened read-only, which WAL lets read beside
// the writer; or a PostgreSQL connection), take the reads in arrival order. A read never waits
// behind a batch of writes, and the HTTP threads never wait for the database.
//
// Lifetime: made once the write queue has migrated the schema; stop() (or the destructor) ends
// the threads after the reads waiting then are answered.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ops/LogWriter.h"
#include "ops/RepeatedMessage.h"

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

namespace rbserver {

// One connection that reads replays. Used by one reader thread.
class ReplaySource {
public:
    virtual ~ReplaySource() = default;
    // The file of the replay `id` if it was stored at `notBeforeUs` or later. Throws StoreError.
    virtual std::optional<std::string> read(const std::string& id, std::int64_t notBeforeUs) = 0;
};

class SqliteReplaySource final : public ReplaySource {
public:
    explicit SqliteReplaySource(const std::filesystem::path& file);
    ~SqliteReplaySource() override;
    SqliteReplaySource(const SqliteReplaySource&) = delete;
    SqliteReplaySource& operator=(const SqliteReplaySource&) = delete;
    std::optional<std::string> read(const std::string& id, std::int64_t notBeforeUs) override;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

class PgReplaySource final : public ReplaySource {
public:
    static constexpr const char* kApplicationName = "rallybrawl-server replay reader";
    PgReplaySource(std::string url, LogWriter& log);
    ~PgReplaySource() override;
    PgReplaySource(const PgReplaySource&) = delete;
    PgReplaySource& operator=(const PgReplaySource&) = delete;
    std::optional<std::string> read(const std::string& id, std::int64_t notBeforeUs) override;

private:
    void connect();
    std::string url_;
    LogWriter& log_;
    pg_conn* conn_ = nullptr;
};

class ReplayReads {
public:
    enum class Outcome { found, missing, failed };
    // Called once per read, on a reader thread; `file` is set when found.
    using Done = std::function<void(Outcome, std::string file)>;

    struct Options {
        std::chrono::hours retention{30 * 24};  // older replays are not served; 0: all are
        std::size_t maxWaiting = 10'000;        // more reads waiting are refused
    };

    ReplayReads(std::vector<std::unique_ptr<ReplaySource>> sources, LogWriter& log, Options options);
    ~ReplayReads();
    ReplayReads(const ReplayReads&) = delete;
    ReplayReads& operator=(const ReplayReads&) = delete;

    // Queues the read of `id`; false (and `done` never called) when too many wait or it stopped.
    bool read(std::string id, Done done);
    void stop();

private:
    struct Pending {
        std::string id;
        Done done;
    };
    void run(ReplaySource& source);
    std::int64_t notBeforeUs() const;

    std::vector<std::unique_ptr<ReplaySource>> sources_;
    RepeatedMessage failed_;
    Options options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace rbserver
