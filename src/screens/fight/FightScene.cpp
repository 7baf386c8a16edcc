// Scene data of "fightScene": the director, the two cameras, the lawn, the sound objects and the
// four canvases (fight overlay, controls, pause screen, result screen). The fighters and the
// mansion are copied in by the director when it is created.
#include <string>

#include "fight/ChestStopScript.h"
#include "screens/fight/ControlHintsScript.h"
#include "fight/ControllerScript.h"
#include "fight/Difficulty.h"
#include "fight/FightCameraScript.h"
#include "fight/StageEndsScript.h"
#include "screens/fight/FighterBadgeScript.h"
#include "screens/fight/FocusPauseScript.h"
#include "screens/fight/WatchingMarkScript.h"
#include "screens/fight/StickKnobScript.h"
#include "screens/shared/ControlsCardScript.h"
#include "screens/shared/KeyShortcutScript.h"
#include "platform/assets/ModelLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/app/ControlsTable.h"
#include "platform/render/Camera.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Widgets.h"
#include "screens/shared/ControlsCard.h"
#include "screens/shared/MenuUi.h"
#include "screens/result/ResultPanelPlace.h"
#include "screens/result/ResultPortrait.h"
#include "screens/SceneParts.h"

namespace {

constexpr int kFighterLayer = 9;
constexpr int kSourcesPerGroup = 3;
const rb::Color kHealth{0.85f, 0.15f, 0.12f, 1};
const rb::Color kConfidence{0.98f, 0.78f, 0.15f, 1};
const rb::Color kBarBack{0.1f, 0.1f, 0.12f, 0.7f};
const rb::Color kPanel{0.05f, 0.08f, 0.2f, 0.85f};
const rb::Color kResultPanel{0.05f, 0.08f, 0.2f, 1};  // opaque: the arena never shows through the result
const rb::Color kGold{1, 0.82f, 0.2f, 1};
const rb::Color kStarBack{0.3f, 0.3f, 0.35f, 1};
const rb::Color kCaption{1, 1, 1, 0.75f};
const rb::Color kHintText{1, 1, 1, 0.95f};
const rb::Color kHintPlate{0.07f, 0.09f, 0.15f, 0.72f};  // dark enough for the words over the white fence
constexpr float kCaptionSize = 20;
constexpr float kBadgeSize = 66;     // the portrait beside the bars, reference pixels
constexpr float kBadgeMargin = 30;   // from the screen's side
constexpr float kBadgeTop = 22;      // from the screen's top
constexpr float kBadgeNameSize = 24;
constexpr float kKnobSize = 110;  // the on-screen stick's knob, reference pixels
constexpr float kHealthWidth = 440;         // a health bar, reference pixels
constexpr float kClockedHealthWidth = 370;  // ... beside the round clock
const rb::Vec2 kClockSize{112, 80};
const rb::Color kKnob{0.85f, 0.88f, 0.95f, 0.8f};

// An interface element under `parent`, anchored at `anchor`, offset and sized in reference pixels.
rb::GameObject& element(rb::Scene& s, const std::string& name, rb::GameObject& parent, rb::Vec2 anchor,
                        rb::Vec2 offset, rb::Vec2 size) {
    auto& o = s.createObject(name, &parent);
    auto& rt = o.addComponent<rb::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
    rt.anchoredPosition = offset;
    rt.sizeDelta = size;
    return o;
}

rb::Image& image(rb::GameObject& o, rb::Color c, const std::string& sprite = {}) {
    auto& img = o.addComponent<rb::Image>();
    img.color = c;
    img.sprite = sprite;
    return img;
}

rb::Text& text(rb::GameObject& o, const std::string& t, float size, bool title = false) {
    auto& tx = o.addComponent<rb::Text>();
    tx.text = t;
    tx.fontSize = size;
    tx.title = title;
    return tx;
}

rb::Button& button(rb::Scene& s, const std::string& name, rb::GameObject& parent, rb::Vec2 anchor, rb::Vec2 offset,
                   rb::Vec2 size, const std::string& label, rb::GameObject& target, const std::string& method) {
    auto& o = element(s, name, parent, anchor, offset, size);
    image(o, kPanel).cornerRadius = 12;
    auto& b = o.addComponent<rb::Button>();
    b.bind(target, method);
    text(element(s, name + "Label", o, {0.5f, 0.5f}, {0, 0}, size), label, 30);
    return b;
}

rb::GameObject& canvasObject(rb::Scene& s, const std::string& name, int order) {
    auto& o = s.createObject(name);
    o.addComponent<rb::Canvas>().sortingOrder = order;
    o.addComponent<rb::RectTransform>();
    return o;
}

// The arena camera looks slightly down on the fight plane from where both fighters, their widest
// kicks and their highest jumps stay in frame below the bars and the pause button; pulled back,
// it keeps the fighters' outer edges inside a 16:9 frame at any distance.
constexpr float kArenaFieldOfView = 40;  // degrees, vertical
constexpr float kArenaPitch = 8;         // degrees down
constexpr float kWideAspect = 16.0f / 9.0f;
const FightCameraScript::Framing kArenaFraming{{0, 2.2f, -6.0f}, 0.667f};

void buildCameras(rb::Scene& s) {
    auto& main = s.createObject("StupidCamera");
    main.transform().setPosition(kArenaFraming.closeUp);
    main.transform().setEulerAngles({kArenaPitch, 0, 0});
    auto& arena = main.addComponent<rb::Camera>();
    arena.fieldOfView = kArenaFieldOfView;
    arena.narrowestAspect = kWideAspect;  // a 4:3 screen sees the whole bout as a wide one does
    main.addComponent<FightCameraScript>().framing = kArenaFraming;
    // The taunt camera looks at fighter 1 from the side and draws over the arena camera.
    auto& taunt = s.createObject("TauntCamera");
    taunt.transform().setPosition({-0.6f, 1.4f, -2.2f});
    taunt.transform().lookAt({-2, 1.1f, 0});
    auto& cam = taunt.addComponent<rb::Camera>();
    cam.fieldOfView = 40;
    cam.narrowestAspect = kWideAspect;
    cam.depth = 1;
}

void buildSounds(rb::Scene& s) {
    static const char* const kScene[] = {"scene_0_cheer", "scene_1_whistle", "scene_2_opening",
                                         "scene_3_begin", "scene_4_won",     "scene_5_lost",
                                         "scene_6_spell", "scene_7_blow",    "scene_8_ambient"};
    static const char* const kKinds[][2] = {{"fistsounds", "fist"}, {"kicksounds", "kick"}, {"hitsounds", "hit"},
                                            {"jumpsounds", "jump"}, {"diesounds", "die"},   {"blocksounds", "block"},
                                            {"tauntsound", "taunt"}, {"winsounds", "win"}};
    auto& sounds = s.createObject("sounds");
    for (const char* clip : kScene) sounds.addComponent<rb::AudioSource>().clipName = clip;
    sounds.getComponents<rb::AudioSource>()[8]->loop = true;
    for (const char* sex : {"female", "male"}) {
        auto& group = s.createObject(std::string(sex) + "sounds", &sounds);
        for (const auto& kind : kKinds) {
            auto& k = s.createObject(kind[0], &group);
            for (int i = 0; i < kSourcesPerGroup; ++i)
                k.addComponent<rb::AudioSource>().clipName =
                    std::string(sex) + "_" + kind[1] + "_" + std::to_string(i);
        }
    }
}

// A bar: a dark back and a filled image over it, anchored at a top corner.
rb::Image& bar(rb::Scene& s, const std::string& name, rb::GameObject& parent, rb::Vec2 anchor, rb::Vec2 offset,
               rb::Vec2 size, rb::Color color) {
    auto& back = element(s, name + "Back", parent, anchor, offset, size);
    image(back, kBarBack);
    auto& fill = element(s, name, back, {0.5f, 0.5f}, {0, 0}, size);
    auto& img = image(fill, color);
    img.fillAmount = 1;
    return img;
}

// A small caption under a control naming its key or pad button, on a dark plate of its own.
void caption(rb::Scene& s, ControlHintsScript& hints, rb::GameObject& control, rb::Vec2 offset, rb::Vec2 size,
             const std::string& key, const std::string& pad) {
    rb::GameObject& plate = element(s, control.name() + "HintPlate", control, {0.5f, 0.5f}, offset, size);
    rb::Image& back = image(plate, kHintPlate);
    back.cornerRadius = size.y * 0.5f;
    back.raycastTarget = false;
    rb::Text& t = text(element(s, control.name() + "Hint", control, {0.5f, 0.5f}, offset, size), key, kCaptionSize);
    t.color = kHintText;
    hints.hints.push_back({&t, key, pad, &back});
}

// A fighter's portrait beside its bars and its name on its health bar; `side` is 1 on the left, -1 on the right.
void badge(rb::Scene& s, GameSession& session, rb::GameObject& canvas, rb::Image& healthFill, int playernumber,
           float side) {
    const std::string who = "Player" + std::to_string(playernumber);
    const rb::Vec2 anchor{side > 0 ? 0.0f : 1.0f, 1};
    auto& face = element(s, who + "Portrait", canvas, anchor, {side * kBadgeMargin, -kBadgeTop}, {kBadgeSize, kBadgeSize});
    rb::Image& ring = image(face, kBarBack);
    ring.cornerRadius = kBadgeSize / 2;
    auto& inner = element(s, who + "Face", face, {0.5f, 0.5f}, {0, 0}, {kBadgeSize - 6, kBadgeSize - 6});
    auto& script = face.addComponent<FighterBadgeScript>(session);
    script.playernumber = playernumber;
    script.portrait = &image(inner, {1, 1, 1, 0});
    script.portrait->cornerRadius = (kBadgeSize - 6) / 2;
    rb::GameObject& back = *healthFill.gameObject().parent();
    auto& label = element(s, who + "Name", back, {side > 0 ? 0.0f : 1.0f, 0.5f}, {side * 12, 0}, {400, 30});
    script.name = &text(label, "", kBadgeNameSize, true);
    script.name->align = side > 0 ? rb::Text::Align::Left : rb::Text::Align::Right;
}

void buildOverlay(rb::Scene& s, ControllerScript& d, rb::GameObject& gc, ControlHintsScript& hints) {
    auto& c = canvasObject(s, "MainCanvas", 1);
    d.mainCanvas = c.getComponent<rb::Canvas>();
    // The harder computers' round clock takes the top centre, between the health bars, which
    // leave it room down to a 4:3 screen; the pause button goes under it.
    const bool clocked = currentDifficulty(s.engine()) != Difficulty::Classic;
    const float barX = kBadgeMargin + kBadgeSize + 14;
    const float healthWidth = clocked ? kClockedHealthWidth : kHealthWidth;
    d.player1ScoreBar = &bar(s, "Player1Health", c, {0, 1}, {barX, -30}, {healthWidth, 30}, kHealth);
    d.player1Confidence = &bar(s, "Player1Confidence", c, {0, 1}, {barX, -70}, {300, 16}, kConfidence);
    d.player2ScoreBar = &bar(s, "Player2Health", c, {1, 1}, {-barX, -30}, {healthWidth, 30}, kHealth);
    d.player2Confidence = &bar(s, "Player2Confidence", c, {1, 1}, {-barX, -70}, {300, 16}, kConfidence);
    badge(s, d.session(), c, *d.player1ScoreBar, 1, 1);
    badge(s, d.session(), c, *d.player2ScoreBar, 2, -1);
    if (clocked) {
        auto& clock = element(s, "RoundClock", c, {0.5f, 1}, {0, -14}, kClockSize);
        image(clock, kBarBack).cornerRadius = 16;
        d.roundClockText = &text(element(s, "RoundClockText", clock, {0.5f, 0.5f}, {0, 0}, kClockSize), "99", 60, true);
    }
    rb::Button& pause =
        button(s, "PauseButton", c, {0.5f, 1}, {0, clocked ? -112.0f : -30.0f}, {90, 60}, "II", gc, "pauseGame");
    pause.navigable = false;  // the bout's keys are its own: Escape and Start pause
    caption(s, hints, pause.gameObject(), {0, -46}, {160, 28}, "Esc", "Start");
}

// The stick's caption for the keys that move and jump: "arrows: move, up: jump" for the arrows.
std::string moveCaption(const rb::KeyBindings& keys) {
    using A = rb::BoundAction;
    if (keys[A::Left] == rb::Key::LeftArrow && keys[A::Right] == rb::Key::RightArrow && keys[A::Jump] == rb::Key::UpArrow)
        return "arrows: move, up: jump";
    return rb::moveKeysLabel(keys) + ": move, " + rb::keyLabel(keys[A::Jump]) + ": jump";
}

// The on-screen controls, each captioned with its key as the player bound it, or its pad button.
void buildControls(rb::Scene& s, ControllerScript& d, rb::GameObject& gc, ControlHintsScript& hints) {
    const rb::KeyBindings keys = rb::keyBindings();
    auto keyCaption = [&](rb::BoundAction a) { return "key " + rb::keyLabel(keys[a]); };
    auto& c = canvasObject(s, "ControlsCanvas", 2);
    d.controllsCanvas = c.getComponent<rb::Canvas>();
    auto& stick = element(s, "Joystick", c, {0, 0}, {60, 60}, {240, 240});
    image(stick, kBarBack).cornerRadius = 120;
    auto& joystick = stick.addComponent<rb::Joystick>();
    auto& knobObject = element(s, "JoystickKnob", stick, {0.5f, 0.5f}, {0, 0}, {kKnobSize, kKnobSize});
    rb::Image& knob = image(knobObject, kKnob);
    knob.cornerRadius = kKnobSize / 2;
    knob.raycastTarget = false;
    knob.setEnabled(false);
    auto& knobScript = knobObject.addComponent<StickKnobScript>();
    knobScript.stick = &joystick;
    knobScript.knob = &knob;
    caption(s, hints, stick, {0, 140}, {300, 28}, moveCaption(keys), "stick: move, up: jump");
    struct Hold {
        const char* name;
        const char* input;
        rb::Vec2 offset;
        std::string key;
        const char* pad;
    };
    for (const Hold& h : {Hold{"FistButton", "fist", {-250, 60}, keyCaption(rb::BoundAction::Fist), "pad A"},
                          Hold{"KickButton", "kick", {-60, 60}, keyCaption(rb::BoundAction::Kick), "pad B"},
                          Hold{"BlockButton", "block", {-155, 236}, keyCaption(rb::BoundAction::Block), "pad X"}}) {
        auto& o = element(s, h.name, c, {1, 0}, h.offset, {150, 150});
        image(o, kPanel).cornerRadius = 75;
        o.addComponent<rb::HoldButton>().virtualButton = h.input;
        text(element(s, std::string(h.name) + "Label", o, {0.5f, 0.5f}, {0, 10}, {150, 150}), h.input, 30);
        caption(s, hints, o, {0, -34}, {150, 28}, h.key, h.pad);
    }
    d.spellButton = &button(s, "SpellButton", c, {1, 0}, {-60, 420}, {190, 90}, "SPELL", gc, "fireSpell");
    d.spellButton->navigable = false;
    caption(s, hints, d.spellButton->gameObject(), {0, -60}, {190, 28}, keyCaption(rb::BoundAction::Spell), "pad Y");
}

void buildPause(rb::Scene& s, ControllerScript& d, rb::GameObject& gc, rb::GameObject& card) {
    auto& c = canvasObject(s, "PauseCanvas", 3);
    d.pauseCanvas = c.getComponent<rb::Canvas>();
    auto& dim = element(s, "PauseDim", c, {0.5f, 0.5f}, {0, 0}, {4000, 4000});
    image(dim, {0, 0, 0, 0.35f}).raycastTarget = false;
    text(element(s, "PausedTitle", c, {0.5f, 0.5f}, {0, 170}, {600, 100}), "Paused", 72, true);
    // The pause and result screens are dialogs: their buttons look like the menus' buttons.
    menuui::button(s, c, "ResumeButton", {{0.5f, 0.5f}, {0, 40}, {320, 90}}, "Resume", gc, "unPauseGame");
    menuui::button(s, c, "ControlsButton", {{0.5f, 0.5f}, {0, -70}, {320, 80}}, "Controls", card, "showControls");
    // Leaves as the result screen's map button does: this bout gives no point and no report.
    menuui::button(s, c, "QuitToMapButton", {{0.5f, 0.5f}, {0, -186}, {320, 80}}, "Quit to map", gc, "goHome");
}

// The result: a column at one side of the screen (ResultPanelPlace takes the side away from the
// winner, whose celebration stays in view), from the title down to the ways out.
void buildResult(rb::Scene& s, ControllerScript& d, rb::GameObject& gc) {
    auto& c = canvasObject(s, "GameOverCanvas", 4);
    d.gameOverCanvas = c.getComponent<rb::Canvas>();
    const rb::Vec2 kPanelSize{460, 640};
    auto& panel = element(s, "ResultPanel", c, {1, 0.5f}, {-ResultPanelPlace::kMargin, 0}, kPanelSize);
    rb::Image& card = image(panel, kResultPanel);
    card.cornerRadius = 24;
    card.card = true;
    d.gameoverTitleText = &text(element(s, "GameOverTitle", panel, {0.5f, 1}, {0, -24}, {420, 80}), "", 68, true);
    rb::Image** stars[] = {&d.star1, &d.star2, &d.star3};
    rb::Image** backs[] = {&d.starbg1, &d.starbg2, &d.starbg3};
    constexpr float kStarY = -112, kStar = 84;
    for (int i = 0; i < 3; ++i) {
        const rb::Vec2 at{static_cast<float>(i - 1) * 104, kStarY};
        *backs[i] = &image(element(s, "StarBg" + std::to_string(i + 1), panel, {0.5f, 1}, at, rb::Vec2(kStar)), kStarBack, "star");
        *stars[i] = &image(element(s, "Star" + std::to_string(i + 1), panel, {0.5f, 1}, at, rb::Vec2(kStar)), kGold, "star");
    }
    d.skull = &image(element(s, "Skull", panel, {0.5f, 1}, {0, kStarY}, {92, 92}), {0.9f, 0.9f, 0.9f, 1}, "skull");
    d.skull->setEnabled(false);
    // The winner's face and name, filled in when the result comes up, beside the score.
    auto& face = element(s, "WinnerPortrait", panel, {0.5f, 1}, {-120, -222}, {96, 96});
    auto& winner = face.addComponent<ResultPortrait>(d.session());
    winner.portrait = &image(face, {1, 1, 1, 0});
    winner.portrait->cornerRadius = 48;
    winner.portrait->raycastTarget = false;
    winner.name = &text(element(s, "WinnerName", panel, {0.5f, 1}, {-120, -326}, {190, 60}), "", 22);
    winner.director = &d;
    winner.resultCanvas = d.gameOverCanvas;
    text(element(s, "ScoreLabel", panel, {0.5f, 1}, {90, -228}, {200, 32}), "Score", 22).color = kCaption;
    d.scoreText = &text(element(s, "ScoreText", panel, {0.5f, 1}, {90, -270}, {200, 56}), "0", 44);
    // Where the point went, in the state's own name.
    d.pointLineText = &text(element(s, "PointLine", panel, {0.5f, 1}, {0, -380}, {400, 70}), "", 22);
    // The pair stands further under the wide button than their centres stand apart, so that by
    // keys Up from either reaches it while Left and Right stay in the row.
    const rb::Vec2 kWide{400, 68}, kHalf{192, 68};
    constexpr float kWideY = 156, kPairY = 40, kPairX = 104;
    menuui::button(s, panel, "FightAgainButton", {{0.5f, 0}, {0, kWideY}, kWide}, "Fight again", gc, "restartFight")
        .defaultFocus = true;
    menuui::button(s, panel, "ShareButton", {{0.5f, 0}, {-kPairX, kPairY}, kHalf}, "Share", gc, "share");
    menuui::button(s, panel, "HomeButton", {{0.5f, 0}, {kPairX, kPairY}, kHalf}, "Map", gc, "goHome");
    auto& place = c.addComponent<ResultPanelPlace>();
    place.director = &d;
    place.resultCanvas = d.gameOverCanvas;
    place.panel = panel.getComponent<rb::RectTransform>();
}

// "Watching" under the opponent's bar, above every other canvas, while a replay plays, with how
// to pause it under it; the arena dimmed while it is held; and the result's "Fight for" the state.
void buildWatchingMark(rb::Scene& s, GameSession& session, const ControllerScript& director) {
    auto& c = canvasObject(s, "WatchingCanvas", 5);
    auto& script = c.addComponent<WatchingMarkScript>(session);
    script.controls = director.controllsCanvas;
    script.canvas = c.getComponent<rb::Canvas>();
    script.canvas->setEnabled(false);
    script.pausedDim = &image(element(s, "WatchingPausedDim", c, {0.5f, 0.5f}, {0, 0}, {4000, 4000}), {0, 0, 0, 0.35f});
    script.pausedDim->raycastTarget = false;
    script.pausedDim->setEnabled(false);
    const rb::Vec2 markSize{WatchingMarkScript::kWatchingWidth, WatchingMarkScript::kMarkHeight};
    auto& mark = element(s, "WatchingMark", c, {1, 1}, {-WatchingMarkScript::kMargin, -148}, markSize);
    script.place = mark.getComponent<rb::RectTransform>();
    if (rb::GameObject* panel = s.find("ResultPanel")) script.resultPanel = panel->getComponent<rb::RectTransform>();
    image(mark, {0, 0, 0, 0.45f}).cornerRadius = 10;
    script.mark = &text(element(s, "WatchingMarkText", mark, {0.5f, 0.5f}, {0, 0}, markSize), "Watching", 26);
    // How to pause, on a plate of its own under the mark.
    auto& hint = element(s, "WatchingHint", mark, {0.5f, 0}, {0, -40}, {300, 34});
    image(hint, {0, 0, 0, 0.45f}).cornerRadius = 10;
    script.hint = &text(element(s, "WatchingHintText", hint, {0.5f, 0.5f}, {0, 0}, {300, 34}), "", 20);
    rb::GameObject* panel = s.find("ResultPanel");
    if (!panel) return;
    for (rb::GameObject* o : {s.find("ShareButton"), s.find("FightAgainButton")}) {
        rb::Button* b = o ? o->getComponent<rb::Button>() : nullptr;
        (o && o->name() == "ShareButton" ? script.shareButton : script.fightAgainButton) = b;
    }
    // In Fight again's place: it moves to Share's once a watched bout's result shows.
    const rb::RectTransform* again =
        script.fightAgainButton ? script.fightAgainButton->gameObject().getComponent<rb::RectTransform>() : nullptr;
    if (!again) return;
    rb::Button& fightFor = menuui::button(s, *panel, "FightForStateButton",
                                          {again->anchorMin, again->anchoredPosition, again->sizeDelta}, "", c, "fightForState");
    script.fightForStateButton = &fightFor;
    if (rb::GameObject* label = fightFor.gameObject().findByNamePart("Label", rb::GameObject::Search::ChildrenFirst))
        script.fightForStateLabel = label->getComponent<rb::Text>();
}

void buildFightScene(rb::Scene& s, GameSession& session) {
    // The fighters' solid bodies (their roots, on this layer) collide, so the fighters never stand
    // inside each other; their bone triggers stay on the default layer and meet as before.
    rb::Physics::setLayerCollision(kFighterLayer, kFighterLayer, true);
    auto& gc = s.createObject("GameController");
    auto& director = gc.addComponent<ControllerScript>(session);
    director.dhamaka = rb::Prefab{"dhamaka"};
    director.spell = rb::Prefab{"MagicSpell"};
    buildCameras(s);
    auto& arena = s.createObject("Arena");
    rb::loadModelInto(arena, "Arena");
    markArenaDetails(arena);
    buildSounds(s);
    auto& hints = s.createObject("ControlHints").addComponent<ControlHintsScript>();
    buildOverlay(s, director, gc, hints);
    buildControls(s, director, gc, hints);
    ControlsCardScript& card = addControlsCard(s, false);
    buildPause(s, director, gc, card.gameObject());
    buildResult(s, director, gc);
    // Escape: put the card away, else pause or resume as the buttons shown allow, else leave the
    // result for the map. A bout behind another window pauses itself.
    auto& keys = gc.addComponent<KeyShortcutScript>();
    keys.shortcuts.push_back({rb::Key::Escape, {"hideControls", "pauseGame", "unPauseGame", "goHome"}});
    gc.addComponent<FocusPauseScript>();
    gc.addComponent<ChestStopScript>();
    gc.addComponent<StageEndsScript>();
    buildWatchingMark(s, session, director);
}

}  // namespace

void registerFightScene() { addGameScene("fightScene", buildFightScene); }
