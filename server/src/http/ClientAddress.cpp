/*
 * Works out which address a request is counted under. parseCidr() builds the proxy ranges,
 * clientOf() walks the forwarded list against them, and limitKey() turns an address into text for
 * a limit table. Addresses pass through unmapped() before they are compared, so an IPv4 peer seen
 * on an IPv6 socket still matches an IPv4 range.
 */
#include "http/ClientAddress.h"

#include <charconv>

#include "http/HeaderValues.h"

namespace rbserver {
namespace ip = boost::asio::ip;

namespace {

// Must stay a multiple of 8, because limitKey() clears whole bytes, and must agree with the "/64"
// it appends.
constexpr unsigned kIpv6ClientBits = 64;

template <std::size_t N>
bool samePrefix(const std::array<unsigned char, N>& a, const std::array<unsigned char, N>& b, unsigned bits) {
    for (std::size_t i = 0; i < N && bits > 0; ++i) {
        const unsigned take = std::min(bits, 8u);
        // For a /12, the first byte is compared under 0xFF and the second under 0xF0; later bytes
        // are not looked at. Zero bits match everything.
        const auto mask = static_cast<unsigned char>(0xFF << (8 - take));
        if ((a[i] & mask) != (b[i] & mask)) return false;
        bits -= take;
    }
    return true;
}

}  // namespace

ip::address unmapped(const ip::address& a) {
    if (a.is_v6() && a.to_v6().is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, a.to_v6());
    return a;
}

bool Cidr::contains(const ip::address& raw) const {
    const ip::address a = unmapped(raw);
    // The families must agree before the conversions below, which throw for an address of the
    // other family.
    if (a.is_v4() != network.is_v4()) return false;
    if (a.is_v4()) return samePrefix(a.to_v4().to_bytes(), network.to_v4().to_bytes(), prefixBits);
    return samePrefix(a.to_v6().to_bytes(), network.to_v6().to_bytes(), prefixBits);
}

std::optional<Cidr> parseCidr(std::string_view text) {
    const std::size_t slash = text.find('/');
    boost::system::error_code ec;
    const ip::address network = unmapped(ip::make_address(std::string{text.substr(0, slash)}, ec));
    if (ec) return std::nullopt;
    // Taken after unmapping, so a mapped IPv6 network is held to 32 bits and a prefix such as /104
    // on it is refused.
    const unsigned maxBits = network.is_v4() ? 32 : 128;
    unsigned bits = maxBits;
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        if (err != std::errc{} || end != digits.data() + digits.size() || digits.empty() || bits > maxBits)
            return std::nullopt;
    }
    return Cidr{network, bits};
}

bool TrustedProxies::trusts(const ip::address& peer) const {
    for (const Cidr& c : proxies_)
        if (c.contains(peer)) return true;
    return false;
}

std::optional<ip::address> TrustedProxies::clientOf(const ip::address& peer, std::string_view forwardedFor) const {
    const ip::address direct = unmapped(peer);
    if (!trusts(direct)) return direct;
    std::optional<ip::address> client;
    bool more = !trimmed(forwardedFor).empty();
    while (more) {
        // For the list "a, b, p" with only p trusted, p is passed over and b is returned; a is
        // never read, as b could have written it itself.
        const std::size_t comma = forwardedFor.rfind(',');
        const std::string_view hop =
            trimmed(comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1));
        more = comma != std::string_view::npos;
        forwardedFor = forwardedFor.substr(0, more ? comma : 0);
        boost::system::error_code ec;
        const ip::address a = ip::make_address(std::string{hop}, ec);
        // An empty item, as in "a,,p", ends here too.
        if (ec) return std::nullopt;  // the chain is broken before its client
        client = unmapped(a);
        if (!trusts(*client)) return client;
    }
    return client;  // every hop a trusted proxy: the first of them made the request
}

std::string limitKey(const ip::address& raw) {
    const ip::address a = unmapped(raw);
    if (a.is_v4()) return a.to_string();
    auto bytes = a.to_v6().to_bytes();
    for (std::size_t i = kIpv6ClientBits / 8; i < bytes.size(); ++i) bytes[i] = 0;
    return ip::address_v6(bytes).to_string() + "/64";
}

}  // namespace rbserver
