// Scene data of "charSelect": a lit stage turned about by the orbit camera, the two spinning
// question marks where the models will stand, confetti over each spot, the four candidate buttons,
// play, back, the loading panel, the texts and the sound object (menu music, button).
#include <array>
#include <memory>

#include "screens/selection/QuestionMarkScript.h"
#include "screens/selection/SelectPlayerSceneScript.h"
#include "screens/selection/SmoothCameraOrbit.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleEmitter.h"
#include "screens/shared/KeyShortcutScript.h"
#include "screens/shared/ControlsCard.h"
#include "screens/shared/MenuUi.h"
#include "screens/SceneParts.h"

namespace {

const rb::Vec3 kStageCentre{0, 1.0f, -8};
constexpr float kWideAspect = 16.0f / 9.0f;
const rb::Vec3 kCameraPosition{0, 1.6f, -13.2f};
const rb::Vec3 kSunAngles{50, 20, 0};
constexpr float kCameraFov = 40;
constexpr float kOrbitSpeed = 40;  // slow idle circling: 0.04 degrees a tick at full ramp
// A drag tilts the camera between level with the stage and a view from above, never under it.
constexpr std::int32_t kOrbitLowestPitch = 0, kOrbitHighestPitch = 35;  // degrees
constexpr float kMarkHeight = 1.0f;
constexpr float kConfettiHeight = 2.6f;
const rb::Vec3 kStageSize{7, 0.2f, 4};
constexpr float kMarkCell = 0.13f;  // metres: one block of the question mark
const rb::Color kStageColour{0.55f, 0.12f, 0.16f, 1};
const rb::Color kMarkColour{1, 0.85f, 0.2f, 1};
constexpr float kHeadingSize = 48;
constexpr float kWhoPlaysSize = 34;
constexpr float kStateSize = 30;

// A box of `size` centred on the origin, flat-shaded, white (tinted by the material colour).
std::shared_ptr<rb::MeshData> boxMesh(const rb::Vec3& size) {
    auto mesh = std::make_shared<rb::MeshData>();
    const rb::Vec3 h = size * 0.5f;
    // Face normal and two axes whose cross product is the normal, so triangles face outwards.
    const std::array<std::array<rb::Vec3, 3>, 6> faces = {{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                                                            {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
                                                            {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
                                                            {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
                                                            {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
                                                            {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}}};
    for (const auto& [n, u, v] : faces) {
        const auto base = static_cast<unsigned>(mesh->positions.size());
        for (const rb::Vec2 corner : {rb::Vec2(-1, -1), rb::Vec2(1, -1), rb::Vec2(1, 1), rb::Vec2(-1, 1)}) {
            mesh->positions.push_back((n + u * corner.x + v * corner.y) * h);
            mesh->normals.push_back(n);
            mesh->colors.push_back({1, 1, 1});
        }
        for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(base + i);
    }
    return mesh;
}

// A question mark of blocks, in the low-poly look of the stage, centred on the origin.
std::shared_ptr<rb::MeshData> questionMarkMesh() {
    static const char* const kRows[] = {".XXX.", "X...X", "....X", "...X.", "..X..", ".....", "..X.."};
    constexpr int kRowCount = 7, kColumns = 5;
    auto mesh = std::make_shared<rb::MeshData>();
    const auto block = boxMesh(rb::Vec3(kMarkCell));
    for (int row = 0; row < kRowCount; ++row)
        for (int col = 0; col < kColumns; ++col) {
            if (kRows[row][col] != 'X') continue;
            const rb::Vec3 centre{(static_cast<float>(col) - (kColumns - 1) * 0.5f) * kMarkCell,
                                  ((kRowCount - 1) * 0.5f - static_cast<float>(row)) * kMarkCell, 0};
            const auto base = static_cast<unsigned>(mesh->positions.size());
            for (const rb::Vec3& p : block->positions) mesh->positions.push_back(p + centre);
            mesh->normals.insert(mesh->normals.end(), block->normals.begin(), block->normals.end());
            mesh->colors.insert(mesh->colors.end(), block->colors.begin(), block->colors.end());
            for (unsigned i : block->indices) mesh->indices.push_back(base + i);
        }
    return mesh;
}

rb::GameObject& addMesh(rb::Scene& s, const std::string& name, const rb::Vec3& at, std::shared_ptr<rb::MeshData> mesh,
                        const rb::Color& colour) {
    rb::GameObject& o = s.createObject(name);
    o.transform().setPosition(at);
    auto& r = o.addComponent<rb::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.color = colour;
    return o;
}

rb::GameObject& addBox(rb::Scene& s, const std::string& name, const rb::Vec3& at, const rb::Vec3& size,
                       const rb::Color& colour) {
    return addMesh(s, name, at, boxMesh(size), colour);
}

void addStage(rb::Scene& s) {
    rb::GameObject& camera = s.createObject("StageCamera");
    camera.transform().setPosition(kCameraPosition);
    camera.transform().lookAt(kStageCentre);
    auto& view = camera.addComponent<rb::Camera>();
    view.fieldOfView = kCameraFov;
    view.narrowestAspect = kWideAspect;  // on a 4:3 screen both models stay clear of the plates
    rb::GameObject& centre = s.createObject("StageCentre");
    centre.transform().setPosition(kStageCentre);
    auto& orbit = camera.addComponent<SmoothCameraOrbit>();
    orbit.target = &centre;
    orbit.distance = glm::distance(kCameraPosition, kStageCentre);
    orbit.xSpeed = kOrbitSpeed;
    orbit.yMinLimit = kOrbitLowestPitch;
    orbit.yMaxLimit = kOrbitHighestPitch;
    rb::GameObject& sun = s.createObject("Sun");
    sun.transform().setEulerAngles(kSunAngles);
    sun.addComponent<rb::Light>();
    addBox(s, "Stage", {0, -kStageSize.y * 0.5f, -8}, kStageSize, kStageColour);
}

rb::GameObject& addConfetti(rb::Scene& s, const std::string& name, const rb::Vec3& spot) {
    rb::GameObject& o = s.createObject(name);
    o.transform().setPosition({spot.x, kConfettiHeight, spot.z});
    auto& p = o.addComponent<rb::ParticleEmitter>();
    p.rate = 60;
    p.lifetime = 1.6f;
    p.speed = 1.2f;
    p.gravity = 2.5f;
    p.startSize = 0.07f;
    p.endSize = 0.05f;
    p.startColor = {1, 0.9f, 0.2f, 1};
    p.endColor = {0.2f, 0.4f, 1, 0.2f};
    p.additive = false;
    o.setActive(false);
    return o;
}

// A candidate's button: a name plate in the party's colour with a round portrait, the candidate's
// name and the party.
struct CandidatePlate {
    const char* name;
    const char* method;
    const char* party;
    rb::Color colour;
    const char* portrait;  // picture in assets/ui: the candidate's face on the party's colour
};

const rb::Color kRepublicanPlate{0.77f, 0.23f, 0.20f, 1};
const rb::Color kDemocraticPlate{0.25f, 0.12f, 0.86f, 1};
const std::array<CandidatePlate, 4> kCandidates = {
    {{"Vorhaus", "selectVorhaus", "Republican", kRepublicanPlate, "portrait_Emmerich_128"},
     {"Marisol", "selectMarisol", "Democratic", kDemocraticPlate, "portrait_Marisol_128"},
     {"Osgood", "selectOsgood", "Democratic", kDemocraticPlate, "portrait_Osgood_128"},
     {"Dunmere", "selectDunmere", "Democratic", kDemocraticPlate, "portrait_Dunmere_128"}}};
const rb::Vec2 kPlateSize{260, 96};
// The plates one above the other, a finger's gap apart on the smallest phone (16 reference pixels
// are 8 points there).
constexpr float kPlatePitch = 112;
constexpr float kFirstPlateY = 168;
constexpr float kPlateX = 160;
constexpr float kMedallion = 74;
constexpr float kMedallionRing = 3;  // reference pixels of the pale ring around the portrait
constexpr float kPlateNameSize = 34;
constexpr float kPartySize = 20;
const rb::Color kMedallionColour{1, 1, 1, 0.22f};
const rb::Color kPartyColour{1, 1, 1, 0.8f};

// The gold "YOU" ribbon across the foot of the portrait, shown once the candidate is picked first.
rb::GameObject& addFirstPickMark(rb::Scene& s, rb::GameObject& plate, rb::Vec2 at) {
    const rb::Vec2 kRibbon{60, 24};
    const rb::Color kInk{0.12f, 0.1f, 0.05f, 1};
    rb::GameObject& ribbon = menuui::panel(s, plate, "FirstPickBadge", {{0.5f, 0.5f}, at, kRibbon}, kMarkColour);
    ribbon.getComponent<rb::Image>()->cornerRadius = kRibbon.y / 2;
    rb::Text& you = menuui::text(s, ribbon, "FirstPickMark", {{0.5f, 0.5f}, {0, 0}, kRibbon}, "YOU", 20);
    you.title = true;
    you.color = kInk;
    ribbon.setActive(false);
    return ribbon;
}

rb::GameObject& addCandidateButton(rb::Scene& s, rb::GameObject& canvas, rb::GameObject& screenObject,
                                   const CandidatePlate& c, float y) {
    rb::Button& b = menuui::button(s, canvas, std::string(c.name) + "Button", {{0, 0.5f}, {kPlateX, y}, kPlateSize}, "",
                                   screenObject, c.method);
    rb::GameObject& plate = b.gameObject();
    plate.getComponent<rb::Image>()->color = c.colour;
    const float medallionX = -kPlateSize.x * 0.5f + 12 + kMedallion * 0.5f;
    rb::GameObject& medallion = menuui::panel(s, plate, "Portrait", {{0.5f, 0.5f}, {medallionX, 0}, {kMedallion, kMedallion}},
                                              kMedallionColour);
    medallion.getComponent<rb::Image>()->cornerRadius = kMedallion * 0.5f;
    const float face = kMedallion - 2 * kMedallionRing;
    rb::Image& portrait = *menuui::panel(s, medallion, "Face", {{0.5f, 0.5f}, {0, 0}, {face, face}}, {1, 1, 1, 1})
                               .getComponent<rb::Image>();
    portrait.sprite = c.portrait;
    portrait.cornerRadius = face * 0.5f;
    portrait.raycastTarget = false;
    const float textX = medallionX + kMedallion * 0.5f + 12;
    const rb::Vec2 textSize{kPlateSize.x - (textX + kPlateSize.x * 0.5f) - 8, 40};
    const float textCentreX = textX + textSize.x * 0.5f;
    rb::Text& name = menuui::text(s, plate, "Name", {{0.5f, 0.5f}, {textCentreX, 12}, textSize}, c.name, kPlateNameSize);
    name.title = true;
    name.align = rb::Text::Align::Left;
    rb::Text& party = menuui::text(s, plate, "Party", {{0.5f, 0.5f}, {textCentreX, -22}, textSize}, c.party, kPartySize);
    party.align = rb::Text::Align::Left;
    party.color = kPartyColour;
    return addFirstPickMark(s, plate, {medallionX, -kMedallion * 0.5f + 1});
}

void addInterface(rb::Scene& s, rb::GameObject& screenObject, SelectPlayerSceneScript& screen) {
    rb::GameObject& canvas = menuui::canvas(s, "Canvas");
    menuui::text(s, canvas, "title", {{0.5f, 1}, {0, -50}, {900, 70}}, "Select Your Fighter", kHeadingSize).title = true;
    menuui::text(s, canvas, "whoplays", {{0.5f, 1}, {0, -150}, {700, 130}}, "Who plays?", kWhoPlaysSize);
    screen.lblState = &menuui::text(s, canvas, "lblState", {{0.5f, 1}, {0, -230}, {600, 44}}, "", kStateSize);
    for (std::size_t i = 0; i < kCandidates.size(); ++i)
        screen.firstPickMarks.push_back(
            &addCandidateButton(s, canvas, screenObject, kCandidates[i], kFirstPlateY - kPlatePitch * static_cast<float>(i)));
    menuui::button(s, canvas, "PlayButton", {{1, 0}, {-150, 150}, {240, 90}}, "PLAY", screenObject, "letsPlay");
    menuui::button(s, canvas, "BackButton", {{0, 1}, {110, -50}, {170, 64}}, "Back", screenObject, "back");
    rb::Button& difficulty = menuui::button(s, canvas, "DifficultyButton", {{1, 1}, {-200, -50}, {340, 64}}, "",
                                            screenObject, "nextDifficulty");
    screen.difficultyLabel = difficulty.gameObject().children().front()->getComponent<rb::Text>();
    rb::GameObject& loading = menuui::panel(s, canvas, "LoadingPanel", {{0.5f, 0.5f}, {0, 0}, {4000, 4000}},
                                            {0, 0, 0, 0.55f});
    // While a pick loads, the panel takes every tap: a second quick tap cannot schedule a second pick.
    loading.getComponent<rb::Image>()->raycastTarget = true;
    loading.addComponent<rb::Button>().navigable = false;
    menuui::text(s, loading, "LoadingText", {{0.5f, 0.5f}, {0, 0}, {600, 90}}, "Loading...", kHeadingSize);
}

}  // namespace

void registerCharSelectScene() {
    addGameScene("charSelect", [](rb::Scene& s, GameSession& session) {
        addStage(s);
        rb::GameObject& screenObject = s.createObject("SelectPlayerScene");
        auto& screen = screenObject.addComponent<SelectPlayerSceneScript>(session);
        const auto mark = questionMarkMesh();
        addMesh(s, "QuestionMark1", SelectPlayerSceneScript::kOwnFighterSpot + rb::Vec3(0, kMarkHeight, 0), mark,
                kMarkColour)
            .addComponent<QuestionMarkScript>();
        addMesh(s, "QuestionMark2", SelectPlayerSceneScript::kOpponentSpot + rb::Vec3(0, kMarkHeight, 0), mark,
                kMarkColour)
            .addComponent<QuestionMarkScript>();
        screen.confettee1 = &addConfetti(s, "Confetti1", SelectPlayerSceneScript::kOwnFighterSpot);
        screen.confettee2 = &addConfetti(s, "Confetti2", SelectPlayerSceneScript::kOpponentSpot);
        rb::GameObject& sounds = s.createObject("SelectSounds");
        auto& music = sounds.addComponent<rb::AudioSource>();
        music.clipName = "menu_music";
        music.bus = rb::AudioSource::Bus::Music;
        music.loop = true;
        sounds.addComponent<rb::AudioSource>().clipName = "button";
        screen.soundObject = &sounds;
        addInterface(s, screenObject, screen);
        addControlsCard(s, true);  // before the player's first bout
        // Enter presses the focused button; the first key puts the controls card away.
        screenObject.addComponent<KeyShortcutScript>().shortcuts = {{rb::Key::Escape, {"hideControls", "back"}}};
    });
}
