#pragma once
// The map, live. While the scene "map" is shown this holds the web service's standings stream
// open and applies each of its events to the state table the map paints from, as a standings
// reply is applied, so the party totals and everything else that reads the table follow. A state
// whose colour changes is painted anew and pulses once, and the line at the bottom of the map
// tells what happened, at most one line a second (LiveNewsTicker). Without a stream (an older
// service, no network) the map stays as it was painted and the stream tries again quietly.
// Leaving the map closes the stream.
//
// The player's own wins still in the outbox are added to every line the service sends, so a win
// fought while the service was away stays painted. When the stream connects (or connects again)
// the outbox sends at once. A report delivered while the service's line for its state came in (so
// that line may hold it already) sets that state to the service's counts with the wins that still
// wait; otherwise the map keeps what it shows until the service's next line for the state.
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "data/LiveStandings.h"
#include "data/State.h"
#include "screens/map/LiveNewsTicker.h"
#include "platform/core/Component.h"
#include "platform/services/EventStream.h"
#include "platform/ui/Widgets.h"

class GameSession;

class MapScript;
class StandingsAgeScript;
class StateHighlightScript;
namespace rb {
class GameObject;
}

class LiveStandingsScript : public rb::Component {
public:
    explicit LiveStandingsScript(GameSession& session) : session_(session) {}

    // The pulse of a state's fill towards white, in seconds of game time.
    static constexpr float kPulseSeconds = 0.9f;
    static constexpr float kPulseRiseSeconds = 0.2f;
    static constexpr float kPulseStrength = 0.65f;  // how far towards white at its height
    // A line stays this long, fading out over its last moments.
    static constexpr float kNewsSeconds = 4.0f;
    static constexpr float kNewsFadeSeconds = 0.5f;

    MapScript* map = nullptr;                   // scene data
    StateHighlightScript* highlight = nullptr;  // scene data; may be null
    StandingsAgeScript* age = nullptr;          // scene data; may be null: told when events come
    rb::Text* newsText = nullptr;               // scene data: the line
    rb::Image* newsPlate = nullptr;             // scene data: the line's parent, shown with it
    // Scene data, may be null: another line at the bottom of the map; while it shows, the plate
    // stands above it.
    rb::GameObject* keepAbove = nullptr;
    static constexpr float kAboveGap = 6;  // reference pixels between the two

    void start() override;
    void update() override;
    void onDestroy() override;

    // Applies one event's lines to the state table and shows what changed.
    void applyEvent(std::string_view lines);
    const rb::EventStream* stream() const { return stream_.get(); }

private:
    // A report on its way, and whether the service's line for its state came in meanwhile.
    struct Sending {
        std::string url;
        std::string state;
        bool lineCame = false;
    };
    void followOutbox();
    void settleDelivered(const Sending& report, const std::vector<std::string>& waiting);
    std::vector<rbdata::PendingWin> waitingWins() const;
    void paintChange(State& state);
    void pulse(const State& state);
    void showNews(float now);
    void setNewsAlpha(float alpha);
    void placeNews();

    std::unique_ptr<rb::EventStream> stream_;
    bool streamWasOpen_ = false;
    std::vector<Sending> sending_;
    std::map<std::string, rbdata::ServiceLine> serviceLines_;  // the service's last counts, by state
    LiveNewsTicker ticker_;
    float shownAt_ = 0;
    bool showing_ = false;
    float plateAlpha_ = 1;  // the plate's own, at full strength
    float plateY_ = 0;      // where the scene placed it (reference pixels)
    GameSession& session_;  // outlives the scene
};
