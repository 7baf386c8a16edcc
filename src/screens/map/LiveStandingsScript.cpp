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

namespace {

constexpr rb::Color kPulseColour{1, 1, 1, LiveStandingsScript::kPulseStrength};

}  // namespace

void LiveStandingsScript::start() {
    if (newsPlate) plateAlpha_ = newsPlate->color.a;
    if (const auto* rect = newsPlate ? newsPlate->gameObject().getComponent<rb::RectTransform>() : nullptr)
        plateY_ = rect->anchoredPosition.y;
    setNewsAlpha(0);
    rb::EventStream::Options options;
    options.name = "Standings stream";
    options.quiet = GameSession::of(*this).standingsStreamToldUnavailable;
    stream_ = rb::EventStream::open(rbdata::standingsEventsUrl(rb::webServiceBaseUrl()), options);
}

void LiveStandingsScript::onDestroy() { stream_.reset(); }

void LiveStandingsScript::update() {
    if (stream_) {
        for (const std::string& lines : stream_->takeEvents()) applyEvent(lines);
        if (stream_->toldUnavailable()) GameSession::of(*this).standingsStreamToldUnavailable = true;
    }
    showNews(engine().time().levelTime);
    placeNews();
}

void LiveStandingsScript::placeNews() {
    auto* rect = newsPlate ? newsPlate->gameObject().getComponent<rb::RectTransform>() : nullptr;
    if (!rect) return;
    const auto* below = keepAbove && keepAbove->activeInHierarchy() ? keepAbove->getComponent<rb::RectTransform>() : nullptr;
    float y = plateY_;
    // Both hang from the bottom edge: the plate's lower edge goes over the other's upper one.
    if (below) y = std::max(y, below->anchoredPosition.y + (below->sizeDelta.y + rect->sizeDelta.y) * 0.5f + kAboveGap);
    rect->anchoredPosition.y = y;
}

void LiveStandingsScript::applyEvent(std::string_view lines) {
    GameSession& session = GameSession::of(*this);
    const rbdata::LiveUpdate update = rbdata::applyLiveStandings(lines, session.states);
    if (!update.outcome.complete) rb::log(update.outcome.error);
    else if (age) age->standingsArrived();
    for (const rbdata::LeaderChange& change : update.changes) {
        // The mark of the state being fought for holds the colours it took; it takes the new ones.
        if (highlight && highlight->marked() == change.state.get()) highlight->unmark();
        if (map) map->repaintState(*change.state);
        pulse(*change.state);
        ticker_.add(change.state->name, rbdata::newsLine(*change.state, change.after));
    }
}

void LiveStandingsScript::pulse(const State& state) {
    if (!map) return;
    for (rb::GameObject* object : map->objectsOf(state.name)) {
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
