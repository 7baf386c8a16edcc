#pragma once
// Reports that must reach the web service: each is a GET, or a POST with its body (a bout's
// replay), kept in the data folder (outbox.json, written crash-safe; a body as base64) from the
// moment it is made until the service has answered it, and sent again while the game runs and at
// its next start. A report that gets no answer (no connection, a
// time-out), a 5xx, a 408 or a 429 waits and is sent again, after 2 s at first, doubling to
// 5 minutes, each wait shortened by a random share of up to a fifth so that many games coming
// back at once do not knock together; any answer from the service ends the waits, and the next
// kept report goes at once. A 2xx is delivered; any other 4xx is final (it would fail again):
// the report is dropped and the log says why. One kept report is on its way at a time, besides
// the first attempt of a new one, which always leaves at once.
//
// Lifetime: an engine system. Its requests are its own, so a report goes on its way when the
// scene that made it ends; the maker may hold the first attempt to read its answer.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/StoreFile.h"

namespace rb {

class HttpRequest;

class ReportOutbox : public EngineSystem {
public:
    static constexpr double kFirstWaitSeconds = 2;
    static constexpr double kLongestWaitSeconds = 300;
    static constexpr double kJitterShare = 0.2;        // a wait is 80% to 100% of its nominal length
    static constexpr double kAttemptTimeLimitSeconds = 30;  // a transfer that takes longer gets no answer

    // Seconds on a steady clock; the default is the machine's, tests give their own.
    using Clock = std::function<double()>;

    // What an answer means for the report it answers.
    enum class Outcome { Delivered, Refused, TryAgain };
    static Outcome outcomeOf(const HttpRequest& finished);

    // Opens (or starts) the kept reports at `file`; those kept earlier are sent on the first frame.
    explicit ReportOutbox(std::filesystem::path file, Clock clock = {});

    // A report: a GET of `url`, or a POST of `body` as `contentType` when `post` is set.
    struct Report {
        std::string url;
        bool post = false;
        std::string body{};
        std::string contentType{};
        // Told the service's final answer (a 2xx, or a refusal that ends the report), whichever
        // attempt brought it, within this run; a report kept over a restart is told to nobody.
        std::function<void(const HttpRequest& answer)> answered{};
    };

    // Keeps a report (on disk before it leaves) and sends it at once; returns that first attempt,
    // done when it has an answer or none came.
    std::shared_ptr<const HttpRequest> send(Report report);
    std::shared_ptr<const HttpRequest> send(std::string url) { return send(Report{std::move(url)}); }

    // Reports not yet delivered, those on their way included.
    std::size_t waiting() const { return kept_.size(); }
    // Their addresses, oldest first; and those of the ones on their way now.
    std::vector<std::string> waitingUrls() const;
    std::vector<std::string> urlsOnTheirWay() const;
    // The service is back (its stream connected): the next kept report goes at the next update,
    // whatever wait the failures before had set, and the waits start short again.
    void sendNow();
    // The nominal wait after the next failed attempt.
    double nextWaitSeconds() const { return wait_; }
    const std::filesystem::path& file() const { return file_.path(); }

    // Takes the answers that came in, then sends the next kept report when its wait is over.
    void update();
    void endFrame(Scene&) override { update(); }

private:
    struct Kept {
        Report report;
        std::string keptAt;  // when it was made, UTC, ISO 8601
        int attempts = 0;    // sent so far
        std::shared_ptr<HttpRequest> onItsWay;
    };

    void load();
    // The reports of the file's text; none when it is not a list of them.
    static std::optional<std::vector<Kept>> parseKept(const std::string& text);
    void save();
    void startAttempt(Kept& kept);
    // The answer of a finished attempt; true when the report is done with (delivered or refused).
    bool settle(Kept& report);
    void waitLonger(const Kept& report, const std::string& why);
    bool anyOnItsWay() const;
    double now() const { return clock_(); }

    StoreFile file_;
    Clock clock_;
    std::vector<Kept> kept_;  // oldest first
    double wait_ = kFirstWaitSeconds;
    double nextTry_ = 0;   // clock time from which the next kept report may go
    std::mt19937 jitter_;  // never the engine's generator: a bout stays repeatable for its seed
};

// The running engine's outbox (null when none was added).
ReportOutbox* reportOutbox();

}  // namespace rb
