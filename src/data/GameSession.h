#pragma once
// The game-wide state of one run, which outlives every scene: the roster, the state table, the
// match context the menus fill and the arena reads, the menu music position, the push token, the
// ad settings and slots, and what the command line asked for (a direct start, attract mode). The
// runner makes one and hands it to its engine; components reach it with GameSession::of(*this).
// Nothing here is class-level, so several runs can go side by side (the tournament's threads,
// tests in one process), each with a session of its own.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Character.h"
#include "data/State.h"
#include "data/StateNames.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Session.h"

namespace rb {
class BannerView;
class Component;
class Engine;
class InterstitialAd;
class PrefStore;
}  // namespace rb
class ConstantsScript;
class FightServices;

class GameSession : public rb::Session {
public:
    // Game data.
    std::vector<std::shared_ptr<Character>> availableCharacters;
    std::array<std::shared_ptr<State>, rbdata::kStateCount> states;
    std::optional<std::string> pushtoken;
    std::string adsAndroidAppId = rb::settings::kAdsAndroidAppId;
    std::string adsIosAppId = rb::settings::kAdsIosAppId;
    std::string adsAndroidBannerId = rb::settings::kAdsAndroidBannerId;
    std::string adsAndroidInterstitialId;
    std::string adsIosBannerId = rb::settings::kAdsIosBannerId;
    std::string adsIosInterstitialId;
    std::shared_ptr<rb::BannerView> bannerView;
    std::shared_ptr<rb::InterstitialAd> interstitial;
    ConstantsScript* me = nullptr;  // the data holder created last, while its scene lives

    // The match context and the menu music position.
    std::shared_ptr<Character> selectedPlayer1;
    std::shared_ptr<Character> selectedPlayer2;
    std::shared_ptr<State> currentState;
    float lastMenuMusicTime = 3.0f;  // seconds

    // The map's standings stream has written to the log that it is unavailable: once a run.
    bool standingsStreamToldUnavailable = false;
    // Attract mode: the computer's decisions drive fighter 1 as well.
    bool autoplay = false;
    // Outside bots that play fighter 1 and fighter 2 (commands for /bin/sh -c); empty: none.
    std::string bot1, bot2;
    // A start straight into the arena, waiting for the fight director's set-up (DirectStart).
    struct DirectStartRequest {
        std::string p1, p2, state;
    };
    std::optional<DirectStartRequest> pendingDirectStart;
    // The fight director's outside services when others than the engine's are installed (not
    // owned; tests and the tournament); null for the engine's own.
    FightServices* fightServices = nullptr;

    // A fresh state table: the 50 states in their fixed order, both counters 0.
    void setupStates();
    // A new roster of the four candidates.
    void buildRoster();
    // The progress in the preference store (nothing without one).
    void saveStuff(rb::PrefStore* store) const;
    void loadStuff(const rb::PrefStore* store);
    // The store holds progress saved by an earlier start-up.
    static bool playedBefore(const rb::PrefStore* store);
    // Entry of the state table named exactly `name`, or null.
    std::shared_ptr<State> stateNamed(const std::string& name) const;

    // The session of an engine, made on first use when the runner handed none over (tests).
    static GameSession& of(rb::Engine& engine);
    // The session of the engine running this component's scene.
    static GameSession& of(const rb::Component& component);
};
