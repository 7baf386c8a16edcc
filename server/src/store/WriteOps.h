#pragma once
// The writes the game's reports and uploads turn into, validated and ready for a store.
#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "data/StateNames.h"

namespace rbserver {

enum class Party : std::uint8_t { democratic = 0, republican = 1 };

struct PlayerInfo {  // saveuserinfo.php
    std::string playerId;
    std::string pushToken;
    std::string deviceModel;
    std::string deviceName;
};

struct PushTokenUpdate {  // updatepushtoken.php
    std::string playerId;
    std::string pushToken;
};

struct AppStart {  // reportappstarted.php
    std::string playerId;
};

struct WinRecord {  // savewin.php
    int stateIndex = 0;
    Party party = Party::democratic;
    double fightTimeS = 0.0;
    std::string playerId;  // the identifier after "DEVICEID:"
    // 32 hexadecimal digits in lower case, or empty: a report sent again with the same id is
    // answered as the first was and stored once.
    std::string reportId;
};

struct Ping {};  // /healthz: rewrites the probe row, proving the database takes writes

struct ReplayUpload {  // POST replays: a replay file, checked, under a fresh random id
    std::string id;
    std::string file;  // the bytes as uploaded, at most kMaxUploadBytes
};

using WriteOp = std::variant<PlayerInfo, PushTokenUpdate, AppStart, WinRecord, Ping, ReplayUpload>;

struct StateCounts {
    std::int64_t democratic = 0;
    std::int64_t republican = 0;
};

// Counters of every state in table order.
using StandingsCounts = std::array<StateCounts, rbdata::kStateCount>;

}  // namespace rbserver
