#pragma once
// The map says how old its standings are while the web service cannot be reached: when the map
// opens it asks for the standings (quietly, with a time limit); while no answer comes (no network,
// the service down) a small line over the bottom of the map says since when the standings are
// ("Standings from 12:04; the campaign service can't be reached") and the map asks again after 2 s,
// doubling to a minute. The first answer refreshes the map (the states whose counters changed are
// painted anew), is kept with the progress, and the line goes; so does a live event. One log line
// says that the service cannot be reached, one that it answers again.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Task.h"
#include "platform/ui/Widgets.h"

class GameSession;
class MapScript;

class StandingsAgeScript : public rb::Component {
public:
    explicit StandingsAgeScript(GameSession& session) : session_(session) {}

    static constexpr double kRequestSeconds = 10;  // an answer that has not come by then is none
    static constexpr float kFirstRetrySeconds = 2;
    static constexpr float kLongestRetrySeconds = 60;
    static constexpr float kAboveGap = 6;  // reference pixels over the line of waiting results

    MapScript* map = nullptr;               // scene data
    rb::GameObject* plate = nullptr;        // scene data: the line's pill, shown while unreachable
    rb::Text* line = nullptr;               // scene data
    rb::GameObject* keepAbove = nullptr;    // scene data, may be null: stand over it while it shows

    void start() override;
    void update() override;

    // Standings came from the service another way (a live event): they are fresh.
    void standingsArrived();
    bool showing() const;

private:
    rb::Task ask();
    // Applies a standings reply; true when it was whole.
    bool refresh(const std::string& body);
    void show(bool unreachable);
    void place();

    GameSession& session_;  // outlives the scene
    float plateY_ = 0;      // where the scene placed the pill (reference pixels)
    bool told_ = false;
};
