#pragma once
// Turns the decoded query of a report into a write, or a one-line reason why it is refused.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "service/QueryString.h"
#include "store/WriteOps.h"

namespace rbserver {

inline constexpr std::size_t kMaxIdentifierBytes = 256;   // player ids and push tokens
inline constexpr std::size_t kMaxDeviceFieldBytes = 128;  // device model and name
inline constexpr double kMaxFightTimeS = 86'400.0;
inline constexpr std::string_view kPlayerIdPrefix = "DEVICEID:";
inline constexpr std::size_t kReportIdDigits = 32;  // hexadecimal, either case

enum class ReportKind { saveUserInfo, updatePushToken, reportAppStarted, saveWin };

struct Rejection {
    std::string reason;  // one line, never contains the offending value
};

using ValidationResult = std::variant<WriteOp, Rejection>;

ValidationResult validateReport(ReportKind kind, const std::vector<QueryParam>& params);

// A fight time as the game writes it: "37.5", "37,5", "1E-05"; nullopt unless finite, 0..86400.
std::optional<double> parseFightTime(std::string_view text);

bool isValidUtf8(std::string_view text);

}  // namespace rbserver
