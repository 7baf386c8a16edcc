/*
 * Walks the player through two picks, held as a state in `menustate`. A candidate button calls its
 * registered method, select() looks at the state and schedules the matching delayed step by name,
 * and that step runs pickOwnFighter() or pickOpponent(), which stores the choice in the session's
 * campaign, places the model and moves the state on. update() reads the state and the campaign
 * each frame to write the texts and, once ready, to bring up the play button. start() has to fetch
 * the scene's objects by name first, because the later steps work through those pointers.
 */
#include "screens/selection/SelectPlayerSceneScript.h"

#include "data/GameSession.h"
#include "data/MenuServices.h"
#include "data/ConstantsScript.h"
#include "data/StateNames.h"
#include "fight/Difficulty.h"
#include "screens/shared/MenuSounds.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/animation/Animator.h"
#include "platform/ui/UiSystem.h"

namespace {

// Indexes into `sounds`; the scene adds the music source to the sound object first and the button
// source second.
constexpr std::size_t kMusic = 0;
constexpr std::size_t kButtonSound = 1;
constexpr const char* kStageIdle = "idle ready";
// Roster positions. The same numbers index firstPickMarks, so the scene's candidate plates have to
// stay in this order too, or the mark would show on another candidate's button.
constexpr std::size_t kVorhaus = 0, kMarisol = 1, kOsgood = 2, kDunmere = 3;

// Gives null for an index past the end, for example 3 in a roster of three, so callers test the
// result before they use it.
std::shared_ptr<Character> rosterEntry(const GameSession& session, std::size_t index) {
    const auto& roster = session.campaign().availableCharacters;
    return index < roster.size() ? roster[index] : nullptr;
}

// The candidate's object template: the data holder's list where one is alive, otherwise the
// template named after the candidate (the data holder of the main screen ends with its scene).
std::string templateFor(const GameSession& session, const Character& c) {
    // The character's id, not its roster index, selects the entry in the holder's list. No holder,
    // a negative id, an id past the end (4 in a list of four) or an entry that is not valid all
    // fall through to the character's own prefabname.
    const ConstantsScript* holder = session.me();
    if (holder && c.id >= 0 && static_cast<std::size_t>(c.id) < holder->characterPrefabArray.size() &&
        holder->characterPrefabArray[static_cast<std::size_t>(c.id)].valid())
        return holder->characterPrefabArray[static_cast<std::size_t>(c.id)].name;
    return c.prefabname;
}

// A candidate on the stage stands still in its idle pose: the stage has no floor to stand on, and
// nothing fights here.
void standOnStage(rb::GameObject& model) {
    // Both components are optional: a template without a body or an animator is left as it is.
    if (auto* body = model.getComponent<rb::Rigidbody>()) body->isKinematic = true;
    if (auto* animator = model.getComponentInChildren<rb::Animator>()) animator->play(kStageIdle);
}

// An absent pick reads as an empty name, so update() can build its text without testing the
// pointers.
std::string nameOf(const std::shared_ptr<Character>& c) { return c ? c->name : std::string(); }

}  // namespace

void SelectPlayerSceneScript::awake() {
    // The scene's buttons and select() refer to these methods by string. The compiler does not
    // check the match, so a name changed here has to change in the scene data and in the select
    // calls as well.
    registerMethod("selectVorhaus", [this] { selectVorhaus(); });
    registerMethod("selectMarisol", [this] { selectMarisol(); });
    registerMethod("selectOsgood", [this] { selectOsgood(); });
    registerMethod("selectDunmere", [this] { selectDunmere(); });
    registerMethod("delayedVorhaus1", [this] { delayedVorhaus1(); });
    registerMethod("delayedVorhaus2", [this] { delayedVorhaus2(); });
    registerMethod("delayedMarisol1", [this] { delayedMarisol1(); });
    registerMethod("delayedMarisol2", [this] { delayedMarisol2(); });
    registerMethod("delayedOsgood1", [this] { delayedOsgood1(); });
    registerMethod("delayedOsgood2", [this] { delayedOsgood2(); });
    registerMethod("delayedDunmere1", [this] { delayedDunmere1(); });
    registerMethod("delayedDunmere2", [this] { delayedDunmere2(); });
    registerMethod("letsPlay", [this] { letsPlay(); });
    registerMethod("back", [this] { back(); });
    registerMethod("nextDifficulty", [this] { nextDifficulty(); });
}

void SelectPlayerSceneScript::start() {
    session_.menuServices().setCurrentScreen("Select Player", "SelectPlayer");
    menustate = MENU_STATE_SELECTING_PLAYER1;
    GameSession& session = session_;
    // The picks go by roster index, so an empty roster would give null for every candidate.
    if (session.campaign().availableCharacters.empty()) session.campaign().buildRoster();  // started directly
    whoplays = findAndStore("whoplays");
    title = findAndStore("title");
    questionmark1 = findAndStore("QuestionMark1");
    questionmark2 = findAndStore("QuestionMark2");
    playbutton = findAndStore("PlayButton");
    // The scene creates the play button and the loading panel visible. The button stays hidden
    // until update() finds both picks made, the panel until a pick or play is under way.
    show(playbutton, false);
    loadingScreen = findAndStore("LoadingPanel");
    show(loadingScreen, false);
    sounds = menus::collectSounds(soundObject);
    if (rb::AudioSource* music = menus::soundAt(sounds, kMusic)) {
        // Takes the menu music up where it was left; back() stores the position under the same
        // field.
        music->setTime(session.campaign().lastMenuMusicTime);
        music->play();
    }
    session_.menuServices().requestBanner();
    if (const rb::SettingsStore* store = rb::settingsStore()) focusCandidate(store->settings().lastOwnFighter);
}

// Compares prefab names and stops at the first match. The loop ends at the shorter of roster and
// marks, and without a UI system it does not run at all. With no match, as when nothing was
// remembered yet, the focus stays where it is.
void SelectPlayerSceneScript::focusCandidate(const std::string& prefab) const {
    auto* ui = engine().system<rb::UiSystem>();
    const auto& roster = session_.campaign().availableCharacters;
    for (std::size_t i = 0; ui && i < roster.size() && i < firstPickMarks.size(); ++i) {
        if (!roster[i] || roster[i]->prefabname != prefab || !firstPickMarks[i]) continue;
        // The candidate's mark lies on its button.
        if (rb::GameObject* plate = firstPickMarks[i]->parent())
            if (auto* button = plate->getComponent<rb::Button>()) ui->setFocus(button);
        return;
    }
}

// The pointer to member lets one function write any string setting: the own fighter, the opponent
// or the state. Without a settings store nothing is kept.
void SelectPlayerSceneScript::remember(std::string rb::Settings::*field, std::string value) const {
    if (rb::SettingsStore* store = rb::settingsStore()) store->rememberLastMatch(field, std::move(value));
}

void SelectPlayerSceneScript::update() {
    // Scaled by frame time, so a full turn takes 36 seconds at any frame rate; at 60 frames a
    // second a step is about 0.17 degrees.
    const float turn = kTurnDegreesPerSecond * engine().time().deltaTime;
    if (player1) player1->transform().rotate({0, turn, 0});
    if (player2) player2->transform().rotate({0, turn, 0});
    const GameSession& session = session_;
    // While the first pick is still open neither branch runs, and the text set by the scene stays.
    if (menustate == MENU_STATE_SELECTING_PLAYER2) {
        setTextOf(whoplays, nameOf(session.campaign().selectedPlayer1) + "\nVs...");
    } else if (menustate == MENU_STATE_READY) {
        setTextOf(whoplays, nameOf(session.campaign().selectedPlayer1) + "\nVs\n" + nameOf(session.campaign().selectedPlayer2));
        show(playbutton, true);
        // Reached on every frame in the ready state; offerPlay() itself sees to it that the focus
        // moves once.
        offerPlay();
    }
    if (session.campaign().currentState && lblState)
        lblState->text = "for " + std::string(rbdata::properStateName(session.campaign().currentState->name));
    if (difficultyLabel) difficultyLabel->text = std::string("Computer: ") + difficultyTitle(currentDifficulty(engine()));
}

void SelectPlayerSceneScript::offerPlay() {
    // Once, when both are chosen: the next press of Enter or the pad's south button plays.
    if (playOffered_ || !playbutton) return;
    // Without this flag the focus would be pulled back to the play button each frame, and the keys
    // could not reach another button.
    playOffered_ = true;
    if (auto* ui = engine().system<rb::UiSystem>()) ui->setFocus(playbutton->getComponent<rb::Button>());
}

void SelectPlayerSceneScript::nextDifficulty() {
    // The leading :: picks the free function; inside this class the plain name would find the
    // member, which takes no argument.
    chooseDifficulty(engine(), ::nextDifficulty(currentDifficulty(engine())));
    menus::playSound(sounds, kButtonSound);
}

// The state at the moment of the tap decides which step is scheduled. The loading panel goes up at
// once and the pick follows kPickDelay later, which leaves time to draw the panel before the model
// is copied. In the ready state a tap only plays the sound, so the picks stay as they are.
void SelectPlayerSceneScript::select(std::string_view firstPick, std::string_view secondPick) {
    if (menustate == MENU_STATE_SELECTING_PLAYER1) {
        show(loadingScreen, true);
        invoke(firstPick, kPickDelay);
    } else if (menustate == MENU_STATE_SELECTING_PLAYER2) {
        show(loadingScreen, true);
        invoke(secondPick, kPickDelay);
    }
    menus::playSound(sounds, kButtonSound);
}

void SelectPlayerSceneScript::selectVorhaus() { select("delayedVorhaus1", "delayedVorhaus2"); }
void SelectPlayerSceneScript::selectMarisol() { select("delayedMarisol1", "delayedMarisol2"); }
void SelectPlayerSceneScript::selectOsgood() { select("delayedOsgood1", "delayedOsgood2"); }
void SelectPlayerSceneScript::selectDunmere() { select("delayedDunmere1", "delayedDunmere2"); }

// invoke() passes no arguments, so each delayed step fixes its own roster index and log name here.
void SelectPlayerSceneScript::delayedVorhaus1() { pickOwnFighter(kVorhaus, "Vorhaus"); }
void SelectPlayerSceneScript::delayedMarisol1() { pickOwnFighter(kMarisol, "Marisol"); }
void SelectPlayerSceneScript::delayedOsgood1() { pickOwnFighter(kOsgood, "Osgood"); }
void SelectPlayerSceneScript::delayedDunmere1() { pickOwnFighter(kDunmere, "Dunmere"); }
void SelectPlayerSceneScript::delayedVorhaus2() { pickOpponent(kVorhaus, "Vorhaus", "Time taken vorhaus2 = "); }
void SelectPlayerSceneScript::delayedMarisol2() { pickOpponent(kMarisol, "Marisol", "Time taken marisol = "); }
void SelectPlayerSceneScript::delayedOsgood2() { pickOpponent(kOsgood, "Osgood", "Time taken osgood = "); }
void SelectPlayerSceneScript::delayedDunmere2() { pickOpponent(kDunmere, "Dunmere", "Time taken dunmere = "); }

// Completes the first pick. The new state makes the next tap schedule a second step, so the same
// four buttons now choose the opponent. A null roster entry is not remembered and puts no model on
// the stage.
void SelectPlayerSceneScript::pickOwnFighter(std::size_t rosterIndex, std::string_view candidate) {
    session_.menuServices().logEvent("Player1 Selected " + std::string(candidate));
    GameSession& session = session_;
    session.campaign().selectedPlayer1 = rosterEntry(session, rosterIndex);
    if (const auto& own = session.campaign().selectedPlayer1) remember(&rb::Settings::lastOwnFighter, own->prefabname);
    player1 = placeModel(rosterIndex, kOwnFighterSpot, kOwnFighterTurn);
    menustate = MENU_STATE_SELECTING_PLAYER2;
    setTextOf(title, "Select Your Opponent");
    removeObject("QuestionMark1");
    if (rosterIndex < firstPickMarks.size()) show(firstPickMarks[rosterIndex], true);
    show(confettee1, true);
    show(loadingScreen, false);
    // Comes after the own fighter is stored and moves the focus on to the opponent of the last
    // match, so pressing Enter twice can repeat both picks.
    if (const rb::SettingsStore* store = rb::settingsStore()) focusCandidate(store->settings().lastOpponent);
}

// Completes the second pick. The roster index of the first pick is accepted again, which puts two
// copies of one candidate on the stage.
void SelectPlayerSceneScript::pickOpponent(std::size_t rosterIndex, std::string_view candidate,
                                           std::string_view timingLabel) {
    session_.menuServices().logEvent("Player2 Selected " + std::string(candidate));
    const float began = engine().time().levelTime;
    GameSession& session = session_;
    session.campaign().selectedPlayer2 = rosterEntry(session, rosterIndex);
    if (const auto& opponent = session.campaign().selectedPlayer2) remember(&rb::Settings::lastOpponent, opponent->prefabname);
    player2 = placeModel(rosterIndex, kOpponentSpot, kOpponentTurn);
    setTextOf(title, "We are ready!");
    // From here update() shows the play button, and select() schedules no more picks.
    menustate = MENU_STATE_READY;
    removeObject("QuestionMark2");
    show(confettee2, true);
    show(loadingScreen, false);
    rb::log(std::string(timingLabel) + rb::formatFloat(engine().time().levelTime - began));
}

// Returns null when the roster has no such entry or no copy could be made; update() tests both
// model pointers before turning them.
rb::GameObject* SelectPlayerSceneScript::placeModel(std::size_t rosterIndex, const rb::Vec3& spot, float turnDegrees) {
    const GameSession& session = session_;
    const std::shared_ptr<Character> c = rosterEntry(session, rosterIndex);
    if (!c) return nullptr;
    // The quaternion is the identity, w first, so turnDegrees below counts from an unturned model.
    rb::GameObject* copy = gameObject().scene().instantiate(templateFor(session, *c), spot, rb::Quat(1, 0, 0, 0));
    if (!copy) return nullptr;
    copy->transform().setLocalScale({1, 1, 1});
    // Only the starting direction: update() keeps turning the model from here.
    copy->transform().rotate({0, turnDegrees, 0});
    standOnStage(*copy);
    return copy;
}

// Relies on the play button being hidden until both picks are made, as the state is not tested
// here.
void SelectPlayerSceneScript::letsPlay() {
    if (const auto& state = session_.campaign().currentState) remember(&rb::Settings::lastState, state->name);
    show(loadingScreen, true);
    menus::playSound(sounds, kButtonSound);
    session_.menuServices().dropBanner();
    startTask(loadArenaLater());
}

rb::Task SelectPlayerSceneScript::loadArenaLater() {
    // Keeps the loading panel up and lets the button sound be heard before the scene is replaced.
    co_await rb::WaitSeconds{kLeaveDelay};
    engine().loadScene("fightScene");
}

void SelectPlayerSceneScript::back() {
    // Read before the scene change, while this scene's music source still exists.
    if (const rb::AudioSource* music = menus::soundAt(sounds, kMusic)) session_.campaign().lastMenuMusicTime = music->time();
    engine().loadScene("map");
}

rb::GameObject* SelectPlayerSceneScript::findAndStore(std::string_view name) const {
    return gameObject().scene().find(name);
}

// A null object, or one without a text component, is passed over.
void SelectPlayerSceneScript::setTextOf(rb::GameObject* object, std::string text) const {
    if (rb::Text* t = object ? object->getComponent<rb::Text>() : nullptr) t->text = std::move(text);
}

void SelectPlayerSceneScript::removeObject(std::string_view name) const {
    // A second pick step scheduled by a quick double tap finds the placeholder already gone.
    if (rb::GameObject* o = gameObject().scene().find(name); o && !o->isDestroyed()) gameObject().scene().destroy(*o);
}

// Accepts null, so callers can hand over looked-up objects untested.
void SelectPlayerSceneScript::show(rb::GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}
