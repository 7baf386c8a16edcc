// Scene data of "mainMenu": the data holder, the main screen with its turntable and two
// candidates, the camera, the sound object (menu music, button sound) and the interface with the
// play, privacy, settings and quit buttons, the settings panel and the quit question. Escape closes
// what is open, else asks to quit. The banner is the main screen's own.
#include "data/ConstantsScript.h"
#include "screens/main/MainScreenController.h"
#include "screens/shared/KeyShortcutScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "screens/shared/MenuUi.h"
#include "screens/SceneParts.h"
#include "screens/settings/CreditsPanel.h"
#include "screens/settings/KeysPanel.h"
#include "screens/settings/SettingsPanel.h"

namespace {

// The candidates stand between the title and the play button: heads about a quarter down the
// screen, feet at about 0.72 of its height, the play button below them and the banner under that.
// The interface follows the screen's height like the camera's vertical view does, so the layout
// holds at 16:9, 16:10 and 4:3 alike.
const rb::Vec3 kCameraPosition{-0.68f, 1.3f, -13.3f};
const rb::Vec3 kTurntableCentre{-0.68f, 0, -8};
const rb::Vec3 kCameraAim{0, 0.85f, 0};  // above the turntable's centre
constexpr float kCameraFov = 40;
constexpr float kTitleSize = 64;
constexpr int kDialogOrder = 11;
constexpr float kFollowHeight = 1.0f;

void addSounds(rb::Scene& s, MainScreenController& screen) {
    rb::GameObject& sounds = s.createObject("soundobject");
    auto& music = sounds.addComponent<rb::AudioSource>();
    music.clipName = "menu_music";
    music.bus = rb::AudioSource::Bus::Music;
    music.loop = true;
    sounds.addComponent<rb::AudioSource>().clipName = "button";
    screen.soundobject = &sounds;
}

// "Quit Rallybrawl?" with its two answers; a tap beside the dialog answers no.
rb::GameObject& addQuitDialog(rb::Scene& s, rb::GameObject& screen) {
    rb::GameObject& canvas = menuui::canvas(s, "QuitCanvas");
    canvas.getComponent<rb::Canvas>()->sortingOrder = kDialogOrder;
    const menuui::Dialog quit = menuui::dialog(s, canvas, "Quit", {{0.5f, 0.5f}, {0, 0}, {560, 260}});
    quit.cover.bind(screen, "cancelQuit");
    rb::GameObject& panel = quit.panel;
    menuui::text(s, panel, "QuitQuestion", {{0.5f, 1}, {0, -70}, {520, 70}}, "Quit Rallybrawl?", 48).title = true;
    menuui::button(s, panel, "QuitYes", {{0.5f, 0}, {-120, 70}, {200, 72}}, "Quit", screen, "confirmQuit");
    menuui::button(s, panel, "QuitNo", {{0.5f, 0}, {120, 70}, {200, 72}}, "Stay", screen, "cancelQuit");
    canvas.setActive(false);
    return canvas;
}

void addInterface(rb::Scene& s, rb::GameObject& screen, MainScreenController& controller) {
    rb::GameObject& canvas = menuui::canvas(s, "Canvas");
    canvas.getComponent<rb::Canvas>()->matchWidthOrHeight = kFollowHeight;
    rb::Text& title = menuui::text(s, canvas, "Title", {{0.5f, 1}, {0, -70}, {560, 96}}, "RALLYBRAWL", kTitleSize);
    title.gameObject().addComponent<rb::KeepClear>();  // notices stand off the game's name
    title.title = true;
    menuui::button(s, canvas, "PlayButton", {{0.5f, 0}, {0, 146}, {300, 76}}, "PLAY", screen, "gotoMapScreen");
    menuui::button(s, canvas, "PrivacyButton", {{1, 0}, {-130, 150}, {220, 56}}, "Privacy", screen,
                   "gotoPrivacyPolicy");
    menuui::button(s, canvas, "SettingsButton", {{0, 0}, {130, 150}, {220, 56}}, "Settings", screen, "openSettings");
    controller.quitButton =
        &menuui::button(s, canvas, "QuitButton", {{1, 1}, {-110, -50}, {170, 56}}, "Quit", screen, "askToQuit").gameObject();
}

}  // namespace

void registerMainMenuScene() {
    addGameScene("mainMenu", [](rb::Scene& s, GameSession& session) {
        auto& cs = s.createObject("ConstantsHolder").addComponent<ConstantsScript>(session);
        cs.characterPrefabArray = {{"Emmerich"}, {"Marisol"}, {"Osgood"}, {"Dunmere"}};

        rb::GameObject& camera = s.createObject("Main Camera");
        camera.transform().setPosition(kCameraPosition);
        camera.transform().lookAt(kTurntableCentre + kCameraAim);
        camera.addComponent<rb::Camera>().fieldOfView = kCameraFov;

        rb::GameObject& cube = s.createObject("cube");
        cube.transform().setPosition(kTurntableCentre);

        rb::GameObject& screenObject = s.createObject("MainScreen");
        auto& screen = screenObject.addComponent<MainScreenController>(session);
        screen.cube = &cube;
        addSounds(s, screen);
        addInterface(s, screenObject, screen);
        addSettingsPanel(s, screenObject);
        addKeysPanel(s, screenObject);
        addCreditsPanel(s, screenObject);
        screen.quitDialog = &addQuitDialog(s, screenObject);
        auto& keys = screenObject.addComponent<KeyShortcutScript>();
        // Enter presses the focused button: PLAY at first, Quit in the quit question.
        keys.shortcuts = {{rb::Key::Escape, {"closeKeys", "closeCredits", "closeSettings", "cancelQuit", "askToQuit"}}};
    });
}
