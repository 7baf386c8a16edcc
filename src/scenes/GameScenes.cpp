#include "scenes/GameScenes.h"

#include "data/ConstantsScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"

namespace {

// A scene that holds only the data holder; stands in until the scene's own content exists.
void placeholderWithDataHolder(rb::Scene& s) {
    auto& holder = s.createObject("ConstantsHolder");
    auto& cs = holder.addComponent<ConstantsScript>();
    cs.characterPrefabArray = {{"Emmerich"}, {"Marisol"}, {"Osgood"}, {"Dunmere"}};
}

void emptyScene(rb::Scene&) {}

}  // namespace

void registerGameScenes() {
    rb::Registry::addScene("mainMenu", placeholderWithDataHolder);
    rb::Registry::addScene("privacyScene", emptyScene);
    rb::Registry::addScene("map", emptyScene);
    rb::Registry::addScene("charSelect", emptyScene);
    rb::Registry::addScene("fightScene", emptyScene);
}
