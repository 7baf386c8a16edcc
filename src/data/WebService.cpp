#include "data/WebService.h"

#include <memory>

#include "data/GameSession.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/HttpClient.h"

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
    const std::unique_ptr<rb::HttpRequest> request = rb::HttpRequest::get(url);
    co_await rb::WaitFor{*request};
    logOutcome(*request);
}

rb::Task standingsRequest(GameSession& session, rb::PrefStore* store) {
    const std::unique_ptr<rb::HttpRequest> request = rb::HttpRequest::get(standingsUrlNow());
    co_await rb::WaitFor{*request};
    const std::string data = logOutcome(*request);
    if (data.empty()) co_return;
    const StandingsOutcome outcome = applyStandings(data, session.states);
    if (!outcome.complete) {
        rb::log(outcome.error);
        co_return;
    }
    session.saveStuff(store);
    rb::log("<>" + std::to_string(session.states.size()));
}

std::string registrationUrlNow() { return registrationUrl(rb::webServiceBaseUrl(), deviceValues()); }

std::string pushTokenUrlNow(const GameSession& session) {
    return pushTokenUrl(rb::webServiceBaseUrl(), session.pushtoken, deviceValues().uniqueIdentifier);
}

std::string startReportUrlNow() { return startReportUrl(rb::webServiceBaseUrl(), deviceValues().uniqueIdentifier); }

std::string standingsUrlNow() { return standingsUrl(rb::webServiceBaseUrl()); }

std::string winReportUrlNow(const std::string& statename, const std::string& party, float fightSeconds) {
    // The identifier is escaped like everywhere else: an identifier given by the environment must
    // not be able to change the query.
    return winReportUrl(rb::webServiceBaseUrl(), statename, party, rb::formatFloat(fightSeconds),
                        escapeValue(deviceValues().uniqueIdentifier));
}

}  // namespace rbdata
