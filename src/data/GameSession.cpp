#include "data/GameSession.h"

#include "fight/FightTrace.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "platform/services/PrefStore.h"

namespace {
const char* const kPlayedLastTimeKey = "PlayedLastTime";
const char* const kPlayedLastTimeValue = "Yes we did";

std::string tscoreKey(std::size_t i) { return "state" + std::to_string(i) + "tscore"; }
std::string hscoreKey(std::size_t i) { return "state" + std::to_string(i) + "hscore"; }
}  // namespace

void GameSession::addToStateHash(rb::StateHash& hash, rb::Scene& scene) const { FightTrace::addFighters(hash, scene); }

std::optional<rb::Session::Bout> GameSession::boutIn(rb::Scene& scene) const { return FightTrace::boutIn(scene, *this); }

std::string GameSession::watch(const Bout& bout) { return FightTrace::watch(*this, bout); }

void GameSession::setupStates() {
    for (auto& entry : states) entry = std::make_shared<State>();
    for (std::size_t i = 0; i < states.size(); ++i) states[i]->name = std::string(rbdata::kStateNames[i]);
    for (auto& entry : states) entry->republicanCount = 0;
    for (auto& entry : states) entry->democraticCount = 0;
}

void GameSession::buildRoster() {
    availableCharacters = std::vector<std::shared_ptr<Character>>(4);
    availableCharacters[0] = std::make_shared<Character>(0, "Emmerich Vorhaus", "Republican", "Emmerich", false);
    availableCharacters[1] = std::make_shared<Character>(1, "Marisol Pemberly", "Democratic", "Marisol", true);
    availableCharacters[2] = std::make_shared<Character>(2, "Osgood Quillfeather", "Democratic", "Osgood", false);
    availableCharacters[3] = std::make_shared<Character>(3, "Lyle Dunmere", "Democratic", "Dunmere", false);
}

void GameSession::saveStuff(rb::PrefStore* store) const {
    if (!store) return;
    store->setString(kPlayedLastTimeKey, kPlayedLastTimeValue);
    for (std::size_t i = 0; i < states.size(); ++i) {
        store->setInt(tscoreKey(i), states[i] ? states[i]->republicanCount : 0);
        store->setInt(hscoreKey(i), states[i] ? states[i]->democraticCount : 0);
    }
    store->setString("pushtoken", pushtoken.value_or(""));
}

void GameSession::loadStuff(const rb::PrefStore* store) {
    if (!store) return;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (!states[i]) continue;
        if (store->hasKey(tscoreKey(i))) states[i]->republicanCount = store->getInt(tscoreKey(i));
        if (store->hasKey(hscoreKey(i))) states[i]->democraticCount = store->getInt(hscoreKey(i));
    }
}

bool GameSession::playedBefore(const rb::PrefStore* store) { return store && store->hasKey(kPlayedLastTimeKey); }

std::shared_ptr<State> GameSession::stateNamed(const std::string& name) const {
    for (const auto& s : states)
        if (s && s->name == name) return s;
    return nullptr;
}

GameSession& GameSession::of(rb::Engine& engine) {
    if (!engine.session()) engine.setSession(std::make_unique<GameSession>());
    return dynamic_cast<GameSession&>(*engine.session());
}

GameSession& GameSession::of(const rb::Component& component) { return of(component.engine()); }
