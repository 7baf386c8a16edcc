#pragma once
// Who a request comes from: the peer of the connection, or behind a trusted proxy the address
// that proxy saw (X-Forwarded-For). Limits are kept per client, and an IPv6 client is its /64,
// the block one subscriber gets, so a client cannot dodge a limit by changing its interface id.
#include <boost/asio/ip/address.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rbserver {

struct Cidr {
    boost::asio::ip::address network;
    unsigned prefixBits = 0;

    bool contains(const boost::asio::ip::address& a) const;
};

// "10.0.0.0/8", "::1/128", or a bare address (all bits); nullopt when malformed.
std::optional<Cidr> parseCidr(std::string_view text);

class TrustedProxies {
public:
    TrustedProxies() = default;
    explicit TrustedProxies(std::vector<Cidr> proxies) : proxies_(std::move(proxies)) {}

    bool trusts(const boost::asio::ip::address& peer) const;
    // The client: the peer itself unless it is trusted; else from the right of the X-Forwarded-For
    // list (the hop the proxies appended last), the first address that is not a trusted proxy (or
    // the last hop, when all of them are). Nullopt when a trusted peer names no client: the list
    // is empty, or a hop reached before the client is not an address. Such a request has no
    // client to limit or log, and is never taken for the proxy's own.
    std::optional<boost::asio::ip::address> clientOf(const boost::asio::ip::address& peer,
                                                     std::string_view forwardedFor) const;
    bool empty() const { return proxies_.empty(); }

private:
    std::vector<Cidr> proxies_;
};

// An IPv4-mapped IPv6 address as plain IPv4.
boost::asio::ip::address unmapped(const boost::asio::ip::address& a);
// The key limits are kept under: the IPv4 address, or the IPv6 /64 ("2001:db8:1:2::/64").
std::string limitKey(const boost::asio::ip::address& a);

}  // namespace rbserver
