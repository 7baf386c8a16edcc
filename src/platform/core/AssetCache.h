#pragma once
// Loaded assets by name, shared by the engines of every thread and kept for the whole run. An
// asset is read-only once loaded; only the map is locked, never a load, so engines on threads side
// by side load different files at the same time. Two threads asking for the same missing asset at
// once may both load it; the first one stored is the one every caller gets.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace rb {

template <class T>
class AssetCache {
public:
    // The asset stored under `name`, else what `load()` returns (stored unless null, so a missing
    // or malformed file is tried, and reported, again on the next call).
    template <class Load>
    std::shared_ptr<const T> get(std::string_view name, Load&& load) {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            if (auto it = assets_.find(name); it != assets_.end()) return it->second;
        }
        std::shared_ptr<const T> loaded = load();
        if (!loaded) return nullptr;
        const std::lock_guard<std::mutex> hold(lock_);
        return assets_.emplace(std::string(name), std::move(loaded)).first->second;
    }

private:
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<const T>, std::less<>> assets_;
};

}  // namespace rb
