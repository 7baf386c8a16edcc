#include "fight/FightServices.h"

#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"

namespace {

class FailedReply : public FightHttpReply {
public:
    // Done from the start, so a task waiting on the reply goes on at once and finds failed() true.
    bool isDone() const override { return true; }
    bool failed() const override { return true; }
    std::string error() const override { return "no HTTP client in this build"; }
    std::string body() const override { return {}; }
};

}  // namespace

void NullFightServices::startShare(const ShareIntent& intent) {
    rb::log("No share sheet on this platform: " + intent.subject);
}

std::unique_ptr<FightHttpReply> NullFightServices::sendReport(const std::string&) {
    return std::make_unique<FailedReply>();
}

void NullFightServices::notify(const std::string& text) { rb::log("Notice: " + text); }

std::string NullFightServices::webServiceBaseUrl() const { return rb::settings::kWebServiceBaseUrl; }
