/*
 * Hands out a per-install token and queued messages to subscribers kept in two vectors. The
 * constructor reads the token or makes one, subscribing appends an entry that holds only a weak
 * reference to the Subscription, and raiseMessage just queues. No handler runs until deliver(),
 * which drops ended subscriptions first, then gives out due tokens, then messages.
 */
#include "platform/services/PushMessaging.h"

#include <fstream>
#include <random>
#include <utility>

#include "platform/core/Log.h"

namespace rb {
namespace {

constexpr const char* kTokenFile = "push-token";
constexpr std::size_t kTokenBytes = 32;

std::string makeToken() {
    std::random_device entropy;
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_";
    std::string token;
    // The alphabet has 10 + 26 + 26 + 2 = 64 characters, so % 64 can reach each of them but not
    // the terminating null.
    for (std::size_t i = 0; i < kTokenBytes; ++i) token += kAlphabet[entropy() % 64];
    return token;
}

std::string installToken(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kTokenFile;
    std::string token;
    std::ifstream in(file);
    std::getline(in, token);
    // A missing file and an empty first line both leave the token empty, and a new one is made.
    if (!token.empty()) return token;
    token = makeToken();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::ofstream out(file, std::ios::trunc);
    out << token << '\n';
    if (!out) log(LogLevel::Warning, "Could not keep the push token in " + file.string());
    return token;
}

}  // namespace

PushMessaging::PushMessaging(const std::filesystem::path& dataDir) : token_(installToken(dataDir)) {}

// Without an engine time stands at 0, so a token due at 0.25 does not come due.
double PushMessaging::now() const { return hasEngine() ? engine().time().realTime : 0.0; }

PushMessaging::Subscription PushMessaging::subscribeTokenReceived(TokenHandler handler) {
    auto alive = std::make_shared<int>(0);
    tokenSubscribers_.push_back({alive, std::move(handler), now() + kTokenDelaySeconds, false});
    return Subscription(alive);
}

PushMessaging::Subscription PushMessaging::subscribeMessageReceived(MessageHandler handler) {
    auto alive = std::make_shared<int>(0);
    messageSubscribers_.push_back({alive, std::move(handler), 0, false});
    return Subscription(alive);
}

void PushMessaging::raiseMessage(PushMessage message) { queued_.push_back(std::move(message)); }

void PushMessaging::deliver() {
    std::erase_if(tokenSubscribers_, [](const auto& s) { return s.alive.expired(); });
    std::erase_if(messageSubscribers_, [](const auto& s) { return s.alive.expired(); });
    const double t = now();
    // Handlers may subscribe anew; walk by index over the subscribers present now.
    for (std::size_t i = 0, n = tokenSubscribers_.size(); i < n; ++i) {
        if (tokenSubscribers_[i].delivered || tokenSubscribers_[i].tokenDue > t) continue;
        // Marked before the call, so a handler that calls deliver() itself does not get the token
        // twice.
        tokenSubscribers_[i].delivered = true;
        // Copied because a handler that subscribes can grow the vector and move the function being
        // run.
        const TokenHandler handler = tokenSubscribers_[i].handler;
        // An earlier handler in this same pass may have dropped this subscription after the sweep
        // above.
        if (!tokenSubscribers_[i].alive.expired()) handler(*this, TokenReceivedEventArgs{token_});
    }
    // The queue is emptied first, so a message raised by a handler waits for the next deliver().
    const std::vector<PushMessage> messages = std::exchange(queued_, {});
    for (const PushMessage& m : messages)
        for (std::size_t i = 0, n = messageSubscribers_.size(); i < n; ++i) {
            const MessageHandler handler = messageSubscribers_[i].handler;
            if (!messageSubscribers_[i].alive.expired()) handler(*this, MessageReceivedEventArgs{m});
        }
}

PushMessaging* pushMessaging() { return hasEngine() ? engine().system<PushMessaging>() : nullptr; }

}  // namespace rb
