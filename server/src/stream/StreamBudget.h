#pragma once
// How many standings streams may be open, and where from. A stream holds its connection for as
// long as its client likes, so streams take at most a share of the connection cap (the rest is
// left to reports and standings requests), one client address (an IPv4 address, an IPv6 /64)
// holds a few of them, and the addresses of one IPv6 /48 (one site) a few more together: a
// handful of addresses cannot take every stream there is. Thread-safe.
#include <boost/asio/ip/address.hpp>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rbserver {

class StreamBudget {
public:
    struct Limits {
        std::size_t total = 30'000;
        std::size_t perAddress = 8;
        std::size_t per48 = 64;
    };
    enum class Verdict { taken, full, addressFull };
    // Where a stream's place was counted, to give it back.
    struct Place {
        std::string address;  // the limit key of its client (an IPv4 address, an IPv6 /64)
        std::string block;    // the /48 of an IPv6 client; empty for IPv4
        bool held = false;
    };

    explicit StreamBudget(Limits limits) : limits_(limits) {}

    Verdict take(const boost::asio::ip::address& client, Place& place);
    void give(Place& place);  // once per place taken; nothing for a place not held
    std::size_t open() const;

    // "2001:db8:1::/48" for an IPv6 client; empty for IPv4 (mapped ones included).
    static std::string blockOf(const boost::asio::ip::address& client);

private:
    Limits limits_;
    mutable std::mutex mutex_;
    std::size_t open_ = 0;
    std::unordered_map<std::string, std::size_t> perAddress_;
    std::unordered_map<std::string, std::size_t> per48_;
};

}  // namespace rbserver
