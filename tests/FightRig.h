/*
 * Builds a complete fight scene in memory and keeps pointers to the objects tests want to touch.
 * The constructor first prepares what the scene depends on, namely templates, chosen characters
 * and services, and then loads a scene whose builder creates the objects and wires them into the
 * director. After that, tests reach the fighters through the director, steer or inspect them
 * through their recording rigs, and change time or positions directly on the engine and
 * transforms.
 */
#pragma once
// A small arena for fight tests: the director, both cameras, the sound objects (nine scene sounds
// and every sound group), and two hand-made fighters whose rig records what they were asked to
// play and push. Nothing runs frames unless a test does; tests set the level time by hand.
#include <memory>
#include <string>
#include <vector>

#include "GameEngine.h"
#include "TestEngine.h"
#include "data/GameSession.h"
#include "fight/ControllerScript.h"
#include "fight/FighterRig.h"
#include "fight/PlayerScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

namespace rbtest {

// Records animation calls as "play:STATE" or "fade:STATE", and the forces it was given.
class RecordingRig : public FighterRig {
public:
    std::vector<std::string> calls;
    std::vector<rb::Vec3> forces;
    // `length` and `speed` are what the rig reports as the current animation's, whatever state was
    // last played, so a test sets them to steer code that reads them.
    float length = 1.0f;
    float speed = 1.0f;
    bool animating = true;
    // Starts away from zero so that a test can tell a velocity set to zero from one that was never
    // set.
    rb::Vec3 velocity{9, 9, 9};

    void play(std::string_view s) override { calls.push_back("play:" + std::string(s)); }
    // The fade time is dropped; only the state name reaches `calls`, in the same list as plays, so
    // the order between the two is kept.
    void crossFade(std::string_view s, float) override { calls.push_back("fade:" + std::string(s)); }
    float currentLength() const override { return length; }
    float currentSpeed() const override { return speed; }
    void setAnimating(bool on) override { animating = on; }
    void addForce(const rb::Vec3& f) override { forces.push_back(f); }
    void setVelocity(const rb::Vec3& v) override { velocity = v; }
    void setAngularVelocity(const rb::Vec3&) override {}
    std::string last() const { return calls.empty() ? "" : calls.back(); }
};

// Names of the child objects under both "femalesounds" and "malesounds"; `group` finds its sources
// by these same names.
inline const char* const kSoundKinds[] = {"fistsounds", "kicksounds", "hitsounds",   "jumpsounds",
                                          "diesounds",  "blocksounds", "tauntsound", "winsounds"};

struct FightRig {
    rbtest::GameEngine engine;
    // Bound to the session inside `engine`, so `engine` has to stay declared before it.
    GameSession& session = engine.game();
    // This pointer and the three below stay null until `build` runs inside the constructor's
    // `loadScene`.
    ControllerScript* director = nullptr;
    rb::GameObject* sounds = nullptr;
    rb::GameObject* mainCamera = nullptr;
    rb::GameObject* tauntCamera = nullptr;
    int groupSize;

    // `services` (not owned, outliving the rig) stand in for the engine's from the director's start on.
    explicit FightRig(int sourcesPerGroup = 2, std::string p1 = "RigFighter", std::string p2 = "RigFighter",
                      FightServices* services = nullptr)
        : groupSize(sourcesPerGroup) {
        // Templates, characters and services are all in place before the scene loads, because
        // nothing set later could be seen by code that runs during the load.
        registerTemplates();
        session.campaign().selectedPlayer1 = std::make_shared<Character>(9, "One", "Democratic", p1, false);
        session.campaign().selectedPlayer2 = std::make_shared<Character>(8, "Two", "Democratic", p2, true);
        session.installFightServices(services);
        // The registered builder captures this rig, so the scene may only be loaded while the rig
        // lives.
        loadScene(engine, "fightRig", [this](rb::Scene& s) { build(s); });
    }

    PlayerScript& one() const { return director->fighter1(); }
    PlayerScript& two() const { return director->fighter2(); }
    // The cast is unchecked: it holds for fighters made from the two rig templates below, which
    // both install a `RecordingRig`.
    static RecordingRig& rigOf(const PlayerScript& p) { return static_cast<RecordingRig&>(p.rig()); }
    // `i` runs from 0 to 8, the nine sources `build` puts directly on the "sounds" object.
    rb::AudioSource& sceneSound(std::size_t i) const { return *sounds->getComponents<rb::AudioSource>()[i]; }
    // Both names must match objects made in `build`, since the lookups are dereferenced without a
    // check. The result holds `groupSize` sources.
    std::vector<rb::AudioSource*> group(const char* sex, const char* kind) const {
        return sounds->findChild(sex)->findChild(kind)->getComponents<rb::AudioSource>();
    }
    // Walks every object of the scene, so sources outside the "sounds" tree are stopped too.
    void stopAllSounds() const {
        sounds->scene().forEachObject([](rb::GameObject& o) {
            for (auto* a : o.getComponents<rb::AudioSource>()) a->stop();
        });
    }
    // Writes the clock without running a frame, so no component updates as a result.
    void setTime(float t) { engine.time().levelTime = t; }
    void placeAt(float x1, float x2) const {
        one().transform().setPosition({x1, 0, 0});
        two().transform().setPosition({x2, 0, 0});
    }

private:
    static void registerTemplates() {
        rb::Registry::addTemplate("RigFighter", rb::TemplateBuilder([](rb::GameObject& root, rb::Session& s) {
            root.addComponent<PlayerScript>(GameSession::of(&s)).useRig(std::make_unique<RecordingRig>());
            auto& spine = root.scene().createObject("Hips/Spine", &root);
            spine.addComponent<rb::Collider>().isTrigger = true;
            auto& neck = root.scene().createObject("Neck", &spine);
            neck.addComponent<rb::Collider>().isTrigger = true;
            root.scene().createObject("RightHand", &spine).transform().setLocalPosition({0.3f, 1.2f, 0});
        }));
        // Has no bones or colliders, but the same recording rig, so `rigOf` also works for a
        // fighter made from it.
        rb::Registry::addTemplate("MarisolRig", rb::TemplateBuilder([](rb::GameObject& root, rb::Session& s) {
            root.addComponent<PlayerScript>(GameSession::of(&s)).useRig(std::make_unique<RecordingRig>());
        }));
        if (!rb::Registry::objectTemplate("WhiteHouseBig"))
            rb::Registry::addTemplate("WhiteHouseBig", [](rb::GameObject&) {});
    }

    static rb::Canvas* canvas(rb::Scene& s, const char* name) { return &s.createObject(name).addComponent<rb::Canvas>(); }
    static rb::Image* image(rb::Scene& s, const char* name) { return &s.createObject(name).addComponent<rb::Image>(); }

    void build(rb::Scene& s) {
        auto& gc = s.createObject("GameController");
        // The director exists before its canvases, bars and texts do; those fields are filled in
        // further down, before the builder returns.
        director = &gc.addComponent<ControllerScript>(session);
        mainCamera = &s.createObject("StupidCamera");
        mainCamera->addComponent<rb::Camera>();
        tauntCamera = &s.createObject("TauntCamera");
        tauntCamera->addComponent<rb::Camera>().depth = 1;
        sounds = &s.createObject("sounds");
        for (int i = 0; i < 9; ++i) sounds->addComponent<rb::AudioSource>();
        for (const char* sex : {"femalesounds", "malesounds"}) {
            auto& sexObj = s.createObject(sex, sounds);
            for (const char* kind : kSoundKinds) {
                auto& k = s.createObject(kind, &sexObj);
                // With the default of 2 per group this makes 2 x 8 x 2 = 32 sources, 41 together
                // with the nine above.
                for (int i = 0; i < groupSize; ++i) k.addComponent<rb::AudioSource>();
            }
        }
        director->mainCanvas = canvas(s, "main");
        director->gameOverCanvas = canvas(s, "over");
        director->controllsCanvas = canvas(s, "controls");
        director->pauseCanvas = canvas(s, "pause");
        director->player1ScoreBar = image(s, "bar1");
        director->player2ScoreBar = image(s, "bar2");
        director->player1Confidence = image(s, "conf1");
        director->player2Confidence = image(s, "conf2");
        auto& spellObj = s.createObject("spellButton");
        spellObj.addComponent<rb::Image>();
        director->spellButton = &spellObj.addComponent<rb::Button>();
        // The label is a child of the button object and has no director field of its own, so it
        // can only be reached through the hierarchy.
        s.createObject("spellLabel", &spellObj).addComponent<rb::Text>().text = "SPELL";
        director->scoreText = &s.createObject("score").addComponent<rb::Text>();
        director->gameoverTitleText = &s.createObject("title").addComponent<rb::Text>();
        director->star1 = image(s, "star1");
        director->star2 = image(s, "star2");
        director->star3 = image(s, "star3");
        director->starbg1 = image(s, "starbg1");
        director->starbg2 = image(s, "starbg2");
        director->starbg3 = image(s, "starbg3");
        director->skull = image(s, "skull");
    }
};

}  // namespace rbtest
