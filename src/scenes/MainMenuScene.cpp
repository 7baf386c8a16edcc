// Scene data of "mainMenu": the data holder, the main screen with its turntable and two
// candidates, the camera, the sound object (menu music, button sound) and the interface with the
// play and privacy buttons. The banner is the main screen's own.
#include "data/ConstantsScript.h"
#include "data/MainScreenController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "scenes/MenuUi.h"
#include "scenes/SceneParts.h"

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
constexpr float kFollowHeight = 1.0f;

void addSounds(rb::Scene& s, MainScreenController& screen) {
    rb::GameObject& sounds = s.createObject("soundobject");
    auto& music = sounds.addComponent<rb::AudioSource>();
    music.clipName = "menu_music";
    music.loop = true;
    sounds.addComponent<rb::AudioSource>().clipName = "button";
    screen.soundobject = &sounds;
}

void addInterface(rb::Scene& s, rb::GameObject& screen) {
    rb::GameObject& canvas = menuui::canvas(s, "Canvas");
    canvas.getComponent<rb::Canvas>()->matchWidthOrHeight = kFollowHeight;
    rb::Text& title = menuui::text(s, canvas, "Title", {{0.5f, 1}, {0, -70}, {900, 100}}, "RALLYBRAWL", kTitleSize);
    title.title = true;
    menuui::button(s, canvas, "PlayButton", {{0.5f, 0}, {0, 146}, {300, 76}}, "PLAY", screen, "gotoMapScreen");
    menuui::button(s, canvas, "PrivacyButton", {{1, 0}, {-130, 150}, {220, 56}}, "Privacy", screen,
                   "gotoPrivacyPolicy");
}

}  // namespace

void registerMainMenuScene() {
    rb::Registry::addScene("mainMenu", [](rb::Scene& s) {
        auto& cs = s.createObject("ConstantsHolder").addComponent<ConstantsScript>();
        cs.characterPrefabArray = {{"Emmerich"}, {"Marisol"}, {"Osgood"}, {"Dunmere"}};

        rb::GameObject& camera = s.createObject("Main Camera");
        camera.transform().setPosition(kCameraPosition);
        camera.transform().lookAt(kTurntableCentre + kCameraAim);
        camera.addComponent<rb::Camera>().fieldOfView = kCameraFov;

        rb::GameObject& cube = s.createObject("cube");
        cube.transform().setPosition(kTurntableCentre);

        rb::GameObject& screenObject = s.createObject("MainScreen");
        auto& screen = screenObject.addComponent<MainScreenController>();
        screen.cube = &cube;
        addSounds(s, screen);
        addInterface(s, screenObject);
    });
}
