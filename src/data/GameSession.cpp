/*
 * Builds, saves and loads the campaign's data and connects the session to its engine. A state's
 * index in the table ties together its name and its two stored counters, so all the loops here
 * rely on the same fixed order. attach() makes the engine-backed menu services, which
 * menuServices() falls back on when none are installed. The trace and replay calls go straight to
 * FightTrace.
 */
#include "data/GameSession.h"

#include <cstdio>
#include <cstdlib>

#include "data/EngineMenuServices.h"
#include "data/StateTable.h"
#include "fight/FightTrace.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "platform/services/PrefStore.h"

namespace {
const char* const kPlayedLastTimeKey = "PlayedLastTime";
const char* const kPlayedLastTimeValue = "Yes we did";

// The index is written from 0 without padding: the first state's keys are "state0tscore" and
// "state0hscore".
std::string tscoreKey(std::size_t i) { return "state" + std::to_string(i) + "tscore"; }
std::string hscoreKey(std::size_t i) { return "state" + std::to_string(i) + "hscore"; }

[[noreturn]] void noSession(const char* what) {
    std::fprintf(stderr, "rallybrawl: %s\n", what);
    std::abort();
}
}  // namespace

void GameSession::Campaign::setupStates() {
    for (auto& entry : states) entry = std::make_shared<State>();
    for (std::size_t i = 0; i < states.size(); ++i) states[i]->name = std::string(rbdata::kStateNames[i]);
    for (auto& entry : states) entry->republicanCount = 0;
    for (auto& entry : states) entry->democraticCount = 0;
}

void GameSession::Campaign::ensureStates() {
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Existing records keep their counters, unlike in setupStates(), which replaces the whole
        // table.
        if (states[i]) continue;
        states[i] = std::make_shared<State>();
        states[i]->name = std::string(rbdata::kStateNames[i]);
    }
}

void GameSession::Campaign::buildRoster() {
    // Each candidate's id equals its index here, and character() looks up by index, so the two
    // have to stay in step.
    availableCharacters = std::vector<std::shared_ptr<Character>>(4);
    availableCharacters[0] = std::make_shared<Character>(0, "Emmerich Vorhaus", "Republican", "Emmerich", false);
    availableCharacters[1] = std::make_shared<Character>(1, "Marisol Pemberly", "Democratic", "Marisol", true);
    availableCharacters[2] = std::make_shared<Character>(2, "Osgood Quillfeather", "Democratic", "Osgood", false);
    availableCharacters[3] = std::make_shared<Character>(3, "Lyle Dunmere", "Democratic", "Dunmere", false);
}

void GameSession::Campaign::saveStuff(rb::PrefStore* store) const {
    if (!store) return;
    // This key is what playedBefore() looks for, so a single save is enough to mark the player as
    // known.
    store->setString(kPlayedLastTimeKey, kPlayedLastTimeValue);
    for (std::size_t i = 0; i < states.size(); ++i) {
        // The "tscore" keys hold the Republican counter and the "hscore" keys the Democratic one;
        // loadStuff() has to keep the same pairing or the parties would swap. An empty entry is
        // stored as 0.
        store->setInt(tscoreKey(i), states[i] ? states[i]->republicanCount : 0);
        store->setInt(hscoreKey(i), states[i] ? states[i]->democraticCount : 0);
    }
    store->setString("pushtoken", pushtoken.value_or(""));
}

void GameSession::Campaign::loadStuff(const rb::PrefStore* store) {
    if (!store) return;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (!states[i]) continue;
        // A counter without a stored key keeps its present value. The push token is saved but not
        // read back here.
        if (store->hasKey(tscoreKey(i))) states[i]->republicanCount = store->getInt(tscoreKey(i));
        if (store->hasKey(hscoreKey(i))) states[i]->democraticCount = store->getInt(hscoreKey(i));
    }
}

bool GameSession::playedBefore(const rb::PrefStore* store) { return store && store->hasKey(kPlayedLastTimeKey); }

std::shared_ptr<State> GameSession::Campaign::stateNamed(std::string_view name) const {
    return rbdata::findState(states, name);
}

std::shared_ptr<State> GameSession::Campaign::randomState() const {
    // Empty entries are left out before the draw, so they can neither be returned nor skew the
    // odds: with 3 records among 50 entries, each has one chance in three.
    std::vector<std::shared_ptr<State>> records;
    for (const auto& s : states)
        if (s) records.push_back(s);
    if (records.empty()) return nullptr;
    return records[static_cast<std::size_t>(rb::Random::range(0, static_cast<int>(records.size())))];
}

std::shared_ptr<Character> GameSession::Campaign::character(std::size_t index) const {
    return index < availableCharacters.size() ? availableCharacters[index] : nullptr;
}

// Constructor and destructor are defined here because the header only forward-declares
// MenuServices, and the unique_ptr member needs the complete type to delete it.
GameSession::GameSession() = default;
GameSession::~GameSession() = default;

MenuServices& GameSession::menuServices() const {
    if (menuServices_) return *menuServices_;
    if (!engineMenuServices_) noSession("the game session has no menu services: it was never handed to an engine");
    return *engineMenuServices_;
}

void GameSession::attach(rb::Engine& engine) { engineMenuServices_ = std::make_unique<EngineMenuServices>(engine, *this); }

GameSession& GameSession::of(rb::Session* session) {
    // The cast gives null both for a null pointer and for a session of another type, so both end
    // in noSession().
    auto* game = dynamic_cast<GameSession*>(session);
    if (!game) noSession("the engine runs the game's scenes without a game session");
    return *game;
}

GameSession& GameSession::of(rb::Engine& engine) { return of(&engine.session()); }

void GameSession::addToStateHash(rb::StateHash& hash, rb::Scene& scene) const { FightTrace::addFighters(hash, scene); }

std::optional<rb::Session::Bout> GameSession::boutIn(rb::Scene& scene) const { return FightTrace::boutIn(scene, *this); }

std::string GameSession::watch(const Bout& bout) { return FightTrace::watch(*this, bout); }
