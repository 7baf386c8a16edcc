/*
 * Holds undelivered reports in memory and in one JSON file, and drives their sending from the
 * frame loop. send() appends a report, saves the list and starts its first attempt. update() later
 * settles the finished attempts, saves what is left, tells the listeners and may start one retry.
 * The wait and the time of the next try are shared by the whole list, not kept per report. An
 * entry with a request pointer is on its way; one without is waiting for its turn.
 */
#include "platform/services/ReportOutbox.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/Base64.h"
#include "platform/services/HttpClient.h"

namespace rb {
namespace {

constexpr std::size_t kMaxLoggedBody = 200;  // bytes of a refusal's reason in the log

// A steady clock, so setting the machine's date or time neither shortens nor stretches a wait.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string utcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// What the log names a report by: its address after the last "/" (the file and its query).
std::string_view fileAndQuery(std::string_view url) { return url.substr(url.rfind('/') + 1); }

// The first line of a reply, cut short: enough to say why.
std::string reason(const HttpRequest& r) {
    // Without a line break find() gives npos and the limit decides: 500 bytes on one line are cut
    // to 200, while "gone", a line break and more text gives "gone".
    std::string body = r.body().substr(0, std::min(r.body().find('\n'), kMaxLoggedBody));
    return "HTTP " + std::to_string(r.status()) + (body.empty() ? "" : ": " + body);
}

std::string attempt(int n) { return "attempt " + std::to_string(n); }

}  // namespace

// Expects a finished request. A failed transfer is sorted out before the status is looked at.
ReportOutbox::Outcome ReportOutbox::outcomeOf(const HttpRequest& r) {
    if (r.failed()) return Outcome::TryAgain;
    const long status = r.status();
    if (status >= 200 && status < 300) return Outcome::Delivered;
    // Too slow or too many: the same report is welcome later.
    if (status == 408 || status == 429) return Outcome::TryAgain;
    // 408 and 429 lie in this range too, so they have to be tested before it.
    if (status >= 400 && status < 500) return Outcome::Refused;
    // Whatever is left is tried again: a 503, but also a 302.
    return Outcome::TryAgain;
}

ReportOutbox::ReportOutbox(std::filesystem::path file, Clock clock)
    : file_(std::move(file), "Kept reports"),
      clock_(clock ? std::move(clock) : Clock(steadySeconds)),
      jitter_(std::random_device{}()) {
    load();
    // With the time of the next try set to the present, the first update() can send a report kept
    // from an earlier run without waiting.
    nextTry_ = now();
}

void ReportOutbox::load() {
    const std::optional<std::string> text = file_.read();
    if (!text) return;
    // All or nothing: one bad entry rejects the whole list. Taking only the good ones would lose
    // the others at the next save().
    std::optional<std::vector<Kept>> loaded = parseKept(*text);
    if (!loaded) {
        // Never write over what could not be read: it is kept aside for a person to look at.
        file_.setAside("starting with none");
        return;
    }
    kept_ = std::move(*loaded);
    if (!kept_.empty())
        log(std::to_string(kept_.size()) + (kept_.size() == 1 ? " report" : " reports") + " kept from an earlier run");
}

std::optional<std::vector<ReportOutbox::Kept>> ReportOutbox::parseKept(const std::string& text) {
    // With exceptions off, broken JSON gives a discarded value, which fails the is_object() test
    // below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("reports") || !doc["reports"].is_array()) return std::nullopt;
    std::vector<Kept> out;
    for (const nlohmann::json& r : doc["reports"]) {
        // contains() comes before the lookup because operator[] on a const object must not be
        // given a missing key.
        if (!r.is_object() || !r.contains("url") || !r["url"].is_string()) return std::nullopt;
        const auto kept = r.find("kept");
        const auto attempts = r.find("attempts");
        Report report{r["url"].get<std::string>()};
        // A POST keeps its body as base64 and its type; a GET has neither.
        if (const auto body = r.find("body"); body != r.end()) {
            const auto type = r.find("type");
            std::optional<std::string> bytes = body->is_string() ? base64Decode(body->get<std::string>()) : std::nullopt;
            // A body that does not decode, or has no type beside it, cannot be sent as it was
            // made, so the list counts as damaged.
            if (!bytes || type == r.end() || !type->is_string()) return std::nullopt;
            report.post = true;
            report.body = std::move(*bytes);
            report.contentType = type->get<std::string>();
        }
        // The time and the count only inform, so a missing one becomes an empty text or 0 instead
        // of rejecting the list. The null request marks the entry as waiting.
        out.push_back(Kept{std::move(report),
                           kept != r.end() && kept->is_string() ? kept->get<std::string>() : std::string(),
                           attempts != r.end() && attempts->is_number_integer() ? attempts->get<int>() : 0, nullptr});
    }
    return out;
}

// Rewrites the whole list each time. The listener and the running request exist only in memory and
// are left out.
void ReportOutbox::save() {
    nlohmann::ordered_json reports = nlohmann::ordered_json::array();
    for (const Kept& k : kept_) {
        nlohmann::ordered_json r{{"url", k.report.url}, {"kept", k.keptAt}, {"attempts", k.attempts}};
        if (k.report.post) {
            // JSON text must be UTF-8, and dump() throws on other bytes; base64 lets a body hold
            // any bytes.
            r["body"] = base64Encode(k.report.body);
            r["type"] = k.report.contentType;
        }
        reports.push_back(std::move(r));
    }
    file_.write(nlohmann::ordered_json{{"reports", reports}}.dump(1) + "\n");
}

std::shared_ptr<const HttpRequest> ReportOutbox::send(Report report) {
    // The count starts at 0 because startAttempt() adds the first. The file therefore holds 0
    // until update() has settled that attempt and saved again.
    kept_.push_back(Kept{std::move(report), utcNow(), 0, nullptr});
    save();
    startAttempt(kept_.back());
    return kept_.back().onItsWay;
}

void ReportOutbox::startAttempt(Kept& kept) {
    // Counted before the log test, so a first attempt gives 1 and stays silent while a second logs
    // "attempt 2".
    ++kept.attempts;
    const Report& r = kept.report;
    if (kept.attempts > 1)
        log("Sending a kept report again (" + attempt(kept.attempts) + "): " + std::string(fileAndQuery(r.url)));
    kept.onItsWay = r.post ? HttpRequest::post(r.url, r.body, r.contentType, kAttemptTimeLimitSeconds)
                           : HttpRequest::get(r.url, kAttemptTimeLimitSeconds);
}

void ReportOutbox::update() {
    bool changed = false;
    // Told after the kept reports are settled and saved: a listener may send a report of its own.
    std::vector<std::pair<std::function<void(const HttpRequest&)>, std::shared_ptr<HttpRequest>>> deliveries;
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (!it->onItsWay || !it->onItsWay->isDone()) {
            ++it;
            continue;
        }
        // settle() reads the answer through the entry, so it must run before the request is moved
        // out below. That move also leaves an unsettled entry with a null pointer, ready for
        // another attempt.
        const bool done = settle(*it);
        std::shared_ptr<HttpRequest> answer = std::move(it->onItsWay);
        changed = true;
        // The listener is moved out because erasing the entry would destroy it.
        if (done && it->report.answered) deliveries.emplace_back(std::move(it->report.answered), std::move(answer));
        it = done ? kept_.erase(it) : it + 1;
    }
    if (changed) save();
    // A listener that calls send() appends to kept_, which can invalidate iterators; the loop over
    // it is finished by now.
    for (auto& [tell, answer] : deliveries) tell(*answer);
    // An entry that must be tried again keeps its place, so the oldest report is retried until it
    // is settled. A first attempt started by send() also counts as on its way and holds retries
    // back.
    if (!kept_.empty() && !anyOnItsWay() && now() >= nextTry_) startAttempt(kept_.front());
}

bool ReportOutbox::settle(Kept& kept) {
    const HttpRequest& answer = *kept.onItsWay;
    const Outcome outcome = outcomeOf(answer);
    if (outcome == Outcome::TryAgain) {
        // A failed transfer has an error text but no reply to quote; otherwise the status and the
        // first line of the body explain the retry.
        waitLonger(kept, answer.failed() ? answer.error() : reason(answer));
        return false;
    }
    // The service answered: the next kept report may go at once.
    wait_ = kFirstWaitSeconds;
    // Reached for a refusal as well as a delivery, since both show that the service can be
    // reached.
    nextTry_ = now();
    const std::string name(fileAndQuery(kept.report.url));
    if (outcome == Outcome::Refused)
        log(LogLevel::Warning, "Report refused by the web service (" + reason(answer) + "), not sent again: " + name);
    else if (kept.attempts > 1)
        log("Kept report delivered (" + attempt(kept.attempts) + "): " + name);
    return true;
}

void ReportOutbox::waitLonger(const Kept& report, const std::string& why) {
    // The random share shortens only this wait, not the nominal one that gets doubled. From 2 s
    // the wait falls between 1.6 and 2 s.
    const double wait = wait_ * std::uniform_real_distribution<double>(1 - kJitterShare, 1)(jitter_);
    nextTry_ = now() + wait;
    // The nominal waits run 2, 4, 8 and so on to 256, then 300, where they stay. Two attempts
    // failing in the same update() double it twice, and the later one sets the time of the next
    // try.
    wait_ = std::min(wait_ * 2, kLongestWaitSeconds);
    log("Report not delivered (" + attempt(report.attempts) + ": " + why + "), next try in " +
        std::to_string(std::max(1L, std::lround(wait))) + " s: " + std::string(fileAndQuery(report.report.url)));
}

std::vector<std::string> ReportOutbox::waitingUrls() const {
    std::vector<std::string> urls;
    for (const Kept& k : kept_) urls.push_back(k.report.url);
    return urls;
}

// An attempt that has finished is still listed until update() takes its answer.
std::vector<std::string> ReportOutbox::urlsOnTheirWay() const {
    std::vector<std::string> urls;
    for (const Kept& k : kept_)
        if (k.onItsWay) urls.push_back(k.report.url);
    return urls;
}

// Sends nothing itself: update() does, and still waits for an attempt that is already running.
void ReportOutbox::sendNow() {
    wait_ = kFirstWaitSeconds;
    nextTry_ = now();
}

bool ReportOutbox::anyOnItsWay() const {
    return std::any_of(kept_.begin(), kept_.end(), [](const Kept& k) { return k.onItsWay != nullptr; });
}

ReportOutbox* reportOutbox() { return hasEngine() ? engine().system<ReportOutbox>() : nullptr; }

}  // namespace rb
