// Scene data of "map": the map of the 50 states with MapScript on its root, the state picker on
// "3DTouchHandler", the camera looking straight down, the title, the two party texts, the zoom
// and fight buttons, the big message, the sound object (menu music, button, map touch), the
// states' names over the map, while results wait to be sent a quiet line above the banner, and
// the live standings with their line at the bottom.
#include <memory>
#include <string>

#include "screens/map/LiveStandingsScript.h"
#include "screens/map/MapScript.h"
#include "screens/map/StandingsAgeScript.h"
#include "screens/map/StateFocusMark.h"
#include "screens/map/StateHighlightScript.h"
#include "screens/map/StateLabels.h"
#include "screens/map/TouchHandlerStateSelect.h"
#include "platform/assets/ModelLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "screens/shared/KeyShortcutScript.h"
#include "screens/map/ElectoralBar.h"
#include "screens/shared/MenuUi.h"
#include "screens/shared/SceneLink.h"
#include "screens/SceneParts.h"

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
const rb::Vec2 kPlateSize{400, 72};  // the count and, under it, the party it counts
const rb::Color kPlateColour{1, 1, 1, 0.9f};
constexpr float kPlateCorner = 14;
const rb::Color kBigMessageColour{1, 0.92f, 0.3f, 1};
constexpr float kPartyCaptionSize = 17;
const rb::Vec2 kLegendSize{220, 56};
const rb::Color kLegendBack{1, 1, 1, 0.85f};
const rb::Color kLegendText{0.12f, 0.14f, 0.22f, 1};
const rb::Color kUnplayed{0.7f, 0.7f, 0.7f, 1};  // the map's grey and yellow, as MapScript paints them
const rb::Color kTied{1, 1, 0, 1};
// Between the bottom buttons, clear of the banner (90 reference pixels high, more on squarer screens).
const menuui::Placement kWaitingPlace{{0.5f, 0}, {0, 128}, {260, 32}};
// Where the line that the standings are old stands, over the waiting results when they show.
const menuui::Placement kStandingsAgePlace{{0.5f, 0}, {0, 128}, {600, 32}};
constexpr float kWaitingTextSize = 17;
// The line about live changes: above the banner, between the zoom and the fight buttons (and
// above the waiting results while they show).
// Room for two lines when a line sums up several changes.
const menuui::Placement kNewsPlace{{0.5f, 0}, {0, 136}, {600, 60}};
const rb::Vec2 kNewsTextSize{580, 56};
constexpr float kNewsSize = 22;
constexpr float kNewsCorner = 12;

// Open sea around the map's own (which ends not far past the overview's edges), just below it, so
// that a view turned towards the horizon sees water rather than the end of the world.
constexpr float kOpenSeaHalfSize = 100;              // metres
constexpr float kOpenSeaY = -0.03f;                  // under the map's sea at -0.02
const rb::Vec3 kSeaColour{0.16f, 0.3f, 0.52f};        // the map's sea (tools/mapgen)

void addOpenSea(rb::Scene& s) {
    auto mesh = std::make_shared<rb::MeshData>();
    for (const rb::Vec2 corner : {rb::Vec2(-1, -1), rb::Vec2(1, -1), rb::Vec2(1, 1), rb::Vec2(-1, 1)}) {
        mesh->positions.push_back({corner.x * kOpenSeaHalfSize, kOpenSeaY, corner.y * kOpenSeaHalfSize});
        mesh->normals.push_back({0, 1, 0});
        mesh->colors.push_back(kSeaColour);
    }
    mesh->indices = {0, 2, 1, 0, 3, 2};  // facing up
    auto& r = s.createObject("OpenSea").addComponent<rb::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.castShadows = false;
}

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
    auto& plate = *menuui::panel(s, canvas, name, at, kPlateColour).getComponent<rb::Image>();
    plate.cornerRadius = kPlateCorner;
    plate.card = true;
}

// A small caption inside a plate that names the party its number counts.
void addPartyCaption(rb::Scene& s, rb::GameObject& canvas, const std::string& name, const menuui::Placement& plate,
                     const std::string& party, rb::Color colour) {
    menuui::Placement at = plate;
    at.position.y -= 22;
    at.size = {plate.size.x, 24};
    rb::Text& t = menuui::text(s, canvas, name, at, party, kPartyCaptionSize);
    t.color = colour;
    t.title = true;
}

// Grey: nobody has won the state yet; yellow: both parties have won it equally often.
void addLegend(rb::Scene& s, rb::GameObject& canvas) {
    const menuui::Placement at{{0, 1}, {130, -134}, kLegendSize};  // under the Republican plate, beside the map
    rb::GameObject& legend = menuui::panel(s, canvas, "MapLegend", at, kLegendBack);
    legend.getComponent<rb::Image>()->card = true;
    legend.getComponent<rb::Image>()->cornerRadius = 10;
    struct Entry {
        const char* name;
        rb::Color colour;
        const char* text;
        float y;
    };
    for (const Entry e : {Entry{"LegendGrey", kUnplayed, "not fought for yet", 13},
                          Entry{"LegendYellow", kTied, "tied", -13}}) {
        rb::GameObject& swatch = menuui::panel(s, legend, std::string(e.name) + "Swatch", {{0, 0.5f}, {24, e.y}, {18, 18}}, e.colour);
        swatch.getComponent<rb::Image>()->cornerRadius = 4;
        rb::Text& t = menuui::text(s, legend, std::string(e.name) + "Text", {{0, 0.5f}, {128, e.y}, {170, 24}}, e.text, 18);
        t.align = rb::Text::Align::Left;
        t.color = kLegendText;
    }
}

// Results the web service has not had yet: a small light pill, as the legend is, hidden while none wait.
void addWaitingLine(rb::Scene& s, rb::GameObject& canvas, MapScript& map) {
    rb::GameObject& pill = menuui::panel(s, canvas, "WaitingResults", kWaitingPlace, kLegendBack);
    pill.getComponent<rb::Image>()->cornerRadius = kWaitingPlace.size.y * 0.5f;
    pill.addComponent<rb::KeepClear>();  // notices stay off it
    map.waitingPanel = &pill;
    map.waitingText = &menuui::text(s, pill, "WaitingResultsText", {{0.5f, 0.5f}, {0, 0}, kWaitingPlace.size}, "",
                                    kWaitingTextSize);
    map.waitingText->color = kLegendText;
}

// Hidden while the web service answers: since when the standings are.
void addStandingsAge(rb::Scene& s, rb::GameObject& canvas, GameSession& session, MapScript& map,
                     LiveStandingsScript& live) {
    rb::GameObject& pill = menuui::panel(s, canvas, "StandingsAge", kStandingsAgePlace, kLegendBack);
    pill.getComponent<rb::Image>()->cornerRadius = kStandingsAgePlace.size.y * 0.5f;
    auto& age = s.createObject("StandingsAgeCheck").addComponent<StandingsAgeScript>(session);
    age.map = &map;
    age.plate = &pill;
    age.line = &menuui::text(s, pill, "StandingsAgeText", {{0.5f, 0.5f}, {0, 0}, kStandingsAgePlace.size}, "",
                             kWaitingTextSize);
    age.line->color = kLegendText;
    age.keepAbove = map.waitingPanel;
    live.age = &age;
}

// Hidden until the live standings have news; taps go through it to the map.
void addLiveNews(rb::Scene& s, rb::GameObject& canvas, LiveStandingsScript& live) {
    rb::GameObject& plate = menuui::panel(s, canvas, "LiveNewsPlate", kNewsPlace, kPlateColour);
    auto& image = *plate.getComponent<rb::Image>();
    image.cornerRadius = kNewsCorner;
    image.raycastTarget = false;
    plate.addComponent<rb::KeepClear>();  // where the news comes, notices never stand
    rb::Text& line = menuui::text(s, plate, "LiveNews", {{0.5f, 0.5f}, {0, 0}, kNewsTextSize}, "", kNewsSize);
    line.color = kLegendText;
    live.newsText = &line;
    live.newsPlate = &image;
}

void addInterface(rb::Scene& s, GameSession& session, MapScript& map, TouchHandlerStateSelect& picker,
                  LiveStandingsScript& live) {
    rb::GameObject& canvas = menuui::canvas(s, "Canvas");
    // The title sits level with the party plates, its box hugging its line: the top edge above it
    // is the electoral bar's. The key of the state picked, read by the map, is not drawn: the title
    // over it names the state.
    const menuui::Placement titleAt{{0.5f, 1}, {0, -62}, {800, 40}};
    rb::Text& key = menuui::text(s, canvas, "StateTitle", titleAt, "Select a state!", kTitleSize);
    key.setEnabled(false);
    map.txtstate = &key;
    rb::Text& title = menuui::text(s, canvas, "StateTitleShown", titleAt, "Select a state!", kTitleSize);
    title.gameObject().addComponent<rb::KeepClear>();  // notices leave the state's name in view
    title.title = true;
    map.shownTitle = &title;
    // Light plates keep the party texts readable over states of their own colour and over the sea.
    const menuui::Placement republicanPlate{{0, 1}, {230, -62}, kPlateSize};
    const menuui::Placement democraticPlate{{1, 1}, {-230, -62}, kPlateSize};
    addPlate(s, canvas, "RepublicanPlate", republicanPlate);
    addPlate(s, canvas, "DemocraticPlate", democraticPlate);
    addPartyCaption(s, canvas, "RepublicanCaption", republicanPlate, "Republicans", kRepublicanText);
    addPartyCaption(s, canvas, "DemocraticCaption", democraticPlate, "Democrats", kDemocraticText);
    addLegend(s, canvas);
    addElectoralBar(s, canvas, session);
    addWaitingLine(s, canvas, map);
    addStandingsAge(s, canvas, session, map, live);
    map.sct = &menuui::text(s, canvas, "RepublicanText", {{0, 1}, {230, -50}, {420, 50}}, "", kPartySize);
    map.sct->color = kRepublicanText;
    map.sch = &menuui::text(s, canvas, "DemocraticText", {{1, 1}, {-230, -50}, {420, 50}}, "", kPartySize);
    map.sch->color = kDemocraticText;
    rb::GameObject& handler = picker.gameObject();
    // Keys and pads move a focus over the states instead (the picker's); Escape and Enter stand
    // for these buttons.
    picker.zoombutton = &menuui::button(s, canvas, "ZoomButton", {{0, 0}, {130, 150}, {200, 76}}, "Zoom out", handler,
                                        "zoomToogle");
    picker.zoombutton->navigable = false;
    menuui::button(s, canvas, "FightButton", {{1, 0}, {-150, 150}, {240, 90}}, "FIGHT!", handler,
                   "showSelectFighterScreen")
        .navigable = false;
    // Back to the main screen; Escape zooms out first where the map is zoomed in.
    rb::GameObject& links = s.createObject("MapLinks");
    auto& back = links.addComponent<SceneLink>();
    back.method = "gotoMainScreen";
    back.scene = "mainMenu";
    links.addComponent<KeyShortcutScript>().shortcuts = {{rb::Key::Escape, {"zoomToogle", "gotoMainScreen"}}};
    menuui::button(s, canvas, "BackButton", {{0, 0}, {100, 266}, {150, 60}}, "Back", links, "gotoMainScreen").navigable =
        false;
    picker.bigmessage = &menuui::text(s, canvas, "BigMessage", {{0.5f, 0.5f}, {0, 0}, {1100, 140}}, "", kBigMessageSize);
    picker.bigmessage->title = true;
    picker.bigmessage->color = kBigMessageColour;
    addLiveNews(s, canvas, live);
    live.keepAbove = map.waitingPanel;
}

}  // namespace

void registerMapScene() {
    // The map file is large: parsed at start-up, the map opens without a pause after the play button.
    rb::preloadModel(kMapModel);
    addGameScene("map", [](rb::Scene& s, GameSession& session) {
        addCameraAndLight(s);
        addOpenSea(s);
        rb::GameObject& root = s.createObject("USMap");
        rb::loadModelInto(root, kMapModel);
        auto& map = root.addComponent<MapScript>(session);
        rb::GameObject& handler = s.createObject("3DTouchHandler");
        handler.transform().setPosition(kTouchHandlerPosition);
        auto& picker = handler.addComponent<TouchHandlerStateSelect>(session);
        picker.labelModel = kMapModel;
        rb::GameObject& sounds = addSounds(s);
        map.soundObject = &sounds;
        picker.soundsObject = &sounds;
        auto& live = s.createObject("LiveStandings").addComponent<LiveStandingsScript>(session);
        live.map = &map;
        addInterface(s, session, map, picker, live);
        auto& highlight = s.createObject("StateHighlight").addComponent<StateHighlightScript>(session);
        highlight.mapRoot = &root;
        live.highlight = &highlight;
        auto& labels = s.createObject("StateLabels").addComponent<StateLabels>();
        labels.model = kMapModel;
        labels.mapRoot = &root;
        s.createObject("StateFocusMark").addComponent<StateFocusMark>().picker = &picker;  // over the names
        for (const char* piece : {"StateTitle", "RepublicanPlate", "DemocraticPlate", "ZoomButton", "FightButton", "BigMessage",
                                  "BackButton", "MapLegend", "RepublicanCaption", "DemocraticCaption", "ElectoralBar",
                                  "WaitingResults", "StandingsAge", "LiveNewsPlate"})
            labels.keepClear.push_back(s.find(piece));
    });
}
