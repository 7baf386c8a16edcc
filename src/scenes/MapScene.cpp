// Scene data of "map": the map of the 50 states with MapScript on its root, the state picker on
// "3DTouchHandler", the camera looking straight down, the title, the two party texts, the zoom
// and fight buttons, the big message, the sound object (menu music, button, map touch) and the
// states' names over the map.
#include <string>

#include "menus/MapScript.h"
#include "menus/StateLabels.h"
#include "menus/TouchHandlerStateSelect.h"
#include "platform/assets/ModelLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "menus/KeyShortcutScript.h"
#include "scenes/MenuUi.h"
#include "scenes/SceneLink.h"
#include "scenes/SceneParts.h"

namespace {

const rb::Vec3 kCameraPosition{0, 7.7f, 0};
const rb::Vec3 kLookingDown{90, 0, 0};  // degrees: forward is -y, screen up is north (+z)
const rb::Vec3 kSunAngles{70, 30, 0};
// The picker stands at the zoom height, so the touch's own frame of the glide stays level.
const rb::Vec3 kTouchHandlerPosition{0, 3.0f, 0};
// The map file lies beside the models: assets/map/usmap.json.
constexpr const char* kMapModel = "../map/usmap";
constexpr float kTitleSize = 44;
constexpr float kPartySize = 26;
constexpr float kBigMessageSize = 72;
const rb::Color kRepublicanText{0.77f, 0.23f, 0.2f, 1};
const rb::Color kDemocraticText{0.3f, 0.2f, 0.86f, 1};
const rb::Vec2 kPlateSize{400, 46};
const rb::Color kPlateColour{1, 1, 1, 0.9f};
constexpr float kPlateCorner = 14;
const rb::Color kBigMessageColour{1, 0.92f, 0.3f, 1};

void addCameraAndLight(rb::Scene& s) {
    rb::GameObject& camera = s.createObject("Main Camera");
    camera.transform().setPosition(kCameraPosition);
    camera.transform().setEulerAngles(kLookingDown);
    camera.addComponent<rb::Camera>();
    rb::GameObject& sun = s.createObject("Sun");
    sun.transform().setEulerAngles(kSunAngles);
    sun.addComponent<rb::Light>().shadows = false;
}

rb::GameObject& addSounds(rb::Scene& s) {
    rb::GameObject& sounds = s.createObject("MapSounds");
    auto& music = sounds.addComponent<rb::AudioSource>();
    music.clipName = "menu_music";
    music.bus = rb::AudioSource::Bus::Music;
    music.loop = true;
    sounds.addComponent<rb::AudioSource>().clipName = "button";
    sounds.addComponent<rb::AudioSource>().clipName = "map_touch";
    return sounds;
}

void addPlate(rb::Scene& s, rb::GameObject& canvas, const std::string& name, const menuui::Placement& at) {
    menuui::panel(s, canvas, name, at, kPlateColour).getComponent<rb::Image>()->cornerRadius = kPlateCorner;
}

void addInterface(rb::Scene& s, MapScript& map, TouchHandlerStateSelect& picker) {
    rb::GameObject& canvas = menuui::canvas(s, "Canvas");
    rb::Text& title = menuui::text(s, canvas, "StateTitle", {{0.5f, 1}, {0, -50}, {800, 70}}, "Select a state!",
                                   kTitleSize);
    title.title = true;
    map.txtstate = &title;
    // Light plates keep the party texts readable over states of their own colour and over the sea.
    addPlate(s, canvas, "RepublicanPlate", {{0, 1}, {230, -50}, kPlateSize});
    addPlate(s, canvas, "DemocraticPlate", {{1, 1}, {-230, -50}, kPlateSize});
    map.sct = &menuui::text(s, canvas, "RepublicanText", {{0, 1}, {230, -50}, {420, 50}}, "", kPartySize);
    map.sct->color = kRepublicanText;
    map.sch = &menuui::text(s, canvas, "DemocraticText", {{1, 1}, {-230, -50}, {420, 50}}, "", kPartySize);
    map.sch->color = kDemocraticText;
    rb::GameObject& handler = picker.gameObject();
    picker.zoombutton = &menuui::button(s, canvas, "ZoomButton", {{0, 0}, {130, 150}, {200, 76}}, "Zoom out", handler,
                                        "zoomToogle");
    menuui::button(s, canvas, "FightButton", {{1, 0}, {-150, 150}, {240, 90}}, "FIGHT!", handler,
                   "showSelectFighterScreen");
    // Back to the main screen (Escape too).
    rb::GameObject& links = s.createObject("MapLinks");
    auto& back = links.addComponent<SceneLink>();
    back.method = "gotoMainScreen";
    back.scene = "mainMenu";
    links.addComponent<KeyShortcutScript>().shortcuts = {{rb::Key::Escape, {"gotoMainScreen"}}};
    menuui::button(s, canvas, "BackButton", {{0, 0}, {100, 250}, {150, 60}}, "Back", links, "gotoMainScreen");
    picker.bigmessage = &menuui::text(s, canvas, "BigMessage", {{0.5f, 0.5f}, {0, 0}, {1100, 140}}, "", kBigMessageSize);
    picker.bigmessage->title = true;
    picker.bigmessage->color = kBigMessageColour;
}

}  // namespace

void registerMapScene() {
    // The map file is large: parsed at start-up, the map opens without a pause after the play button.
    rb::preloadModel(kMapModel);
    rb::Registry::addScene("map", [](rb::Scene& s) {
        addCameraAndLight(s);
        rb::GameObject& root = s.createObject("USMap");
        rb::loadModelInto(root, kMapModel);
        auto& map = root.addComponent<MapScript>();
        rb::GameObject& handler = s.createObject("3DTouchHandler");
        handler.transform().setPosition(kTouchHandlerPosition);
        auto& picker = handler.addComponent<TouchHandlerStateSelect>();
        rb::GameObject& sounds = addSounds(s);
        map.soundObject = &sounds;
        picker.soundsObject = &sounds;
        addInterface(s, map, picker);
        auto& labels = s.createObject("StateLabels").addComponent<StateLabels>();
        labels.model = kMapModel;
        labels.mapRoot = &root;
        for (const char* piece : {"StateTitle", "RepublicanPlate", "DemocraticPlate", "ZoomButton", "FightButton", "BigMessage",
                                  "BackButton"})
            labels.keepClear.push_back(s.find(piece));
    });
}
