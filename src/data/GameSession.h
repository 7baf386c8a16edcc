#pragma once
// The game-wide state of one run, which outlives every scene, in three groups: the campaign (the
// roster, the state table, the push token, and the match context the menus fill and the arena
// reads, with the menu music position), the ad settings and slots, and what the command line asked
// of this run. The runner makes one, hands it to its engine, and every scene's builder hands it on
// to the components that need it, which keep the reference for their life (the session outlives
// every scene of its engine). Nothing here is class-level, so several runs can go side by side
// (the tournament's threads, tests in one process), each with a session of its own.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Character.h"
#include "data/State.h"
#include "data/StateNames.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Session.h"

namespace rb {
class BannerView;
class Scene;
class StateHash;
class Engine;
class InterstitialAd;
class PrefStore;
}  // namespace rb
class ConstantsScript;
class FightServices;
class MenuServices;

class GameSession : public rb::Session {
public:
    // The campaign: game data and the match context.
    struct Campaign {
        std::vector<std::shared_ptr<Character>> availableCharacters;
        std::array<std::shared_ptr<State>, rbdata::kStateCount> states;
        std::optional<std::string> pushtoken;
        std::shared_ptr<Character> selectedPlayer1;
        std::shared_ptr<Character> selectedPlayer2;
        std::shared_ptr<State> currentState;
        float lastMenuMusicTime = 3.0f;  // seconds into the menu music

        // A fresh state table: the 50 states in their fixed order, both counters 0.
        void setupStates();
        // Gives every empty entry of the table a named record with both counters 0, so a menu
        // scene started directly (without the main screen's start-up) still has 50 states.
        void ensureStates();
        // A new roster of the four candidates.
        void buildRoster();
        // The progress in the preference store (nothing without one).
        void saveStuff(rb::PrefStore* store) const;
        void loadStuff(const rb::PrefStore* store);
        // The entry of the state table named exactly `name` (ordinal), or null.
        std::shared_ptr<State> stateNamed(std::string_view name) const;
        // An entry of the state table drawn uniformly, or null while the table holds none.
        std::shared_ptr<State> randomState() const;
        // The roster's entry at `index`, or null.
        std::shared_ptr<Character> character(std::size_t index) const;
    };

    // The advertising settings and the one banner and one interstitial the game keeps.
    struct AdSlots {
        std::string adsAndroidAppId = rb::settings::kAdsAndroidAppId;
        std::string adsIosAppId = rb::settings::kAdsIosAppId;
        std::string adsAndroidBannerId = rb::settings::kAdsAndroidBannerId;
        std::string adsAndroidInterstitialId;
        std::string adsIosBannerId = rb::settings::kAdsIosBannerId;
        std::string adsIosInterstitialId;
        std::shared_ptr<rb::BannerView> bannerView;
        std::shared_ptr<rb::InterstitialAd> interstitial;
    };

    // What the command line asked of this run, and what it has told once.
    struct RunFlags {
        // Attract mode: the computer's decisions drive fighter 1 as well.
        bool autoplay = false;
        // Outside bots that play fighter 1 and fighter 2 (commands for /bin/sh -c); empty: none.
        std::string bot1, bot2;
        // The game steps on a window's clock: a bot's answer is waited for 2 ms a step, not for
        // every step (headless).
        bool realTime = false;
        // A start straight into the arena, waiting for the fight director's set-up (DirectStart).
        struct DirectStartRequest {
            std::string p1, p2, state;
        };
        std::optional<DirectStartRequest> pendingDirectStart;
        // The map's standings stream has written to the log that it is unavailable: once a run.
        bool standingsStreamToldUnavailable = false;
        // A replay is being watched: its bout counts for nothing (no point, no report, nothing saved).
        bool watching = false;
        // The state the map picks as it opens, as a tap on it would ("Fight for" after a replay).
        std::string pickOnMap;
    };

    GameSession();
    ~GameSession() override;

    Campaign& campaign() { return campaign_; }
    const Campaign& campaign() const { return campaign_; }
    AdSlots& ads() { return ads_; }
    const AdSlots& ads() const { return ads_; }
    RunFlags& run() { return run_; }
    const RunFlags& run() const { return run_; }

    // The data holder created last (ConstantsScript.me), while its scene lives: it sets itself when
    // it wakes and clears itself when it ends, so this is never left dangling.
    ConstantsScript* me() const { return me_; }
    void holderWoke(ConstantsScript& holder) { me_ = &holder; }
    void holderEnded(const ConstantsScript& holder) {
        if (me_ == &holder) me_ = nullptr;
    }

    // The outside services in use: those installed (tests, the tournament; not owned, they outlive
    // the session's scenes), else the engine's own, made when the session was handed to its engine.
    FightServices* installedFightServices() const { return fightServices_; }
    void installFightServices(FightServices* services) { fightServices_ = services; }
    MenuServices& menuServices() const;
    void installMenuServices(MenuServices* services) { menuServices_ = services; }

    // The store holds progress saved by an earlier start-up.
    static bool playedBefore(const rb::PrefStore* store);

    // Handed to its engine: makes the engine's own menu services.
    void attach(rb::Engine& engine) override;

    // What the engine's trace and replays ask of the game (FightTrace).
    void addToStateHash(rb::StateHash& hash, rb::Scene& scene) const override;
    std::optional<Bout> boutIn(rb::Scene& scene) const override;
    std::string watch(const Bout& bout) override;

    // The session of an engine. An engine without a game session is a programming error: it
    // reports that and stops the program rather than make one up.
    static GameSession& of(rb::Engine& engine);
    static GameSession& of(rb::Session* session);

private:
    Campaign campaign_;
    AdSlots ads_;
    RunFlags run_;
    ConstantsScript* me_ = nullptr;
    FightServices* fightServices_ = nullptr;
    MenuServices* menuServices_ = nullptr;
    std::unique_ptr<MenuServices> engineMenuServices_;
};
