#pragma once
// The embedded store: one SQLite file in WAL mode. Only one process writes it.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "store/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rbserver {

enum class SqliteSync { normal, full };

// While another connection holds the lock, retries every 100 us up to `timeout`. SQLite's own
// busy timeout backs off to sleeps of up to 100 ms, so the writer, which only ever waits for a
// checkpoint's last few frames, would sleep for many times that wait.
void waitBrieflyWhenBusy(sqlite3* db, std::chrono::milliseconds timeout);

class SqliteStore final : public Store {
public:
    // Opens (creating if needed) the database file and migrates its schema.
    SqliteStore(const std::filesystem::path& file, SqliteSync sync);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    BatchOutcome applyBatch(std::span<const WriteOp> ops, std::int64_t nowUs) override;
    StandingsCounts readStandings() override;
    bool isShared() const override { return false; }
    bool expire(std::int64_t beforeUs, std::size_t maxRows) override;
    bool expireReplays(std::int64_t beforeUs, std::size_t maxRows) override;

    static constexpr const char* kFileName = "rallybrawl.sqlite3";

    // Set by the checkpointer once it has copied nearly all of a long log: before its next batch
    // the writer copies the last frames itself (it waits for nobody, being the only writer), so
    // that batch starts the log from its beginning.
    using LogRestartRequest = std::shared_ptr<std::atomic<bool>>;
    LogRestartRequest logRestartRequest() const { return restartLog_; }

private:
    void exec(const char* sql);
    void migrate();
    void recordStep(int step);
    int intOf(const char* sql);  // the first column of the first row, 0 without one
    sqlite3_stmt* prepare(const char* sql);
    bool isRepeat(const WinRecord& win, std::int64_t nowUs);  // records the report id when new
    void apply(const WriteOp& op, std::int64_t nowUs, BatchOutcome& outcome);
    void addCounters(const StandingsCounts& delta);
    void step(sqlite3_stmt* s, const char* what);  // a statement without rows, then reset

    void restartLogIfAsked();

    sqlite3* db_ = nullptr;
    LogRestartRequest restartLog_ = std::make_shared<std::atomic<bool>>(false);
    sqlite3_stmt* upsertPlayer_ = nullptr;
    sqlite3_stmt* upsertToken_ = nullptr;
    sqlite3_stmt* insertStart_ = nullptr;
    sqlite3_stmt* insertWin_ = nullptr;
    sqlite3_stmt* addCounter_ = nullptr;
    sqlite3_stmt* selectCounters_ = nullptr;
    sqlite3_stmt* writeProbe_ = nullptr;
    sqlite3_stmt* insertReportId_ = nullptr;
    sqlite3_stmt* firstOldWin_ = nullptr;
    sqlite3_stmt* foldWins_ = nullptr;
    sqlite3_stmt* deleteFoldedWins_ = nullptr;
    sqlite3_stmt* forgetReportIds_ = nullptr;
    sqlite3_stmt* insertReplay_ = nullptr;
    sqlite3_stmt* forgetReplays_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

}  // namespace rbserver
