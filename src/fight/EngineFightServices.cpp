/*
 * Carries out the fight's outside requests by passing each to the engine system, the global
 * service or the session's ad slot that handles it. Most of these may be absent, and the call then
 * does nothing or gives an empty result, so the fight runs without them. Reports come back as a
 * reply object to poll, whereas a replay upload answers through a callback.
 */
#include "fight/EngineFightServices.h"

#include "data/GameSession.h"
#include "data/WebServiceProtocol.h"
#include "platform/app/BoutReplays.h"
#include "platform/core/Engine.h"
#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/BannerView.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/HttpClient.h"
#include "platform/services/InterstitialAd.h"
#include "platform/services/JavaBridge.h"
#include "platform/services/ReportOutbox.h"

namespace {

// Presents an HTTP request as the reply the fight polls. Sharing ownership keeps the request
// readable for as long as the reply is held, whether it came from the outbox or the plain client.
class EngineReply : public FightHttpReply {
public:
    explicit EngineReply(std::shared_ptr<const rb::HttpRequest> r) : request_(std::move(r)) {}
    bool isDone() const override { return request_->isDone(); }
    bool failed() const override { return request_->failed(); }
    std::string error() const override { return request_->error(); }
    std::string body() const override { return request_->body(); }

private:
    std::shared_ptr<const rb::HttpRequest> request_;
};

}  // namespace

void EngineFightServices::requestInterstitial(const std::string& adUnit) {
    // The new ad takes over the session's single slot, and the slot's hold on any earlier one is
    // dropped.
    session_.ads().interstitial = std::make_shared<rb::InterstitialAd>(adUnit);
    session_.ads().interstitial->loadAd(rb::AdRequest{});
}

void EngineFightServices::showInterstitialIfLoaded() {
    // Does not wait: an ad that has not finished loading is skipped, so it has to be requested
    // well ahead.
    if (session_.ads().interstitial && session_.ads().interstitial->isLoaded()) session_.ads().interstitial->show();
}

void EngineFightServices::hideBanner() {
    if (!session_.ads().bannerView) return;
    session_.ads().bannerView->hide();
    session_.ads().bannerView->destroy();
}

void EngineFightServices::setCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    if (rb::Analytics* a = engine_.system<rb::Analytics>()) a->setCurrentScreen(screenName, screenClass);
}

void EngineFightServices::startShare(const ShareIntent& intent) {
    const rb::JavaClass intentClass("android.content.Intent");
    auto sendIntent = rb::JavaObject::create("android.content.Intent");
    sendIntent->callObject("setAction", {intentClass.getStaticString("ACTION_SEND")});
    sendIntent->callObject("setType", {intent.type});
    sendIntent->callObject("putExtra", {intentClass.getStaticString("EXTRA_SUBJECT"), intent.subject});
    sendIntent->callObject("putExtra", {intentClass.getStaticString("EXTRA_TEXT"), intent.text});
    // The intent is launched from the player's current activity; without one, the intent just
    // built is dropped and nothing is shown.
    if (auto activity = rb::JavaClass(std::string(rb::kJavaPlayerClass)).getStaticObject("currentActivity"))
        activity->call("startActivity", {sendIntent});
}

std::unique_ptr<FightHttpReply> EngineFightServices::sendReport(const std::string& url) {
    // The outbox is preferred; the direct request is the fallback when there is none. The caller
    // gets the same kind of reply either way.
    if (rb::ReportOutbox* outbox = rb::reportOutbox()) return std::make_unique<EngineReply>(outbox->send(url));
    return std::make_unique<EngineReply>(rb::HttpRequest::get(url));
}

std::optional<std::string> EngineFightServices::finishedReplay() const {
    // No replay system gives nullopt, so the caller needs no separate check for it.
    const rb::BoutReplays* replays = engine_.system<rb::BoutReplays>();
    return replays ? replays->finishedFile() : std::nullopt;
}

void EngineFightServices::sendReplay(const std::string& url, std::string file, ReplayAnswered answered) {
    // Reduces the engine's request to a status and a body, so the callback needs no engine type.
    // It owns `answered`, since the answer may come long after this call has returned. Without an
    // outbox the callback is not called at all, so a caller must not wait on it.
    const auto tell = [answered = std::move(answered)](const rb::HttpRequest& answer) {
        answered(answer.status(), answer.body());
    };
    // An upload is kept until the service has it: without the outbox there is none.
    if (rb::ReportOutbox* outbox = rb::reportOutbox())
        outbox->send({url, true, std::move(file), std::string(rbdata::kReplayType), tell});
}

void EngineFightServices::notify(const std::string& text) {
    if (rb::JavaBridge* bridge = rb::javaBridge()) bridge->notify(text);
}

std::string EngineFightServices::webServiceBaseUrl() const { return rb::webServiceBaseUrl(); }

std::string EngineFightServices::deviceUniqueIdentifier() const {
    // An empty string means that no device information is available.
    const rb::DeviceInfo* d = rb::device();
    return d ? d->uniqueIdentifier() : std::string();
}
