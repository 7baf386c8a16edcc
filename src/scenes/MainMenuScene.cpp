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

const rb::Vec3 kCameraPosition{-0.68f, 1.3f, -12.5f};
const rb::Vec3 kTurntableCentre{-0.68f, 0, -8};
constexpr float kCameraFov = 40;
constexpr float kTitleSize = 64;

void addSounds(rb::Scene& s, MainScreenController& screen) {
    rb::GameObject& sounds = s.createObject("soundobject");
    auto& music = sounds.addComponent<rb::AudioSource>();
    music.clipName = "menu_music";
    music.bus = rb::AudioSource::Bus::Music;
    music.loop = true;
    sounds.addComponent<rb::AudioSource>().clipName = "button";
    screen.soundobject = &sounds;
}

void addInterface(rb::Scene& s, rb::GameObject& screen) {
    rb::GameObject& canvas = menuui::canvas(s, "Canvas");
    rb::Text& title = menuui::text(s, canvas, "Title", {{0.5f, 1}, {0, -70}, {900, 100}}, "RALLYBRAWL", kTitleSize);
    title.title = true;
    menuui::button(s, canvas, "PlayButton", {{0.5f, 0}, {0, 190}, {320, 96}}, "PLAY", screen, "gotoMapScreen");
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
        camera.transform().lookAt(kTurntableCentre + rb::Vec3(0, 1, 0));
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
