/*
 * Asks the web service for the standings when the map opens and keeps asking until an answer
 * comes, showing a line about their age meanwhile. ask() runs as a task across frames; a
 * successful reply goes through refresh(), which updates the campaign, saves it and has the map
 * repaint what changed. Each frame place() keeps the line clear of the panel below it.
 */
#include "screens/map/StandingsAgeScript.h"

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

#include "data/GameSession.h"
#include "data/LiveStandings.h"
#include "data/StandingsAge.h"
#include "data/WebServiceProtocol.h"
#include "screens/map/MapScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PrefStore.h"
#include "platform/services/ReportOutbox.h"

namespace {

// A reply from the service itself: a transport failure or a server error is no answer.
bool answered(const rb::HttpRequest& r) { return !r.failed() && r.status() < 500; }

}  // namespace

void StandingsAgeScript::start() {
    // The scene's own height has to be read before show(), which calls place() and writes the
    // rectangle.
    if (const auto* rect = plate ? plate->getComponent<rb::RectTransform>() : nullptr) plateY_ = rect->anchoredPosition.y;
    show(false);
    startTask(ask());
}

void StandingsAgeScript::update() { place(); }

bool StandingsAgeScript::showing() const { return plate && plate->activeSelf(); }

rb::Task StandingsAgeScript::ask() {
    float wait = kFirstRetrySeconds;
    for (;;) {
        const std::unique_ptr<rb::HttpRequest> request =
            rb::HttpRequest::get(rbdata::standingsUrl(rb::webServiceBaseUrl()), kRequestSeconds);
        co_await rb::WaitFor{*request};
        // A 404 is an answer and ends the asking without a refresh; a 503 or a transport failure
        // leads to another try after 2, 4, 8, 16, 32 and then 60 seconds.
        if (answered(*request)) {
            if (request->status() >= 200 && request->status() < 300) refresh(request->body());
            if (told_) rb::log("Standings: the campaign service answers again");
            show(false);
            co_return;
        }
        if (!told_) {
            rb::log("Standings: the campaign service can't be reached (" +
                    (request->failed() ? request->error() : "HTTP " + std::to_string(request->status())) +
                    "); the map shows those kept");
            told_ = true;
        }
        show(true);
        co_await rb::WaitSeconds{wait};
        wait = std::min(wait * 2, kLongestRetrySeconds);
    }
}

bool StandingsAgeScript::refresh(const std::string& body) {
    GameSession::Campaign& campaign = session_.campaign();
    std::vector<std::pair<int, int>> before;
    // Null entries get a placeholder so that indexes here match the table's in the comparison
    // below.
    for (const auto& s : campaign.states) before.emplace_back(s ? s->democraticCount : 0, s ? s->republicanCount : 0);
    const rbdata::StandingsOutcome outcome = rbdata::applyStandings(body, campaign.states);
    // The player's wins the service has not had yet stay counted, as in every reply.
    if (const rb::ReportOutbox* outbox = rb::reportOutbox())
        rbdata::addPendingWins(outcome, rbdata::pendingWins(outbox->waitingUrls()));
    if (!outcome.complete) {
        rb::log(outcome.error);
        return false;
    }
    campaign.saveStuff(rb::prefs());
    rbdata::noteStandingsReceived(engine().dataDir(), std::time(nullptr));
    for (std::size_t i = 0; i < campaign.states.size() && map; ++i) {
        const auto& s = campaign.states[i];
        // The comparison comes after the pending wins are added. Unchanged states are left alone,
        // since a repaint would draw them a new random shade.
        if (s && before[i] != std::make_pair(s->democraticCount, s->republicanCount)) map->repaintState(*s);
    }
    return true;
}

void StandingsAgeScript::standingsArrived() {
    rbdata::noteStandingsReceived(engine().dataDir(), std::time(nullptr));
    show(false);
}

void StandingsAgeScript::show(bool unreachable) {
    if (line && unreachable)
        line->text = rbdata::staleStandingsLine(rbdata::standingsReceivedAt(engine().dataDir()), std::time(nullptr));
    if (plate) plate->setActive(unreachable);
    place();
}

void StandingsAgeScript::place() {
    auto* rect = plate ? plate->getComponent<rb::RectTransform>() : nullptr;
    if (!rect) return;
    const auto* below = keepAbove && keepAbove->activeInHierarchy() ? keepAbove->getComponent<rb::RectTransform>() : nullptr;
    // Starts from the scene's height each time, so the line drops back once the lower panel hides.
    // With that panel centred at 20 and 40 high and this one 30 high, y is at least 20 + 35 + 6 =
    // 61.
    float y = plateY_;
    // Both hang from the bottom edge: this one's lower edge goes over the other's upper one.
    if (below) y = std::max(y, below->anchoredPosition.y + (below->sizeDelta.y + rect->sizeDelta.y) * 0.5f + kAboveGap);
    rect->anchoredPosition.y = y;
}
