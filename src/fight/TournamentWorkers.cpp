#include "fight/TournamentWorkers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>
#include <type_traits>

#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/app/Options.h"

namespace Tournament {
namespace {

static_assert(std::is_trivially_copyable_v<BoutResult>, "results cross process boundaries as bytes");
static_assert(std::atomic<int>::is_always_lock_free, "the shared counter must work across processes");

// One bout's place in the shared table: its result, and whether a worker finished it.
struct Slot {
    BoutResult result;
    int played = 0;
};

// Memory shared with the worker processes: the next bout to take, then one slot per bout.
class SharedTable {
public:
    explicit SharedTable(std::size_t bouts) : bytes_(sizeof(std::atomic<int>) + bouts * sizeof(Slot)) {
        void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        base_ = p;
        next_ = new (base_) std::atomic<int>(0);
        slots_ = reinterpret_cast<Slot*>(static_cast<char*>(base_) + sizeof(std::atomic<int>));
        for (std::size_t i = 0; i < bouts; ++i) new (&slots_[i]) Slot{};
    }
    ~SharedTable() {
        if (base_) ::munmap(base_, bytes_);
    }
    SharedTable(const SharedTable&) = delete;
    SharedTable& operator=(const SharedTable&) = delete;

    bool ok() const { return base_ != nullptr; }
    int take() { return next_->fetch_add(1); }
    Slot& slot(std::size_t i) { return slots_[i]; }

private:
    std::size_t bytes_;
    void* base_ = nullptr;
    std::atomic<int>* next_ = nullptr;
    Slot* slots_ = nullptr;
};

// A worker's life: take bouts until none is left, then leave without running the parent's
// exit handlers (its copy of the parent's buffers and files is not its own to flush).
[[noreturn]] void work(SharedTable& table, const std::vector<Bout>& bouts, const rb::Options& options) {
    int status = 0;
    try {
        for (int i = table.take(); i < static_cast<int>(bouts.size()); i = table.take()) {
            const Bout& b = bouts[static_cast<std::size_t>(i)];
            Slot& s = table.slot(static_cast<std::size_t>(i));
            s.result = play(b, options);
            s.played = 1;
        }
    } catch (...) {
        status = 1;
    }
    ::_exit(status);
}

std::vector<BoutResult> playHere(const std::vector<Bout>& bouts, const rb::Options& options) {
    std::vector<BoutResult> results;
    results.reserve(bouts.size());
    for (const Bout& b : bouts) results.push_back(play(b, options));
    return results;
}

}  // namespace

BoutResult play(const Bout& b, const rb::Options& options) {
    if (!b.player) return playBout(b.p1, b.p2, b.seed, options);
    rb::Options own = options;
    if (!b.difficulty.empty()) own.difficulty = b.difficulty;
    return playScriptedBout(b.p1, b.p2, b.seed, own, *b.player);
}

int availableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<BoutResult> playAll(const std::vector<Bout>& bouts, const rb::Options& options, int workers) {
    workers = std::min(workers, static_cast<int>(bouts.size()));
    if (workers <= 1) return playHere(bouts, options);
    SharedTable table(bouts.size());
    if (!table.ok()) return playHere(bouts, options);
    std::fflush(nullptr);  // nothing buffered is written twice
    std::vector<pid_t> children;
    for (int w = 0; w < workers; ++w) {
        rb::Options own = options;
        own.dataDir = options.dataDir / ("worker-" + std::to_string(w));
        std::error_code ec;
        std::filesystem::create_directories(own.dataDir, ec);
        const pid_t pid = ::fork();
        if (pid == 0) work(table, bouts, own);
        if (pid < 0) break;  // fewer workers; the bouts they would have played are played below
        children.push_back(pid);
    }
    bool allExited = true;
    for (const pid_t pid : children) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        allExited = allExited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::vector<BoutResult> results(bouts.size());
    int replayed = 0;
    for (std::size_t i = 0; i < bouts.size(); ++i) {
        const Slot& s = table.slot(i);
        if (s.played) {
            results[i] = s.result;
        } else {
            results[i] = play(bouts[i], options);
            ++replayed;
        }
    }
    if (!allExited || replayed > 0)
        std::fprintf(stderr, "rallybrawl: a tournament worker failed; %d bouts were played again here\n", replayed);
    return results;
}

}  // namespace Tournament
