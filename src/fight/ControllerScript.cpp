/*
 * Directs one bout from set-up to result. awake() builds the arena and the two fighters, start()
 * links them and sets the first screen, and update() then keeps them apart and face to face, fills
 * the bars, offers the spell and runs the round clock. A knock-out and a clock that runs out both
 * end in gameOver(), which takes effect once and starts the win report and the replay upload as
 * tasks. The upload leaves its result in replayLink_, where share() looks for it.
 */
#include "fight/ControllerScript.h"

#include <glm/geometric.hpp>

#include "data/CampaignPoint.h"
#include "data/ConstantsScript.h"
#include "data/WebService.h"
#include "data/WebServiceProtocol.h"
#include "fight/Difficulty.h"
#include "fight/DirectStart.h"
#include "fight/EngineFightServices.h"
#include "fight/FightResult.h"
#include "fight/FightRules.h"
#include "fight/FightServices.h"
#include "fight/PlayerScript.h"
#include "fight/ResultPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/PrefStore.h"
#include "platform/services/ScreenCapture.h"
#include "platform/ui/Widgets.h"

namespace {

const rb::Vec3 kPlayer1Start{-2, 0.3f, 0};
const rb::Vec3 kPlayer2Start{2, 0.3f, 0};
const rb::Vec3 kArenaPosition{-70, 0.8f, 79.3f};
constexpr float kArenaHeading = 51.288f;  // degrees about the vertical
constexpr int kFighterLayer = 9;
constexpr float kMarisolFactor = 1.4f;
constexpr float kTooClose = 0.1f;         // fighters nearer than this are set apart
constexpr float kSetApartHalf = 0.2f;     // each side of fighter 1's former x
constexpr float kSpellForce = 300.0f;
constexpr float kBounceForce = 80.0f;
constexpr int kScreenshotScale = 2;
constexpr std::size_t kArenaSound = 8;
const rb::Quat kNoRotation{1, 0, 0, 0};

// rfind from position 0 can match only at the very start, so the rest of the string is not
// searched.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Takes null, so a canvas, star or label that the scene leaves out is passed over.
void enable(rb::Component* c, bool on) {
    if (c) c->setEnabled(on);
}

// Picks the ninth source on "sounds". Gives null when the object is absent or has fewer than nine,
// so callers test the result.
rb::AudioSource* arenaSound(rb::Scene& scene) {
    rb::GameObject* sounds = scene.find("sounds");
    if (!sounds) return nullptr;
    const auto sources = sounds->getComponents<rb::AudioSource>();
    return kArenaSound < sources.size() ? sources[kArenaSound] : nullptr;
}

}  // namespace

// Dereferences without a check: usable only after copyFighters(), and only with prefabs that carry
// a PlayerScript.
PlayerScript& ControllerScript::fighter1() const { return *player1->getComponent<PlayerScript>(); }
PlayerScript& ControllerScript::fighter2() const { return *player2->getComponent<PlayerScript>(); }

// ---- set-up ---------------------------------------------------------------------------------------

ControllerScript::ControllerScript(GameSession& session) : session_(session) {}
ControllerScript::~ControllerScript() = default;

// Services installed in the session win, and they are looked up at each call. The engine's own are
// made at the first call that finds none installed, then kept for later ones.
FightServices& ControllerScript::services() {
    GameSession& game = session();
    if (FightServices* installed = game.installedFightServices()) return *installed;
    if (!engineServices_) engineServices_ = std::make_unique<EngineFightServices>(engine(), game);
    return *engineServices_;
}

void ControllerScript::awake() {
    // Comes before copyFighters(), which reads the chosen fighters from the session passed here.
    DirectStart::applyPending(session(), engine().system<rb::PrefStore>());
    registerButtonMethods();
    rb::log("***Controller script awake");
    copyFighters();
}

// The strings are the names the methods are called by, so they must stay as the callers spell them
// even if a C++ method is renamed.
void ControllerScript::registerButtonMethods() {
    registerMethod("pauseGame", [this] { pauseGame(); });
    registerMethod("unPauseGame", [this] { unPauseGame(); });
    registerMethod("goHome", [this] { goHome(); });
    registerMethod("restartFight", [this] { restartFight(); });
    registerMethod("share", [this] { share(); });
    registerMethod("fireSpell", [this] { fireSpell(); });
}

// Needs both selected players set in the campaign, since they are dereferenced unchecked. The
// mystate, playernumber and isAI values given here are what tell the two fighters apart from now
// on.
void ControllerScript::copyFighters() {
    rb::Scene& scene = gameObject().scene();
    const GameSession& game = session();
    player1 = scene.instantiate(game.campaign().selectedPlayer1->prefabname, kPlayer1Start, kNoRotation);
    player2 = scene.instantiate(game.campaign().selectedPlayer2->prefabname, kPlayer2Start, kNoRotation);
    currentlevel = scene.instantiate("WhiteHouseBig", kArenaPosition, rb::quatFromEuler({0, kArenaHeading, 0}));
    player1->transform().rotate({0, 90, 0});
    player2->transform().rotate({0, 270, 0});
    // Fighter 2 gets the same pair of changes that flip() makes: 270 degrees is fighter 1's 90
    // plus a half turn, and its x scale is negated. Later flips rely on the two going together.
    rb::Vec3 mirrored = player2->transform().localScale();
    mirrored.x = -mirrored.x;
    player2->transform().setLocalScale(mirrored);
    player2->setLayer(kFighterLayer);
    player1->setLayer(kFighterLayer);
    PlayerScript& one = fighter1();
    PlayerScript& two = fighter2();
    one.isAI = false;
    two.isAI = true;
    // Neither fighter starts in the playing state, so runClock() counts nothing until fighter 1
    // reaches it.
    one.mystate = PlayerScript::PLAYER_STATE_TAUNTING;
    two.mystate = PlayerScript::PLAYER_STATE_NOTHINGATALL;
    one.playernumber = 1;
    two.playernumber = 2;
    rb::GameObject* spine1 = FindDeepChild(*player1, "Spine");
    rb::GameObject* spine2 = FindDeepChild(*player2, "Spine");
    rb::Collider* c1 = spine1 ? spine1->getComponent<rb::Collider>() : nullptr;
    rb::Collider* c2 = spine2 ? spine2->getComponent<rb::Collider>() : nullptr;
    // From here on the two spine colliders pass through each other. A prefab with no such bone or
    // collider skips this and fights on.
    if (c1 && c2) rb::Physics::ignoreCollision(*c1, *c2);
    // Only fighter 1 is given the factor; a Marisol on the other side keeps the score factor it
    // came with.
    if (startsWith(player1->name(), "Marisol")) one.scoreFactor = kMarisolFactor;
}

void ControllerScript::start() {
    RequestInterstitial();
    fighter1().otherPlayer = player2;
    fighter2().otherPlayer = player1;
    fighter2().idle();
    if (player1ScoreBar) player1ScoreBar->fillAmount = 1;
    if (player2ScoreBar) player2ScoreBar->fillAmount = 1;
    showSpellButton(false);
    enable(mainCanvas, false);
    // The main and control canvases stay hidden through the opening and come up in fightBegins().
    enable(pauseCanvas, false);
    enable(controllsCanvas, false);
    enable(gameOverCanvas, false);
    enable(star1, true);
    enable(star2, true);
    enable(star3, true);
    services().setCurrentScreen("Fight Screen", "FightScreen");
    // Opens the way for one report in this bout; submitScore() closes it again.
    hasSubmittedScoreAlready = false;
    services().hideBanner();
    // The harder computers fight against a round clock; the classic bout has none.
    if (currentDifficulty(engine()) != Difficulty::Classic) clock_.emplace(FightRules::kRoundSeconds);
    showClock();
}

// ---- every frame ----------------------------------------------------------------------------------

void ControllerScript::update() {
    if (engine().input().getKey(rb::Key::P))
        rb::captureScreenshot("shot" + rb::formatFloat(engine().time().levelTime) + ".png", kScreenshotScale);
    // Separating comes first because it can change which fighter is on the left, and
    // faceEachOther() goes by the positions it leaves.
    separate();
    faceEachOther();
    fillBars();
    offerSpell();
    runClock();
}

// Both new places are measured from fighter 1's x, and both take its y and z. With fighter 1 at x
// 3.00 and fighter 2 at 3.05 they end at 2.8 and 3.2, 0.4 apart and so clear of the limit. Fighter
// 1 goes to the left whichever side it was on.
void ControllerScript::separate() {
    if (!(getPlayerDistance() < kTooClose)) return;
    rb::log("==========FASLA RAKHAIN NAHEEN TO PYAR HO JAE GA");
    const rb::Vec3 p = player1->transform().position();
    player1->transform().setPosition({p.x - kSetApartHalf, p.y, p.z});
    player2->transform().setPosition({p.x + kSetApartHalf, p.y, p.z});
}

// The half turn reverses local x and z, and the negated x scale gives x back, so only the facing
// axis ends up reversed. Doing one without the other would swap the body's left and right. A
// second flip restores the first.
void ControllerScript::flip(rb::GameObject& fighter) {
    fighter.transform().rotate({0, 180, 0});
    rb::Vec3 s = fighter.transform().localScale();
    s.x = -s.x;
    fighter.transform().setLocalScale(s);
}

// Each fighter is flipped at most once a call, since its two tests exclude each other. At equal x
// none of the comparisons holds and both keep their facing.
void ControllerScript::faceEachOther() {
    const auto x1 = [this] { return player1->transform().position().x; };
    const auto x2 = [this] { return player2->transform().position().x; };
    if (x1() > x2() && fighter1().isFacingRight()) flip(*player1);
    if (x1() < x2() && fighter1().isFacingLeft()) flip(*player1);
    if (x2() > x1() && fighter2().isFacingRight()) flip(*player2);
    if (x2() < x1() && fighter2().isFacingLeft()) flip(*player2);
}

void ControllerScript::fillBars() {
    const PlayerScript& one = fighter1();
    const PlayerScript& two = fighter2();
    constexpr float kHealthBar = FightRules::kFullHealth, kConfidenceBar = FightRules::kFullConfidence;
    if (player1ScoreBar) player1ScoreBar->fillAmount = static_cast<float>(one.health) / kHealthBar;
    if (player2ScoreBar) player2ScoreBar->fillAmount = static_cast<float>(two.health) / kHealthBar;
    rb::log("Changing confidence to " + rb::formatFloat(static_cast<float>(one.confidence) / kConfidenceBar));
    if (player1Confidence) player1Confidence->fillAmount = static_cast<float>(one.confidence) / kConfidenceBar;
    if (player2Confidence) player2Confidence->fillAmount = static_cast<float>(two.confidence) / kConfidenceBar;
}

// Runs each frame, so the button goes by itself at the first update after confidence falls below
// full. Only fighter 1's confidence is capped here.
void ControllerScript::offerSpell() {
    PlayerScript& one = fighter1();
    const bool full = one.confidence >= FightRules::kFullConfidence;
    if (full) one.confidence = FightRules::kFullConfidence;
    // Once a fighter is down or has won, a spell would do nothing: the button leaves.
    showSpellButton(full && !boutDecided());
}

// The down flags are tested besides fightEnded because a fighter can be down before gameOver() has
// run; in that stretch the clock must stand and the spell button stay away.
bool ControllerScript::boutDecided() const {
    const PlayerScript& one = fighter1();
    const PlayerScript& two = fighter2();
    return fightEnded || one.any(ActionFlag::down) || two.any(ActionFlag::down);
}

// The clock runs while the bout is fought: not during the opening taunt or a pause, and no more
// once a fighter is down.
void ControllerScript::runClock() {
    // Once the clock has run out this returns early, so timeUp() is called only in the update that
    // used up the last of the time.
    if (!clock_ || clock_->ranOut() || boutDecided()) return;
    if (fighter1().mystate != PlayerScript::PLAYER_STATE_PLAYING) return;
    clock_->run(engine().time().deltaTime);
    showClock();
    if (clock_->ranOut()) timeUp();
}

void ControllerScript::showClock() {
    if (!roundClockText) return;
    roundClockText->setEnabled(clock_.has_value());
    if (clock_) roundClockText->text = std::to_string(clock_->shown());
}

// Time is up: the fighter with less health goes down as at a knock-out, and at equal health the
// player's; the bout ends as after any knock-out.
void ControllerScript::timeUp() {
    PlayerScript& one = fighter1();
    PlayerScript& two = fighter2();
    // The comparison is strict, which gives equal health against the player: 40 to 55 fells
    // fighter 1, 55 to 40 fells fighter 2, and 40 to 40 fells fighter 1.
    PlayerScript& loser = two.health < one.health ? two : one;
    PlayerScript& winner = &loser == &one ? two : one;
    endedByClock_ = true;
    rb::log("**** Time up: " + loser.gameObject().name() + " goes down");
    // gameOver() judges the bout by the two health values alone, so the loser's must be 0 by then;
    // left at 40 to 40 they would not show who lost.
    loser.health = 0;
    loser.die();
    winner.win();
}

// The spell button's image, the button itself and its label ("SPELL") come and go together.
void ControllerScript::showSpellButton(bool on) {
    if (!spellButton) return;
    rb::GameObject& button = spellButton->gameObject();
    enable(button.getComponent<rb::Image>(), on);
    spellButton->setEnabled(on);
    // Children without a Text are passed over by enable().
    for (rb::GameObject* child : button.children()) enable(child->getComponent<rb::Text>(), on);
}

// ---- services to the fighters ---------------------------------------------------------------------

void ControllerScript::fightBegins(float now) {
    // Despite its name this holds a moment, not a duration: submitter() subtracts it from the
    // level time, so a bout begun at 4 and reported at 64 lasted 60 seconds.
    timeSinceFightStart = now;
    enable(controllsCanvas, true);
    enable(mainCanvas, true);
}

// Height and depth count too: fighters 3 apart along x with one 4 higher are 5 apart.
float ControllerScript::getPlayerDistance() const {
    return glm::distance(player1->transform().position(), player2->transform().position());
}

// Returns null when no copy could be made, so the caller must test it. A copy without a Rigidbody
// is still returned, but gets no force to send it off.
rb::GameObject* ControllerScript::castSpell(const rb::Vec3& location, bool facingRight) {
    rb::GameObject* copy = gameObject().scene().instantiate(spell.name, location, kNoRotation);
    if (!copy) return nullptr;
    if (auto* body = copy->getComponent<rb::Rigidbody>())
        body->addForce({facingRight ? kSpellForce : -kSpellForce, 0, 0});
    return copy;
}

void ControllerScript::explode(const rb::Vec3& location) {
    gameObject().scene().instantiate(dhamaka.name, location, kNoRotation);
}

void ControllerScript::fireSpell() { fighter1().command(Action::Spell); }

// f scales the push along x and g the push upwards: f = 0.5 and g = 1 give 40 to each side and 80
// up. An f outside 0 to 1 drops the call, while g is taken as it is. The bouncing flags set here
// shut out further calls until both fighters' are cleared.
void ControllerScript::bounceApart(float f, float g) {
    if (f < 0 || f > 1) return;
    PlayerScript& one = fighter1();
    PlayerScript& two = fighter2();
    if (one.isBouncingAway() || two.isBouncingAway()) return;
    one.setFlags(ActionFlag::bouncing, true);
    two.setFlags(ActionFlag::bouncing, true);
    // Stopping both bodies first makes the push give the same result whatever speed they met at.
    for (PlayerScript* p : {&one, &two}) {
        p->rig().setVelocity({0, 0, 0});
        p->rig().setAngularVelocity({0, 0, 0});
    }
    // The one on the left is pushed left; with equal x fighter 1 gets the push to the right.
    const bool oneIsLeft = player1->transform().position().x < player2->transform().position().x;
    PlayerScript& left = oneIsLeft ? one : two;
    PlayerScript& right = oneIsLeft ? two : one;
    left.rig().addForce({-kBounceForce * f, kBounceForce * g, 0});
    right.rig().addForce({kBounceForce * f, kBounceForce * g, 0});
}

// Matches part of a name, so a short aName can also hit a bone with a longer name. Callers test
// for null.
rb::GameObject* ControllerScript::FindDeepChild(rb::GameObject& aParent, const std::string& aName) {
    return aParent.findByNamePart(aName, rb::GameObject::Search::ChildrenFirst);
}

// ---- pause ----------------------------------------------------------------------------------------

void ControllerScript::pauseGame() {
    enable(pauseCanvas, true);
    enable(controllsCanvas, false);
    enable(mainCanvas, false);
    fighter1().pause();
    fighter2().pause();
    if (rb::AudioSource* s = arenaSound(gameObject().scene())) s->pause();
}

void ControllerScript::unPauseGame() {
    enable(pauseCanvas, false);
    enable(controllsCanvas, true);
    enable(mainCanvas, true);
    fighter1().unpause();
    fighter2().unpause();
    if (rb::AudioSource* s = arenaSound(gameObject().scene())) s->unPause();
}

// ---- end of the fight -----------------------------------------------------------------------------

void ControllerScript::gameOver() {
    // Both run-outs (dying and winning) can call this in one tick; the fight is decided once.
    if (fightEnded) return;
    // Set before anything else, so that a second call during the steps below returns at once.
    fightEnded = true;
    const ResultPanel panel = resultPanel();
    panel.comeUp();
    PlayerScript& one = fighter1();
    PlayerScript& two = fighter2();
    one.gameOver();
    two.gameOver();
    const fight::Outcome outcome = fight::outcomeOf(one.health, two.health);
    // A watched replay's bout was counted when it was fought: no point, no report, nothing saved.
    const bool counts = !session().run().watching;
    // The point goes to the player's party, won or lost, and is reported once.
    if (const std::optional<std::string> party = counts ? campaign::givePoint(session()) : std::nullopt) {
        // Must be set before submitScore(), whose task puts it into the report's URL.
        whowontoupload = *party;
        submitScore();
    }
    if (outcome.won) rb::log("Difference: " + std::to_string(outcome.healthDifference));
    panel.show(outcome, one.score, counts ? pointLine(outcome.won) : std::string());
    // Comes after givePoint(), so that what is saved includes this bout's point.
    if (counts) campaign::keepPoint(session(), engine().system<rb::PrefStore>());
    // Every bout the player fought goes up as a replay, so that a share can link to it.
    if (counts) startTask(replayUploader());
}

ResultPanel ControllerScript::resultPanel() const {
    // The values are matched by position. Several share a type, so swapping two canvases or two
    // stars would compile and show the wrong thing.
    return {mainCanvas, gameOverCanvas, pauseCanvas, controllsCanvas, scoreText, gameoverTitleText, pointLineText,
            star1,      star2,          star3,       starbg1,         starbg2,   starbg3,           skull};
}

// Empty when the campaign has no current state or no chosen fighter, since both names are needed
// for the line.
std::string ControllerScript::pointLine(bool won) const {
    const GameSession& game = session();
    const GameSession::Campaign& c = game.campaign();
    if (!c.currentState || !c.selectedPlayer1) return {};
    return fight::pointLine(c.currentState->name, c.selectedPlayer1->partyname, won, "\n");
}

// The name is copied into a member, so the report does not depend on the campaign's state once the
// task runs. With no current state it is empty and the report still goes out.
void ControllerScript::submitScore() {
    const std::shared_ptr<State>& currentState = session().campaign().currentState;
    statenametoupload = currentState ? currentState->name : std::string();
    if (hasSubmittedScoreAlready) return;
    startTask(submitter());
    hasSubmittedScoreAlready = true;
}

rb::Task ControllerScript::submitter() {
    FightServices& out = services();
    const float fighttime = engine().time().levelTime - timeSinceFightStart;
    // The report id is drawn once and becomes part of the URL, so sending this same URL again
    // would still count as one report.
    const std::string url = fight::winReportUrl(out.webServiceBaseUrl(), statenametoupload, whowontoupload,
                                                fighttime, out.deviceUniqueIdentifier(), rbdata::newReportId());
    rb::log("** Calling " + url);
    // The reply is owned by the coroutine's frame and so outlives the wait that refers to it; its
    // error and body are read only after that wait.
    const std::unique_ptr<FightHttpReply> reply = out.sendReport(url);
    co_await rb::WaitFor{*reply};
    const std::string tail(fight::urlTail(url));
    if (reply->failed()) rb::log(tail + ": Error: " + reply->error());
    else rb::log(tail + ":\nReceived: " + reply->body());
}

rb::Task ControllerScript::replayUploader() {
    // The file is whole once the step that ended the bout has run; a bout that a computer or a bot
    // fought for the player has none.
    std::optional<std::string> file;
    // The lambda may refer to file because the coroutine's frame keeps it alive between polls.
    // When no file ever comes, the task stays here and the state is never set to sending, so
    // share() gives no notice.
    co_await rb::WaitUntil{[this, &file] {
        file = services().finishedReplay();
        return file.has_value();
    }};
    replayLink_->state = ReplayLink::State::sending;
    rb::log("Sending the bout's replay (" + std::to_string(file->size()) + " bytes)");
    // The callback holds its own copy of the link and not the script, so an answer that comes
    // after the scene has been left does not reach into a destroyed object.
    services().sendReplay(rbdata::replayUploadUrl(services().webServiceBaseUrl()), std::move(*file),
                          [link = replayLink_](long status, const std::string& body) {
                              // A page needs both a 2xx status and an answer that parses: 201 with
                              // the url "/r/aB3" makes the state ready, while 200 with any other
                              // text counts as refused.
                              link->page = status >= 200 && status < 300 ? rbdata::replayPagePath(body) : std::nullopt;
                              link->state = link->page ? ReplayLink::State::ready : ReplayLink::State::refused;
                              rb::log(link->page ? "The bout's replay is at " + *link->page
                                                 : "The bout's replay was not taken (HTTP " + std::to_string(status) + ")");
                          });
}

// Asked for in start(), which gives the ad the length of the bout to load before leaveFor() shows
// it, if it is there.
void ControllerScript::RequestInterstitial() { services().requestInterstitial(rb::settings::kAdsInterstitialId); }

void ControllerScript::leaveFor(const char* sceneName) {
    services().showInterstitialIfLoaded();
    engine().loadScene(sceneName);
}

void ControllerScript::goHome() { leaveFor("map"); }

void ControllerScript::restartFight() { leaveFor("fightScene"); }

// ---- sharing --------------------------------------------------------------------------------------

// The link is the bout's replay page once the web service has the replay, else the site's front
// page: the text goes at once either way. While the replay is still on its way (no network, or
// its answer not yet in) the player is told that this share went without it.
void ControllerScript::share() {
    const PlayerScript& one = fighter1();
    const std::string text = fight::shareText(one.health, one.score, fight::opponentName(player2->name()));
    // The page is set only by an accepted upload, so a replay still on its way and one that was
    // refused both fall back to the front page.
    const std::string link = rbdata::shareLink(services().webServiceBaseUrl(), replayLink_->page);
    services().startShare({"text/plain", std::string(fight::kShareSubject), text + " " + link});
    // Tested after the share has started, so the notice does not hold it up. A refused replay
    // brings no notice.
    if (replayLink_->state == ReplayLink::State::sending) services().notify(std::string(fight::kBoutNotSentNotice));
}
