#pragma once
// The web-service requests as deferred-task bodies. Each one sends its request within the call
// that starts it, waits for the reply on later frames and writes its finishing line; it ends
// silently with the component that owns it. The fight director's win report is kept until it
// arrives (rb::ReportOutbox) and carries an id of its own (newReportId).
#include <optional>
#include <string>

#include "data/WebServiceProtocol.h"
#include "platform/core/Task.h"

class GameSession;
namespace rb {
class PrefStore;
}

namespace rbdata {

// The device's values as the platform gives them (empty strings without device information).
DeviceValues deviceValues();

// Logs "** Calling " + url, sends it, waits, and logs the finishing line.
rb::Task reportingRequest(std::string url);
// The standings request: fetches, applies the reply to the session's state table, saves it into
// `store` and logs "<>50"; a transport failure, an empty body or a malformed line leaves it
// unsaved. The session and the store outlive the task (they live as long as the engine).
rb::Task standingsRequest(GameSession& session, rb::PrefStore* store);

// URLs with the values read now: base address of this run, the device, the push token.
std::string registrationUrlNow();
std::string pushTokenUrlNow(const GameSession& session);
std::string startReportUrlNow();
std::string standingsUrlNow();
// A win report's id: 32 lower-case hexadecimal digits, 128 bits from the system's entropy source,
// never from the engine's generator (a bout stays repeatable for its seed).
std::string newReportId();

}  // namespace rbdata
