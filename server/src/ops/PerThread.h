#pragma once
// A block of T for each thread that touches an owner (a log's buffers, metrics' counters, a copy
// of the standings reply), so that the threads never share a cache line. The blocks belong to
// the owner and die with it; each thread finds its own through a small table keyed by the owner's
// id, which no later owner ever gets again, so a new owner made where a freed one lay never finds
// the freed one's block. Lookups go without a lock once a thread has its block.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace rbserver {

template <typename T>
class PerThread {
public:
    PerThread() : id_(nextId().fetch_add(1, std::memory_order_relaxed)) {}
    PerThread(const PerThread&) = delete;
    PerThread& operator=(const PerThread&) = delete;

    // This thread's block, made (default-constructed) on its first call.
    T& local() {
        auto& seen = threadTable();
        if (!seen.empty() && seen.back().first == id_) return *seen.back().second;  // the usual case
        for (auto it = seen.begin(); it != seen.end(); ++it)
            if (it->first == id_) {
                std::iter_swap(it, seen.end() - 1);  // the most recent last
                return *seen.back().second;
            }
        T* block = nullptr;
        {
            std::lock_guard lock(mutex_);
            blocks_.push_back(std::make_unique<T>());
            block = blocks_.back().get();
        }
        seen.emplace_back(id_, block);
        return *block;
    }

    // Calls `visit` with every thread's block, with the list locked (so no block is added meanwhile).
    template <typename Visit>
    void forEach(Visit&& visit) const {
        std::lock_guard lock(mutex_);
        for (const auto& b : blocks_) visit(*b);
    }

private:
    using Table = std::vector<std::pair<std::uint64_t, T*>>;
    // Entries of owners gone stay behind, a few bytes each: ids are never reused, so none of
    // them is found again.
    static Table& threadTable() {
        thread_local Table table;
        return table;
    }
    static std::atomic<std::uint64_t>& nextId() {
        static std::atomic<std::uint64_t> id{1};
        return id;
    }

    const std::uint64_t id_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<T>> blocks_;
};

}  // namespace rbserver
