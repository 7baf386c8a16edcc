// Scene data of "privacyScene": what the game keeps on the device and what it tells its web
// service, and a button back to the main screen.
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "screens/shared/KeyShortcutScript.h"
#include "screens/shared/MenuUi.h"
#include "screens/shared/SceneLink.h"
#include "screens/SceneParts.h"

namespace {

constexpr float kHeadingSize = 48;
constexpr float kBodySize = 22;

// A fixed text that nothing derives from the code it describes, so a change to what is stored,
// sent or fetched needs a matching change here. The neighbouring literals join into one string:
// each piece that runs on must end with its own space, and "\n\n" makes the blank line between
// paragraphs.
const char* const kPrivacyText =
    "Rallybrawl keeps on this device: the score of both parties in every state, a note that the game has "
    "run before, a random identifier for this installation and the push-message token.\n\n"
    "Rallybrawl sends to its own web service: that random identifier, the device's model and name, the "
    "push-message token, each start of the game, and the result of every fight (the state, the party of "
    "your fighter and how long the fight took). It fetches the standings of the states from it.\n\n"
    "The game records which screens you open and which states and fighters you pick in a file on this "
    "device. Its advertisements are its own and send nothing anywhere.\n\n"
    "Nothing else leaves the device, and nothing is sold or shared with anyone.";

}  // namespace

void registerPrivacyScene() {
    rb::Registry::addScene("privacyScene", [](rb::Scene& s) {
        s.createObject("Main Camera").addComponent<rb::Camera>();
        // One object carries both ways back. The link answers to "gotoMainScreen", and the Escape
        // shortcut and the Back button call it by that same string, so a new name must be changed
        // in all three places.
        rb::GameObject& links = s.createObject("PrivacyLinks");
        auto& back = links.addComponent<SceneLink>();
        back.method = "gotoMainScreen";
        back.scene = "mainMenu";
        links.addComponent<KeyShortcutScript>().shortcuts = {{rb::Key::Escape, {"gotoMainScreen"}}};

        rb::GameObject& canvas = menuui::canvas(s, "Canvas");
        menuui::panel(s, canvas, "Backdrop", {{0.5f, 0.5f}, {0, 0}, {1280, 720}}, {0.08f, 0.10f, 0.22f, 1});
        // Anchored to the middle of the top edge, so the offset of -60 goes down from there; the
        // Back button is anchored to the bottom edge and its 170 goes up.
        menuui::text(s, canvas, "Heading", {{0.5f, 1}, {0, -60}, {1100, 70}}, "Privacy", kHeadingSize).title = true;
        rb::Text& body = menuui::text(s, canvas, "PrivacyText", {{0.5f, 0.5f}, {0, 10}, {1100, 480}}, kPrivacyText,
                                      kBodySize);
        body.align = rb::Text::Align::Left;
        // Above the banner slot, which the main screen's banner still fills here.
        menuui::button(s, canvas, "BackButton", {{0.5f, 0}, {0, 170}, {260, 72}}, "Back", links, "gotoMainScreen");
    });
}
