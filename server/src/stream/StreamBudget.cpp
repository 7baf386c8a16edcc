/*
 * Counts open streams in total, per client address and per IPv6 /48, with all three counts behind
 * one mutex. take() either raises every count that applies and marks the Place as held, or leaves
 * them all as they were. give() lowers the same counts by the keys stored in that Place, so its
 * keys must stay unchanged in between.
 */
#include "stream/StreamBudget.h"

#include "http/ClientAddress.h"

namespace rbserver {
namespace {
constexpr std::size_t kSiteBytes = 6;  // an IPv6 /48

void release(std::unordered_map<std::string, std::size_t>& counts, const std::string& key) {
    const auto it = counts.find(key);
    if (it != counts.end() && --it->second == 0) counts.erase(it);
}
}  // namespace

std::string StreamBudget::blockOf(const boost::asio::ip::address& raw) {
    const auto client = unmapped(raw);
    if (!client.is_v6()) return {};
    auto bytes = client.to_v6().to_bytes();
    // Bytes 0 to 5 stay and the other ten become zero: 2001:db8:1:2::a gives 2001:db8:1::/48.
    for (std::size_t i = kSiteBytes; i < bytes.size(); ++i) bytes[i] = 0;
    return boost::asio::ip::address_v6(bytes).to_string() + "/48";
}

StreamBudget::Verdict StreamBudget::take(const boost::asio::ip::address& client, Place& place) {
    place.address = limitKey(client);
    place.block = blockOf(client);
    std::lock_guard lock(mutex_);
    if (open_ >= limits_.total) return Verdict::full;
    std::size_t& fromAddress = perAddress_[place.address];
    std::size_t* fromBlock = place.block.empty() ? nullptr : &per48_[place.block];
    if (fromAddress >= limits_.perAddress || (fromBlock && *fromBlock >= limits_.per48)) {
        // The lookups above insert a zero count for a new key; without these erases, refused
        // clients would leave entries that no give() removes.
        if (fromAddress == 0) perAddress_.erase(place.address);
        if (fromBlock && *fromBlock == 0) per48_.erase(place.block);
        return Verdict::addressFull;
    }
    ++fromAddress;
    if (fromBlock) ++*fromBlock;
    ++open_;
    place.held = true;
    return Verdict::taken;
}

void StreamBudget::give(Place& place) {
    if (!place.held) return;
    place.held = false;
    std::lock_guard lock(mutex_);
    --open_;
    release(perAddress_, place.address);
    if (!place.block.empty()) release(per48_, place.block);
}

std::size_t StreamBudget::open() const {
    std::lock_guard lock(mutex_);
    return open_;
}

}  // namespace rbserver
