/*
 * Feeds the events of the standings stream into the session's state table and shows each change of
 * leader as a repainted state, a pulse and a piece of news. An update looks at the outbox first,
 * so reports that have left it are settled before new events are applied; then it takes the events
 * and moves the news line on. The list of reports on their way and the service's last line for
 * each state link the two halves: an event marks the reports it may already include.
 */
#include "screens/map/LiveStandingsScript.h"

#include <algorithm>

#include "data/GameSession.h"
#include "data/LiveStandings.h"
#include "data/WebServiceProtocol.h"
#include "screens/map/MapScript.h"
#include "screens/map/StandingsAgeScript.h"
#include "screens/map/StateHighlightScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MaterialFlash.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ReportOutbox.h"

namespace {

constexpr rb::Color kPulseColour{1, 1, 1, LiveStandingsScript::kPulseStrength};

}  // namespace

void LiveStandingsScript::start() {
    // The plate's own alpha has to be read before setNewsAlpha(0) below overwrites it; every later
    // fade is scaled by it.
    if (newsPlate) plateAlpha_ = newsPlate->color.a;
    if (const auto* rect = newsPlate ? newsPlate->gameObject().getComponent<rb::RectTransform>() : nullptr)
        plateY_ = rect->anchoredPosition.y;
    setNewsAlpha(0);
    rb::EventStream::Options options;
    options.name = "Standings stream";
    // The session's run remembers that the player was told, so a stream opened on a later visit to
    // the map starts quiet.
    options.quiet = session_.run().standingsStreamToldUnavailable;
    stream_ = rb::EventStream::open(rbdata::standingsEventsUrl(rb::webServiceBaseUrl()), options);
}

void LiveStandingsScript::onDestroy() { stream_.reset(); }

void LiveStandingsScript::update() {
    followOutbox();
    if (stream_) {
        for (const std::string& lines : stream_->takeEvents()) applyEvent(lines);
        if (stream_->toldUnavailable()) session_.run().standingsStreamToldUnavailable = true;
        // The service is back: what waits for it goes now, not at its next retry.
        const bool open = stream_->isOpen();
        // Only the step from closed to open triggers a send; testing `open` alone would ask the
        // outbox again every frame.
        if (open && !streamWasOpen_)
            if (rb::ReportOutbox* outbox = engine().system<rb::ReportOutbox>()) outbox->sendNow();
        streamWasOpen_ = open;
    }
    showNews(engine().time().levelTime);
    placeNews();
}

void LiveStandingsScript::placeNews() {
    auto* rect = newsPlate ? newsPlate->gameObject().getComponent<rb::RectTransform>() : nullptr;
    if (!rect) return;
    const auto* below = keepAbove && keepAbove->activeInHierarchy() ? keepAbove->getComponent<rb::RectTransform>() : nullptr;
    // Starting from the scene's own height each frame lets the plate drop back when the other line
    // hides. With that line at 128 and 32 high, a plate 60 high goes to 128 + 46 + 6 = 180.
    float y = plateY_;
    // Both hang from the bottom edge: the plate's lower edge goes over the other's upper one.
    if (below) y = std::max(y, below->anchoredPosition.y + (below->sizeDelta.y + rect->sizeDelta.y) * 0.5f + kAboveGap);
    rect->anchoredPosition.y = y;
}

std::vector<rbdata::PendingWin> LiveStandingsScript::waitingWins() const {
    const rb::ReportOutbox* outbox = engine().system<rb::ReportOutbox>();
    return outbox ? rbdata::pendingWins(outbox->waitingUrls()) : std::vector<rbdata::PendingWin>{};
}

void LiveStandingsScript::followOutbox() {
    const rb::ReportOutbox* outbox = engine().system<rb::ReportOutbox>();
    if (!outbox) return;
    const std::vector<std::string> waiting = outbox->waitingUrls();
    // A report that was on its way last frame and no longer waits counts as delivered. This must
    // run before sending_ is rebuilt below, which drops such entries.
    for (const Sending& s : sending_)
        if (std::find(waiting.begin(), waiting.end(), s.url) == waiting.end()) settleDelivered(s, waiting);
    std::vector<Sending> now;
    for (const std::string& url : outbox->urlsOnTheirWay()) {
        // A known report is carried over whole, because a fresh entry would lose its lineCame
        // mark.
        const auto known = std::find_if(sending_.begin(), sending_.end(), [&](const Sending& s) { return s.url == url; });
        if (known != sending_.end()) {
            now.push_back(*known);
            continue;
        }
        const std::vector<rbdata::PendingWin> win = rbdata::pendingWins(std::span<const std::string>(&url, 1));
        now.push_back({url, win.empty() ? std::string() : win.front().state, false});
    }
    sending_ = std::move(now);
}

void LiveStandingsScript::settleDelivered(const Sending& report, const std::vector<std::string>& waiting) {
    // The service's line came while the report was on its way: the service may count it already,
    // and from now on only the service does.
    const auto line = serviceLines_.find(report.state);
    if (!report.lineCame || line == serviceLines_.end()) return;
    const std::shared_ptr<State> state = session_.campaign().stateNamed(report.state);
    if (!state) return;
    const rbdata::Leader before = rbdata::leaderOf(*state);
    // The delivered report is no longer in `waiting`, so its win is not added on top of the
    // service's counts: with a line of 5 to 4 and nothing else waiting for the state, the table is
    // set to exactly 5 to 4.
    rbdata::setWithPendingWins(*state, line->second.democratic, line->second.republican, rbdata::pendingWins(waiting));
    if (rbdata::leaderOf(*state) != before) paintChange(*state);
}

void LiveStandingsScript::paintChange(State& state) {
    // The mark of the state being fought for holds the colours it took; it takes the new ones.
    if (highlight && highlight->marked() == &state) highlight->unmark();
    if (map) map->repaintState(state);
}

void LiveStandingsScript::applyEvent(std::string_view lines) {
    const rbdata::LiveUpdate update = rbdata::applyLiveStandings(lines, session_.campaign().states, waitingWins());
    // An incomplete event is logged and does not count as an arrival for the age line, but the
    // lines and changes it did yield are still handled below.
    if (!update.outcome.complete) rb::log(update.outcome.error);
    else if (age) age->standingsArrived();
    for (const rbdata::ServiceLine& line : update.service) {
        serviceLines_[line.state] = line;
        for (Sending& s : sending_)
            if (s.state == line.state) s.lineCame = true;
    }
    for (const rbdata::LeaderChange& change : update.changes) {
        paintChange(*change.state);
        pulse(*change.state);
        ticker_.add(change.state->name, rbdata::newsLine(*change.state, change.after));
    }
}

void LiveStandingsScript::pulse(const State& state) {
    if (!map) return;
    for (rb::GameObject* object : map->objectsOf(state.name)) {
        // The flash component is reused, so a state that changes often does not collect one per
        // change.
        auto* flash = object->getComponent<rb::MaterialFlash>();
        if (!flash) flash = &object->addComponent<rb::MaterialFlash>();
        flash->start(kPulseColour, kPulseSeconds, kPulseRiseSeconds);
    }
}

void LiveStandingsScript::showNews(float now) {
    if (const auto line = ticker_.next(now)) {
        if (newsText) newsText->text = *line;
        shownAt_ = now;
        showing_ = true;
    }
    if (!showing_) return;
    // The line holds full strength until half a second is left: 3.75 seconds after it appeared,
    // 0.25 / 0.5 gives alpha 0.5. At 4 seconds the alpha reaches 0, which also deactivates the
    // plate, and only then is showing_ cleared.
    const float left = kNewsSeconds - (now - shownAt_);
    setNewsAlpha(std::clamp(left / kNewsFadeSeconds, 0.0f, 1.0f));
    if (left <= 0) showing_ = false;
}

void LiveStandingsScript::setNewsAlpha(float alpha) {
    if (newsText) newsText->color.a = alpha;
    if (newsPlate) {
        newsPlate->color.a = alpha * plateAlpha_;
        newsPlate->gameObject().setActive(alpha > 0);
    }
}
