#pragma once
// The campaign map (scene "map"), on the map's root object. When the scene starts it paints every
// state object in the colour of the party leading that state, counts the states each party leads
// and resumes the menu music; every frame it turns the state title into the match context's
// current state and keeps the two party texts up to date, and the quiet line that says how many
// results still wait to be sent to the web service. The standings are only read here; when live
// standings change a state's leader while the map is shown (LiveStandingsScript), the map paints
// that state anew and counts the leaders again. The title the player reads names the state as
// people write it ("New Hampshire"), while the title text the picker writes and the map reads
// keeps the state table's key.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/State.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

class GameSession;

class MapScript : public rb::Component {
public:
    explicit MapScript(GameSession& session) : session_(session) {}

    // The title text while no state has been picked.
    static constexpr std::string_view kNoStateTitle = "Select a state!";

    std::vector<rb::GameObject*> children;  // the map root's direct children, in child order
    rb::GameObject* soundObject = nullptr;  // scene data
    std::vector<rb::AudioSource*> sounds;   // index 0 is the menu music
    std::int32_t democraticWinCount = 0;
    std::int32_t republicanWinCount = 0;
    rb::Text* sct = nullptr;       // scene data: the Republican text
    rb::Text* sch = nullptr;       // scene data: the Democratic text
    rb::Text* txtstate = nullptr;  // scene data: the text of "StateTitle", which holds the state's key
    rb::Text* shownTitle = nullptr;  // scene data: the title the player reads, the state's proper name
    std::string laststate;
    rb::Color yello;
    rb::Color red;
    rb::Color blue;
    rb::Color grey;
    rb::GameObject* touchHandler = nullptr;
    rb::GameObject* waitingPanel = nullptr;  // scene data: shown while results wait to be sent
    rb::Text* waitingText = nullptr;         // scene data: the line on it

    void start() override;
    void update() override;

    static std::string alphaOnly(std::string_view input);
    // "1 result waiting to be sent", "2 results waiting to be sent"; empty for none.
    static std::string waitingLine(std::size_t results);
    // First record of the state table named exactly `name`, or null.
    std::shared_ptr<State> getState(std::string_view name) const;
    // Index of the first entry named exactly `name`, or -1; logs the walk as it goes.
    std::int32_t getStateIndex(std::string_view name) const;

    // The colour of one state object: a leader's shade, yellow for a tie, or the next grey.
    rb::Color colourFor(const State* state);
    // Paints the objects of `state` from its counters now and counts the leaders again.
    void repaintState(const State& state);
    // The map root's direct children that belong to the state named `name`.
    std::vector<rb::GameObject*> objectsOf(std::string_view name) const;

private:
    void countLeaders();
    void setBaseColours();
    void paintStates();
    void paintObject(rb::GameObject& child, const rb::Color& c);
    void followStateTitle();
    void showTitle();
    void showPartyTexts();
    void showWaitingResults();
    bool zoomedIn() const;
    GameSession& session_;  // outlives the scene
};
