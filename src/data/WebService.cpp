/*
 * Runs the web-service requests as coroutines and builds their URLs from the current base address
 * and device values. Each request is sent, awaited and logged; the standings request then goes on
 * to write the reply into the session's states, add the wins still waiting in the outbox, save,
 * and note the time of receipt.
 */
#include "data/WebService.h"

#include <ctime>
#include <memory>
#include <random>

#include "data/GameSession.h"
#include "data/LiveStandings.h"
#include "data/StandingsAge.h"
#include "platform/core/Log.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PrefStore.h"
#include "platform/services/ReportOutbox.h"

namespace rbdata {
namespace {

// Writes the finishing line; returns the body when the request got an answer.
std::string logOutcome(const rb::HttpRequest& request) {
    if (request.failed()) {
        rb::log(transportErrorLine(request.url(), request.error()));
        return "";
    }
    rb::log(receivedLine(request.url(), request.body()));
    return request.body();
}

}  // namespace

DeviceValues deviceValues() {
    const rb::DeviceInfo* d = rb::device();
    if (!d) return {};
    return {d->uniqueIdentifier(), d->model(), d->name()};
}

rb::Task reportingRequest(std::string url) {
    rb::log("** Calling " + url);
    // Held in the coroutine's frame, so the request stays alive across the wait and is freed with
    // the frame.
    const std::unique_ptr<rb::HttpRequest> request = rb::HttpRequest::get(url);
    co_await rb::WaitFor{*request};
    logOutcome(*request);
}

rb::Task standingsRequest(GameSession& session, rb::PrefStore* store) {
    const std::unique_ptr<rb::HttpRequest> request = rb::HttpRequest::get(standingsUrlNow());
    co_await rb::WaitFor{*request};
    const std::string data = logOutcome(*request);
    // logOutcome returns an empty string for a transport failure, so this one test covers that and
    // an empty body, before any state is touched.
    if (data.empty()) co_return;
    const StandingsOutcome outcome = applyStandings(data, session.campaign().states);
    // The player's wins the service has not had yet stay counted.
    if (const rb::ReportOutbox* outbox = rb::reportOutbox()) addPendingWins(outcome, pendingWins(outbox->waitingUrls()));
    // Lines before the malformed one are already in the session's states; the save and the new
    // time of receipt are what is skipped.
    if (!outcome.complete) {
        rb::log(outcome.error);
        co_return;
    }
    session.campaign().saveStuff(store);
    // The map tells their age while the service is away.
    if (store) noteStandingsReceived(store->file().parent_path(), std::time(nullptr));
    rb::log("<>" + std::to_string(session.campaign().states.size()));
}

std::string registrationUrlNow() { return registrationUrl(rb::webServiceBaseUrl(), deviceValues()); }

std::string pushTokenUrlNow(const GameSession& session) {
    return pushTokenUrl(rb::webServiceBaseUrl(), session.campaign().pushtoken, deviceValues().uniqueIdentifier);
}

std::string startReportUrlNow() { return startReportUrl(rb::webServiceBaseUrl(), deviceValues().uniqueIdentifier); }

std::string standingsUrlNow() { return standingsUrl(rb::webServiceBaseUrl()); }

std::string newReportId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device entropy;
    std::string id;
    while (id.size() < kReportIdDigits) {
        const unsigned bits = entropy();
        // One 32-bit draw gives eight digits, four bits each from the low end, so 32 digits take
        // four draws.
        for (int shift = 0; shift < 32 && id.size() < kReportIdDigits; shift += 4) id += kHex[(bits >> shift) & 0xFu];
    }
    return id;
}

}  // namespace rbdata
