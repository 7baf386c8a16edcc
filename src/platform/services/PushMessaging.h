#pragma once
// Push messages on the desktop. A registration token is made once per install and kept in the
// data folder; each subscriber to the token event gets it a moment after subscribing. Messages
// come from raiseMessage (tests now, the web service later). Both events are delivered on the
// main thread between frames, at the end of a frame.
//
// A subscription lasts as long as the Subscription object its subscriber keeps; a component that
// holds it as a member is unsubscribed when it ends.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace rb {

class PushMessaging;

struct TokenReceivedEventArgs {
    std::string token;
};

struct PushMessage {
    std::string from;
    std::map<std::string, std::string> data;
};

struct MessageReceivedEventArgs {
    PushMessage message;
};

class PushMessaging : public EngineSystem {
public:
    using TokenHandler = std::function<void(PushMessaging& sender, const TokenReceivedEventArgs&)>;
    using MessageHandler = std::function<void(PushMessaging& sender, const MessageReceivedEventArgs&)>;
    // Seconds of real time between a token subscription and the token's delivery.
    static constexpr double kTokenDelaySeconds = 0.25;

    // Ends its subscription when dropped.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&&) noexcept = default;
        ~Subscription() = default;

    private:
        friend class PushMessaging;
        explicit Subscription(std::shared_ptr<void> alive) : alive_(std::move(alive)) {}
        std::shared_ptr<void> alive_;
    };

    // Reads (or makes and keeps) the install's token in `dataDir`.
    explicit PushMessaging(const std::filesystem::path& dataDir);

    [[nodiscard]] Subscription subscribeTokenReceived(TokenHandler handler);
    [[nodiscard]] Subscription subscribeMessageReceived(MessageHandler handler);
    // Queues a message for every message subscriber, delivered at the end of the frame.
    void raiseMessage(PushMessage message);

    const std::string& token() const { return token_; }
    void endFrame(Scene&) override { deliver(); }
    // Delivers whatever is due now (the frame's end calls it).
    void deliver();

private:
    template <class Handler>
    struct Subscriber {
        std::weak_ptr<void> alive;
        Handler handler;
        double tokenDue = 0;   // token subscribers: when to deliver
        bool delivered = false;
    };

    double now() const;

    std::string token_;
    std::vector<Subscriber<TokenHandler>> tokenSubscribers_;
    std::vector<Subscriber<MessageHandler>> messageSubscribers_;
    std::vector<PushMessage> queued_;
};

// The running engine's push messaging (null when none was added).
PushMessaging* pushMessaging();

}  // namespace rb
