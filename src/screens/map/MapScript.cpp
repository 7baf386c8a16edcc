/*
 * Keeps the campaign map's colours, leader totals and texts in step with the campaign's state
 * table. start() depends on its order: the table must exist before the leaders are counted, and
 * the base colours must be set before the states are painted. After that, update() turns the title
 * text into the current state, which decides between one state's wins and the map's totals.
 * repaintState() lets another component refresh a state after its counters change.
 */
#include "screens/map/MapScript.h"

#include "data/GameSession.h"
#include "data/LiveStandings.h"
#include "data/MenuServices.h"
#include "data/StateNames.h"
#include "screens/shared/MenuSounds.h"
#include "data/StateTable.h"
#include "screens/map/TouchHandlerStateSelect.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Mesh.h"
#include "platform/services/ReportOutbox.h"

namespace {

constexpr float kChannel = 1.0f / 255.0f;
constexpr rb::Color kTied{1, 1, 0, 1};
constexpr rb::Color kRepublican{196 * kChannel, 58 * kChannel, 52 * kChannel, 1};
constexpr rb::Color kDemocratic{65 * kChannel, 30 * kChannel, 220 * kChannel, 1};
constexpr rb::Color kFirstGrey{0.7f, 0.7f, 0.7f, 1};
// A leader's strongest channel is drawn from this range for every state object.
constexpr float kShadeMin = 0.8f;
constexpr float kShadeMax = 1.0f;
// The greys of later unplayed states.
constexpr float kGreyMin = 0.3f;
constexpr float kGreyMax = 0.7f;

const char* const kLeadingText = "Leading in states: ";
const char* const kWinsText = " wins: ";

void paint(rb::GameObject& object, const rb::Color& c) {
    if (auto* r = object.getComponent<rb::MeshRenderer>()) r->setMaterialColor("_Color", c);
}

void setText(rb::Text* t, std::string s) {
    if (t) t->text = std::move(s);
}

}  // namespace

void MapScript::start() {
    GameSession& session = session_;
    session.campaign().currentState = nullptr;
    session_.menuServices().setCurrentScreen("Map Screen", "MapScreen");
    sounds = menus::collectSounds(soundObject);
    if (rb::AudioSource* music = menus::soundAt(sounds, 0)) {
        music->setTime(session.campaign().lastMenuMusicTime);
        music->play();
    }
    touchHandler = gameObject().scene().find("3DTouchHandler");
    session.campaign().ensureStates();
    countLeaders();
    setBaseColours();
    paintStates();
}

// Ties, 0:0 included, count for neither party, so the two totals can add up to less than the
// number of states. Both restart from zero, so the count can be run again after a repaint.
void MapScript::countLeaders() {
    democraticWinCount = 0;
    republicanWinCount = 0;
    for (const auto& s : session_.campaign().states) {
        if (!s) continue;
        if (s->democraticCount > s->republicanCount)
            ++democraticWinCount;
        else if (s->republicanCount > s->democraticCount)
            ++republicanWinCount;
    }
}

void MapScript::setBaseColours() {
    red = kRepublican;
    blue = kDemocratic;
    grey = kFirstGrey;
    yello = kTied;
}

// Counts of 3:1 give the leader's base colour with its strongest channel redrawn, 2:2 gives yellow
// and 0:0 a grey; a null state counts as 0:0. Shades are drawn at random, so two calls for the
// same leader can differ.
rb::Color MapScript::colourFor(const State* state) {
    const int r = state ? state->republicanCount : 0;
    const int d = state ? state->democraticCount : 0;
    if (d > r) {
        rb::Color c = blue;
        c.b = rb::Random::range(kShadeMin, kShadeMax);
        return c;
    }
    if (r > d) {
        rb::Color c = red;
        c.r = rb::Random::range(kShadeMin, kShadeMax);
        return c;
    }
    // Neither side leads here, so d equals r and testing one of them is enough to tell a tie from
    // an unplayed state.
    if (d >= 1) return yello;
    // The stored grey is returned and its successor drawn for the next caller: the first unplayed
    // state gets 0.7, later ones a value from the range.
    const rb::Color c = grey;
    const float v = rb::Random::range(kGreyMin, kGreyMax);
    grey = rb::Color{v, v, v, 1};
    return c;
}

void MapScript::paintStates() {
    const auto& pieces = gameObject().children();
    children.assign(pieces.size(), nullptr);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        rb::GameObject* child = pieces[i];
        children[i] = child;
        const std::shared_ptr<State> state = getState(alphaOnly(child->name()));
        // The sea and anything else that names no state keeps its own colour.
        if (state) paintObject(*child, colourFor(state.get()));
    }
}

// Takes a finished colour rather than the state: colourFor() draws at random, and calling it per
// piece would give one object several shades.
void MapScript::paintObject(rb::GameObject& child, const rb::Color& c) {
    paint(child, c);
    for (rb::GameObject* piece : child.children()) paint(*piece, c);
}

void MapScript::repaintState(const State& state) {
    for (rb::GameObject* child : objectsOf(state.name)) paintObject(*child, colourFor(&state));
    countLeaders();
}

std::vector<rb::GameObject*> MapScript::objectsOf(std::string_view name) const {
    std::vector<rb::GameObject*> out;
    for (rb::GameObject* child : children)
        if (child && alphaOnly(child->name()) == name) out.push_back(child);
    return out;
}

// The title is followed first so that the party texts written later in the same frame already use
// the newly picked state.
void MapScript::update() {
    followStateTitle();
    showTitle();
    showPartyTexts();
    showWaitingResults();
}

void MapScript::showTitle() {
    if (shownTitle && txtstate) shownTitle->text = std::string(rbdata::properStateName(txtstate->text));
}

void MapScript::followStateTitle() {
    if (!txtstate) return;
    const std::string& title = txtstate->text;
    // The prompt is passed over without clearing the current state, and an unchanged title costs
    // no lookup. An unknown title does set the current state to null, and is remembered too, so it
    // isn't looked up again each frame.
    if (title == kNoStateTitle || title == laststate) return;
    session_.campaign().currentState = getState(title);
    laststate = title;
}

void MapScript::showPartyTexts() {
    const std::shared_ptr<State>& s = session_.campaign().currentState;
    // Zoomed in on the sea no state is current yet: the totals stay up.
    if (zoomedIn() && s) {
        const std::string name(rbdata::properStateName(s->name));  // the table's key stays for lookups
        setText(sct, name + kWinsText + std::to_string(s->republicanCount));
        setText(sch, name + kWinsText + std::to_string(s->democraticCount));
    } else {
        setText(sct, kLeadingText + std::to_string(republicanWinCount));
        setText(sch, kLeadingText + std::to_string(democraticWinCount));
    }
}

void MapScript::showWaitingResults() {
    // Results are the win reports among what waits (a bout's replay is no result).
    const rb::ReportOutbox* outbox = engine().system<rb::ReportOutbox>();
    const std::size_t waiting = outbox ? rbdata::pendingWins(outbox->waitingUrls()).size() : 0;
    if (waitingPanel) waitingPanel->setActive(waiting > 0);
    setText(waitingText, waitingLine(waiting));
}

std::string MapScript::waitingLine(std::size_t results) {
    if (results == 0) return {};
    return std::to_string(results) + (results == 1 ? " result" : " results") + " waiting to be sent";
}

// Reads as zoomed out when the handler object or its picker component can't be found, so the
// totals show.
bool MapScript::zoomedIn() const {
    const auto* picker = touchHandler ? touchHandler->getComponent<TouchHandlerStateSelect>() : nullptr;
    return picker && picker->zoomedIn;
}

std::string MapScript::alphaOnly(std::string_view input) { return rbdata::alphaOnly(input); }

std::shared_ptr<State> MapScript::getState(std::string_view name) const {
    return session_.campaign().stateNamed(name);
}

std::int32_t MapScript::getStateIndex(std::string_view name) const {
    const auto& table = session_.campaign().states;
    rb::log("Total states = " + std::to_string(table.size()));
    for (std::size_t i = 0; i < table.size(); ++i) {
        rb::log("yo");
        if (table[i] && table[i]->name == name) return static_cast<std::int32_t>(i);
    }
    return -1;
}
