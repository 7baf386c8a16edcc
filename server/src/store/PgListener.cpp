/*
 * Brings the batches other servers commit into the standings cache, on one thread that owns the
 * connection. run() connects, gathers the named states in a pending set, re-reads them at a
 * limited rate and otherwise sleeps in poll(). A StoreError on the way drops the connection and
 * leads to a new attempt after a growing wait. A pipe lets the destructor end either wait.
 */
#include "store/PgListener.h"

#include <libpq-fe.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "store/PgStore.h"

namespace rbserver {

PgListener::PgListener(std::string url, WriteQueue& writes, StandingsCache& cache, LogWriter& log)
    : url_(std::move(url)), writes_(writes), cache_(cache), log_(log), failed_(log) {
    if (::pipe(stopPipe_) != 0) throw StoreError("standings listener: no pipe");
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "rb-listener");
        run();
    });
}

PgListener::~PgListener() {
    // The flag comes before the byte, so that the woken thread finds it set. Nothing reads the
    // byte, so a later poll() returns at once too.
    stopping_.store(true);
    const char wake = 1;
    [[maybe_unused]] const auto written = ::write(stopPipe_[1], &wake, 1);
    thread_.join();
    // Only after the join, as the thread uses the connection until then.
    drop();
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void PgListener::connect() {
    conn_ = connectPostgres(url_, log_, kApplicationName);
    PGresult* r = PQexec(conn_, (std::string{"LISTEN "} + kStandingsChannel).c_str());
    const bool listening = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!listening) throw StoreError("postgresql LISTEN: " + std::string{PQerrorMessage(conn_)});
    // Listening first: a batch that commits from now on is told, one before is in this read.
    writes_.readAlone([this] { cache_.replace(readCounters(conn_)); });
    // A first attempt that failed sets lost_ too, so this can be logged before there was a
    // connection to lose.
    if (std::exchange(lost_, false)) log_.message("standings listener: listening again (every state re-read)");
}

void PgListener::drop() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    lost_ = true;
}

// The states named by other servers' notifications received so far; this server's own batches
// are in its cache already.
StateSet PgListener::takeNotifications() {
    StateSet named;
    while (PGnotify* n = PQnotifies(conn_)) {
        const std::string_view payload{n->extra};
        // The sender's id is hexadecimal, so the first space ends it: "ab12 X,Y" gives the id
        // "ab12" and the states X and Y. A payload without a space is ignored.
        const std::size_t space = payload.find(' ');
        if (space != std::string_view::npos && payload.substr(0, space) != serverInstanceId()) {
            std::string_view names = payload.substr(space + 1);
            while (!names.empty()) {
                const std::size_t comma = names.find(',');
                const int index = rbdata::stateIndex(names.substr(0, comma));
                if (index >= 0) named.set(static_cast<std::size_t>(index));
                names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
            }
        }
        PQfreemem(n);
    }
    return named;
}

void PgListener::reread(const StateSet& which) {
    writes_.readAlone([&] { cache_.replaceStates(readCounters(conn_, &which), which); });
}

void PgListener::waitForInput(std::chrono::milliseconds timeout) {
    // Without a connection only the pipe is watched, which makes this a sleep that a stop cuts
    // short.
    pollfd fds[2] = {{stopPipe_[0], POLLIN, 0}, {conn_ ? PQsocket(conn_) : -1, POLLIN, 0}};
    ::poll(fds, conn_ ? 2 : 1, static_cast<int>(timeout.count()));
}

void PgListener::run() {
    using Clock = std::chrono::steady_clock;
    auto retry = std::chrono::milliseconds(kRetryMin);
    StateSet pending;
    Clock::time_point nextRead{};
    while (!stopping_.load()) {
        try {
            if (!conn_) {
                connect();
                retry = kRetryMin;
                pending.reset();  // the full read covered them
            }
            pending |= takeNotifications();
            const auto now = Clock::now();
            if (pending.any() && now >= nextRead) {
                reread(pending);
                pending.reset();
                nextRead = now + kMinRereadInterval;
                // The read may have taken them off the socket into libpq's memory already, and
                // poll() would not wake for those.
                continue;  // notifications that came during the read
            }
            // The cast cuts fractions off, hence the extra millisecond: with 40.7 ms left it waits
            // 41, not 40, and does not wake just before the read is due.
            const auto wait = pending.any()
                ? std::chrono::duration_cast<std::chrono::milliseconds>(nextRead - now) + std::chrono::milliseconds(1)
                : std::chrono::milliseconds(-1);
            waitForInput(wait);
            if (!stopping_.load() && PQconsumeInput(conn_) != 1)
                throw StoreError("postgresql connection lost: " + std::string{PQerrorMessage(conn_)});
        } catch (const StoreError& e) {
            failed_.report(std::string{"standings listener: "} + e.what());
            drop();
            waitForInput(retry);
            // Failures in a row wait 100, 200, 400, 800 and 1600 ms, then 2 s each time; only a
            // completed connect() starts over.
            retry = std::min<std::chrono::milliseconds>(retry * 2, kRetryMax);
        }
    }
}

}  // namespace rbserver
