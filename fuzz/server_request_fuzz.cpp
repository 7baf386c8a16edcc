// Fuzzes how the web service reads a report: the query's split and decoding (QueryString) and the
// checks of its values (RequestValidator). A refusal is one printable line; a write holds only
// values the rules allow; the game's own escaping decodes back to what it escaped; and a win the
// game would send for any identifier it could hold is taken, the identifier kept as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "data/WebServiceProtocol.h"
#include "service/QueryString.h"
#include "service/RequestValidator.h"

namespace {

using namespace rbserver;

void require(bool holds) {
    if (!holds) std::abort();
}

bool lowerHex(std::string_view text) {
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void checkWrite(const WriteOp& op) {
    if (const auto* win = std::get_if<WinRecord>(&op)) {
        require(win->stateIndex >= 0 && win->stateIndex < static_cast<int>(rbdata::kStateCount));
        require(std::isfinite(win->fightTimeS) && win->fightTimeS >= 0 && win->fightTimeS <= kMaxFightTimeS);
        require(!win->playerId.empty() && win->playerId.size() <= kMaxIdentifierBytes);
        require(isValidUtf8(win->playerId) && win->playerId.find('\0') == std::string::npos);
        require(win->reportId.empty() || (win->reportId.size() == kReportIdDigits && lowerHex(win->reportId)));
    }
}

void checkResult(const ValidationResult& result) {
    if (const auto* refused = std::get_if<Rejection>(&result)) {
        require(!refused->reason.empty());
        for (const char c : refused->reason) require(c >= 0x20 && c < 0x7f);  // one line, nothing of the value's bytes
        return;
    }
    checkWrite(std::get<WriteOp>(result));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto kind = static_cast<ReportKind>(data[0] % 4);
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    // Any query: refused with a reason, or a write within the rules.
    if (const auto params = parseQuery(rest)) checkResult(validateReport(kind, *params));

    // The game's escaping and the server's decoding agree on every byte.
    const auto decoded = decodeQueryComponent(rbdata::escapeValue(rest));
    require(decoded && *decoded == rest);

    // A win as the game sends it, the fuzzed bytes as its identifier (escaped by the game).
    const std::string query = "statename=NEW-YORK&party=republican&fighttime=37.5&playerid=" +
                              rbdata::escapeValue("DEVICEID:" + std::string{rest});
    const auto params = parseQuery(query);
    require(params.has_value());
    const ValidationResult win = validateReport(ReportKind::saveWin, *params);
    checkResult(win);
    const bool acceptable = !rest.empty() && rest.size() <= kMaxIdentifierBytes && isValidUtf8(rest) &&
                            rest.find('\0') == std::string_view::npos;
    require(std::holds_alternative<WriteOp>(win) == acceptable);
    if (acceptable) require(std::get<WinRecord>(std::get<WriteOp>(win)).playerId == rest);
    return 0;
}
